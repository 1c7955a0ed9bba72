#include "dal/QueryMilliseconds.h"

#include "platform/MonotonicClock.h"

std::uint64_t QueryMilliseconds()
{
    constexpr std::uint64_t kTicksPerMillisecond = MonotonicClock::kTicksPerSecond / 1000;
    return MonotonicClock::Now() / kTicksPerMillisecond;
}
