#pragma once

#include <cstdint>

// Physical memory and the process's address space, in bytes.
struct SystemMemoryStatus
{
    std::uint32_t loadPercent = 0;
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

namespace SystemMemory
{
    // False when the kernel could not be asked; the record is then zero.
    bool Read(SystemMemoryStatus& status);

    // The "MemAvailable:" line of a /proc/meminfo text, in bytes; -1 when the
    // line is missing or malformed.
    std::int64_t ParseAvailableBytes(const char* meminfo);
}
