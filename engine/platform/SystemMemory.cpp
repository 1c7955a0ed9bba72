/*
 * Fills a SystemMemoryStatus from sysinfo, /proc/meminfo and /proc/self/statm. Read takes the
 * total and a first figure for available memory from sysinfo, then replaces that figure when
 * ParseAvailableBytes finds the kernel's own estimate. The virtual figures are a fixed limit and
 * what remains of it after the process's mapped pages. Only a failing sysinfo makes Read fail; an
 * unreadable /proc file leaves a rougher value.
 */
#include "platform/SystemMemory.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // User address space of an x86-64 process with four-level page tables.
    constexpr std::uint64_t kUserAddressSpace = std::uint64_t{1} << 47;

    // Reads a small kernel text file into buffer; false when unreadable.
    bool ReadSmallFile(const char* path, char* buffer, std::size_t size)
    {
        FILE* file = std::fopen(path, "r");
        if (file == nullptr)
            return false;
        // One byte is held back for the terminator, so a longer file is cut to size - 1 bytes.
        const std::size_t length = std::fread(buffer, 1, size - 1, file);
        std::fclose(file);
        buffer[length] = '\0';
        return length > 0;
    }

    std::uint64_t ProcessVirtualBytes()
    {
        char statm[128];
        if (!ReadSmallFile("/proc/self/statm", statm, sizeof(statm)))
            return 0;
        // The first number in statm is the process's total size in pages; parsing stops at the
        // space after it.
        const unsigned long long pages = std::strtoull(statm, nullptr, 10);
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    }
}

std::int64_t SystemMemory::ParseAvailableBytes(const char* meminfo)
{
    static const char kKey[] = "MemAvailable:";
    const char* line = meminfo;
    while (line != nullptr && *line != '\0')
    {
        if (std::strncmp(line, kKey, sizeof(kKey) - 1) == 0)
        {
            char* end = nullptr;
            const unsigned long long kilobytes = std::strtoull(line + sizeof(kKey) - 1, &end, 10);
            // An unmoved end means there were no digits. The limit is 2^53 - 1 kilobytes, which
            // times 1024 gives 2^63 - 1024 and still fits the signed result.
            if (end == line + sizeof(kKey) - 1 || kilobytes > (~0ull >> 11))
                return -1;
            while (*end == ' ')
                ++end;
            if (std::strncmp(end, "kB", 2) != 0)
                return -1;
            return static_cast<std::int64_t>(kilobytes * 1024);
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return -1;
}

bool SystemMemory::Read(SystemMemoryStatus& status)
{
    status = SystemMemoryStatus{};
    struct sysinfo info{};
    if (sysinfo(&info) != 0)
        return false;
    // sysinfo counts in blocks of mem_unit bytes; a 0 is taken as 1 so that the sizes do not
    // vanish.
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    status.totalPhysical = static_cast<std::uint64_t>(info.totalram) * unit;
    // The kernel's estimate counts reclaimable caches; free memory alone
    // would make a busy machine look full.
    status.availablePhysical = static_cast<std::uint64_t>(info.freeram + info.bufferram) * unit;
    char meminfo[4096];
    if (ReadSmallFile("/proc/meminfo", meminfo, sizeof(meminfo)))
    {
        const std::int64_t available = ParseAvailableBytes(meminfo);
        if (available >= 0)
            status.availablePhysical = static_cast<std::uint64_t>(available);
    }
    // The two figures come from separate sources, and an available value above the total would
    // wrap the unsigned subtraction below.
    if (status.availablePhysical > status.totalPhysical)
        status.availablePhysical = status.totalPhysical;
    if (status.totalPhysical > 0)
        status.loadPercent = static_cast<std::uint32_t>(
            (status.totalPhysical - status.availablePhysical) * 100 / status.totalPhysical);

    status.totalVirtual = kUserAddressSpace;
    const std::uint64_t used = ProcessVirtualBytes();
    status.availableVirtual = used < kUserAddressSpace ? kUserAddressSpace - used : 0;
    return true;
}
