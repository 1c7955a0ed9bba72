// Loaded into a program with LD_PRELOAD, as menu-cost does with velmora for
// its saving span: every fsync and fdatasync takes TOLV_SLOW_SYNC_MS
// milliseconds more, as on a disk busy with another program's writes.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace
{
void WaitAsASlowDiskDoes()
{
    static const long milliseconds = [] {
        const char* text = std::getenv("TOLV_SLOW_SYNC_MS");
        return text != nullptr ? std::atol(text) : 0L;
    }();
    if (milliseconds <= 0)
        return;
    timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}
} // namespace

extern "C" int fsync(int fd)
{
    WaitAsASlowDiskDoes();
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    WaitAsASlowDiskDoes();
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}
