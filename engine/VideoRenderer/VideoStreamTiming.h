#pragma once

#include <cstdint>
#include <functional>

// The clock and the waits of a video stream's thread and of its callers;
// tests put their own in place so that a file plays faster than real time
// and a paced copy does not wait.
struct VideoStreamTiming
{
    // A monotonic clock in milliseconds.
    std::function<std::uint64_t()> nowMilliseconds;
    // Waits the milliseconds given; 0 only yields.
    std::function<void(std::uint32_t)> sleep;

    static VideoStreamTiming System();
};
