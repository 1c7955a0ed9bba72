/*
 * Keeps a playback position that follows a clock while running and stands still when paused or
 * stopped. The position is computed on demand from an anchor pair rather than stored, so Pause and
 * Stop first fold the elapsed time into the anchor. State changes made under mutex_ wake the
 * threads blocked in WaitForPosition.
 */
#include "DirectShow/GraphTimeline.h"

#include <algorithm>
#include <chrono>

namespace DirectShow
{
namespace
{
// A wait re-reads the clock at least this often, so a clock that runs
// faster than real time is followed too.
constexpr ReferenceTime kLongestTimelineWait = 10 * kUnitsPerMillisecond;
} // namespace

GraphTimeline::GraphTimeline(Clock clock) : clock_(std::move(clock)) {}

GraphTimeline::Clock GraphTimeline::SystemClock()
{
    return [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<ReferenceTime>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100);
    };
}

ReferenceTime GraphTimeline::PositionLocked() const
{
    if (state_ != State::Running)
        return anchorPosition_;
    return anchorPosition_ + (clock_() - anchorClock_);
}

void GraphTimeline::Run()
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Setting the anchor clock again while running would lose the time played since the first Run.
    if (state_ == State::Running)
        return;
    anchorClock_ = clock_();
    state_ = State::Running;
    changed_.notify_all();
}

void GraphTimeline::Pause()
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Must precede the state change: PositionLocked adds the elapsed clock time only while
    // Running.
    anchorPosition_ = PositionLocked();
    state_ = State::Paused;
    changed_.notify_all();
}

void GraphTimeline::Stop()
{
    std::lock_guard<std::mutex> guard(mutex_);
    anchorPosition_ = PositionLocked();
    state_ = State::Stopped;
    changed_.notify_all();
}

GraphTimeline::State GraphTimeline::GetState()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return state_;
}

ReferenceTime GraphTimeline::GetPosition()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return PositionLocked();
}

void GraphTimeline::SetPosition(ReferenceTime position)
{
    std::lock_guard<std::mutex> guard(mutex_);
    anchorPosition_ = position;
    anchorClock_ = clock_();
}

bool GraphTimeline::WaitForPosition(ReferenceTime time)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;)
    {
        if (state_ == State::Stopped)
            return false;
        if (state_ == State::Paused)
        {
            changed_.wait(lock);
            continue;
        }
        const ReferenceTime ahead = time - PositionLocked();
        if (ahead <= 0)
            return true;
        const ReferenceTime wait = std::min(ahead, kLongestTimelineWait);
        // Converts 100-ns units to microseconds, rounding up so that a short rest does not become
        // a zero wait: 25 units give 3, the longest wait of 100000 gives 10001.
        changed_.wait_for(lock, std::chrono::microseconds(wait / 10 + 1));
    }
}
} // namespace DirectShow
