/*
 * Reads milliseconds from a replaceable source or, when none is set, from the monotonic clock.
 */
#include "dal/QueryMilliseconds.h"

#include "platform/MonotonicClock.h"

#include <atomic>

namespace
{
std::atomic<DAL_MillisecondsSource> millisecondsSource{nullptr};
}

std::uint64_t QueryMilliseconds()
{
    // Loaded once into a local, so a concurrent reset to null cannot fall between the test and the
    // call.
    if (const DAL_MillisecondsSource source = millisecondsSource.load(std::memory_order_acquire))
        return source();
    constexpr std::uint64_t kTicksPerMillisecond = MonotonicClock::kTicksPerSecond / 1000;
    return MonotonicClock::Now() / kTicksPerMillisecond;
}

void DAL_SetMillisecondsSource(DAL_MillisecondsSource source)
{
    millisecondsSource.store(source, std::memory_order_release);
}
