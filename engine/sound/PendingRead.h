#pragma once

#include <cstdint>

class Stream;
class SoundClock;

// One read of a stream opened for asynchronous access, followed until its
// bytes are all there. A stream that reads at once finishes in Start.
class PendingRead
{
public:
    enum class Progress
    {
        kIdle,
        kRunning,
        kDone,
        kFailed,
    };

    // Positions the stream and starts the read; false when it cannot start.
    bool Start(Stream& stream, std::uint64_t position, void* buffer, std::uint32_t length);
    // Looks at a running read once.
    Progress Poll(Stream& stream);
    // Looks until the read has ended, pausing between the looks.
    Progress Wait(Stream& stream, std::uint32_t pauseMilliseconds);
    // Forgets the read; the stream's next read or close cancels it.
    void Reset() { progress_ = Progress::kIdle; }

    Progress GetProgress() const { return progress_; }
    bool IsRunning() const { return progress_ == Progress::kRunning; }
    std::uint64_t GetPosition() const { return position_; }
    std::uint32_t GetLength() const { return length_; }

private:
    Progress progress_ = Progress::kIdle;
    std::uint64_t position_ = 0;
    std::uint32_t length_ = 0;
};
