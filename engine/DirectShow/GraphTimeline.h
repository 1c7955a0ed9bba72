#pragma once

#include "DirectShow/GraphResult.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace DirectShow
{
// The graph's run state and playback position, shared by the caller's
// thread and the streaming thread: the position advances with the clock
// while running and stands still otherwise. Renderers wait here for the
// presentation time of their samples.
class GraphTimeline
{
public:
    // A monotonic clock in media time.
    using Clock = std::function<ReferenceTime()>;

    enum class State
    {
        Stopped,
        Paused,
        Running,
    };

    explicit GraphTimeline(Clock clock);

    static Clock SystemClock();

    void Run();
    void Pause();
    void Stop();
    State GetState();
    ReferenceTime GetPosition();
    // Where playback starts the next time; the graph moves it only while
    // stopped.
    void SetPosition(ReferenceTime position);

    // Blocks while paused and until the position reaches time; false as
    // soon as the graph stops.
    bool WaitForPosition(ReferenceTime time);

private:
    ReferenceTime PositionLocked() const;

    Clock clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Stopped;
    // Running: the position is anchorPosition_ plus the time since
    // anchorClock_; otherwise anchorPosition_.
    ReferenceTime anchorPosition_ = 0;
    ReferenceTime anchorClock_ = 0;
};
} // namespace DirectShow
