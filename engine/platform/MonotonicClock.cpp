/*
 * Joins the seconds and nanoseconds of the system's monotonic clock into one tick count.
 */
#include "platform/MonotonicClock.h"

#include <ctime>

std::uint64_t MonotonicClock::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kTicksPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}
