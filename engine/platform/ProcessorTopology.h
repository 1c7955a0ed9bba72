#pragma once

#include <cstdint>

struct ProcessorCounts
{
    std::int32_t cores = 0;
    std::int32_t logical = 0;
};

namespace ProcessorTopology
{
    // Counts from a sysfs-style folder holding cpuN/topology/core_id and
    // physical_package_id: one logical processor per readable cpuN, one core
    // per distinct (package, core) pair. Zero counts when nothing is found.
    ProcessorCounts CountFrom(const char* cpuFolder);

    // The machine's online logical processors and their cores. Where the
    // topology cannot be read, every logical processor counts as a core.
    ProcessorCounts Detect();
}
