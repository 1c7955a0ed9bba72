/*
 * Spaces frames by remembering in next_ when the following one may start. WaitForFrame sleeps
 * until then and TryFrame only looks, and both move next_ on by one period; while it is empty, a
 * frame may start at once.
 */
#include "platform/FramePacer.h"

#include "platform/MonotonicClock.h"

#include <cerrno>
#include <ctime>

std::uint64_t FramePacer::SystemClock::Now()
{
    return MonotonicClock::Now();
}

void FramePacer::SystemClock::SleepUntil(std::uint64_t time)
{
    // Splits nanoseconds: 1,500,000,000 becomes 1 second and 500,000,000 nanoseconds.
    timespec until{};
    until.tv_sec = static_cast<time_t>(time / MonotonicClock::kTicksPerSecond);
    until.tv_nsec = static_cast<long>(time % MonotonicClock::kTicksPerSecond);
    // A signal cuts the sleep short: sleep again for the rest.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
}

FramePacer::FramePacer(Clock& clock, std::int32_t refreshRate) : clock_(clock)
{
    SetRefreshRate(refreshRate);
}

void FramePacer::SetRefreshRate(std::int32_t refreshRate)
{
    const std::int32_t rate = refreshRate > 0 ? refreshRate : kDefaultRefreshRate;
    // Whole-number division: 60 frames per second give 16,666,666 ns.
    period_ = MonotonicClock::kTicksPerSecond / static_cast<std::uint64_t>(rate);
}

void FramePacer::WaitForFrame()
{
    const std::uint64_t now = clock_.Now();
    std::uint64_t turn = now;
    if (next_ && now < *next_)
    {
        clock_.SleepUntil(*next_);
        // The planned time counts, not the moment of waking, so late wake-ups do not add up.
        turn = *next_;
    }
    next_ = turn + period_;
}

bool FramePacer::TryFrame()
{
    const std::uint64_t now = clock_.Now();
    if (next_ && now < *next_)
        return false;
    next_ = now + period_;
    return true;
}
