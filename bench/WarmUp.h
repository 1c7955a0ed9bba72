#pragma once

#include <chrono>

// Runs a benchmark's pass untimed until what a program pays once in its life
// is paid: the heap grown to its working size, a driver's shader variants
// built, files in the page cache. A pass is run at least kMinPasses times and
// for at least kMinTime, so that a cold pass that is slow only now and
// then, or slower on a busy machine, is over too. Without it, a first timed
// pass longer than the minimum time would be reported as the whole result.
template <typename Pass>
void WarmUp(const Pass& pass)
{
    constexpr int kMinPasses = 3;
    constexpr std::chrono::milliseconds kMinTime{200};
    const auto start = std::chrono::steady_clock::now();
    for (int passes = 0; passes < kMinPasses || std::chrono::steady_clock::now() - start < kMinTime; ++passes)
        pass();
}
