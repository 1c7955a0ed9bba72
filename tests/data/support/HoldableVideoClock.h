#pragma once

#include "VideoRenderer/VideoStreamTiming.h"

#include <cstdint>
#include <mutex>

// A video clock that runs with the system's until a test holds it. Held, a
// video stays at the picture and subtitle of that moment for as long as the
// test's frames take, however busy the machine; let go, it plays on from
// there. Waits take real time either way, as the system's do.
class HoldableVideoClock
{
public:
    // The clock for a stream; it reads this object, which outlives the stream.
    VideoStreamTiming Timing()
    {
        return {[this] { return Now(); }, VideoStreamTiming::System().sleep};
    }

    void Hold()
    {
        const std::lock_guard lock(mutex_);
        heldAt_ = NowLocked();
        held_ = true;
    }

    void Release()
    {
        const std::lock_guard lock(mutex_);
        if (!held_)
            return;
        behind_ = system_.nowMilliseconds() - heldAt_;
        held_ = false;
    }

private:
    std::uint64_t Now()
    {
        const std::lock_guard lock(mutex_);
        return NowLocked();
    }

    std::uint64_t NowLocked() const { return held_ ? heldAt_ : system_.nowMilliseconds() - behind_; }

    const VideoStreamTiming system_ = VideoStreamTiming::System();
    std::mutex mutex_;
    bool held_ = false;
    std::uint64_t heldAt_ = 0;
    // How long the clock was held in all, which it keeps behind the system's.
    std::uint64_t behind_ = 0;
};
