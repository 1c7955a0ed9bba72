#pragma once

#include <cstdint>

// A clock that never jumps with the wall time: the base of stopwatches and
// frame timing.
namespace MonotonicClock
{
    constexpr std::uint64_t kTicksPerSecond = 1000000000;

    // Nanoseconds since an arbitrary fixed point.
    std::uint64_t Now();
}
