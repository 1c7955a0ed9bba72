/*
 * Keeps the moment of the next request and the pause to use after another refusal; callers pass
 * the time in.
 */
#include "launcher/RetryBackOff.h"

#include <algorithm>

void RetryBackOff::Refused(Clock::time_point now)
{
    // The pause is used before it doubles: refusals in a row wait 1, 2, 4, 8, 16, 32 and then 60
    // seconds.
    due_ = now + nextPause_;
    nextPause_ = std::min(nextPause_ * 2, kLongestPause);
    waiting_ = true;
}

bool RetryBackOff::IsDue(Clock::time_point now) const
{
    return !waiting_ || now >= due_;
}

std::uint32_t RetryBackOff::SecondsLeft(Clock::time_point now) const
{
    if (IsDue(now))
        return 0;
    const auto left = std::chrono::ceil<std::chrono::seconds>(due_ - now);
    return static_cast<std::uint32_t>(left.count());
}

void RetryBackOff::Reset()
{
    nextPause_ = kFirstPause;
    due_ = {};
    waiting_ = false;
}
