/*
 * Cuts a thread name to the length the kernel keeps and gives it to a thread. Set copies the
 * fitting bytes into a local buffer, then goes through pthread for the calling thread or through
 * /proc for another.
 */
#include "platform/ThreadName.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

unsigned ThreadName::FittingLength(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length <= kMaxLength)
        return static_cast<unsigned>(length);
    // name[cut] is the first byte left out. After 14 ASCII letters, a two-byte character has its
    // second byte at 15, so cut moves to 14 and drops it whole.
    unsigned cut = kMaxLength;
    // Never leave half a UTF-8 sequence: step back over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

bool ThreadName::Set(std::uint64_t threadId, const char* name)
{
    char fitted[kMaxLength + 1];
    const unsigned length = FittingLength(name == nullptr ? "" : name);
    std::memcpy(fitted, name == nullptr ? "" : name, length);
    fitted[length] = '\0';

    if (threadId == kCallingThread)
        return pthread_setname_np(pthread_self(), fitted) == 0;

    // Another thread of this process is named through its comm file.
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%llu/comm", static_cast<unsigned long long>(threadId));
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = write(file, fitted, length) == static_cast<ssize_t>(length);
    close(file);
    return written;
}
