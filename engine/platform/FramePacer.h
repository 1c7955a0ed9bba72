#pragma once

#include <cstdint>
#include <optional>

// Keeps frames at least one display refresh apart, for a swap that does not
// wait for the display by itself (software GL, a virtual display): a program
// with vertical sync on must not present more often than the display shows.
// Frames keep to a fixed rhythm; a frame that comes late starts the rhythm
// afresh, so a long frame is not made up for by a burst of short ones.
class FramePacer
{
public:
    // Nanoseconds on a clock that never jumps, and a way to wait for one.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual std::uint64_t Now() = 0;
        virtual void SleepUntil(std::uint64_t time) = 0;
    };

    // The monotonic clock and the thread's sleep.
    class SystemClock : public Clock
    {
    public:
        std::uint64_t Now() override;
        void SleepUntil(std::uint64_t time) override;
    };

    // When the display does not tell its refresh rate.
    static constexpr std::int32_t kDefaultRefreshRate = 60;

    explicit FramePacer(Clock& clock, std::int32_t refreshRate = kDefaultRefreshRate);

    // Frames per second; 0 or less (a display that does not tell) takes the
    // default.
    void SetRefreshRate(std::int32_t refreshRate);
    std::uint64_t GetPeriod() const { return period_; }
    // Waits until the frame's turn: one period after the previous frame's.
    void WaitForFrame();
    // Takes the frame's turn when it has come, without waiting; false
    // before it, for a loop that has other work between frames.
    bool TryFrame();
    // The next frame may come at once, with the rhythm starting from it.
    void Restart() { next_.reset(); }

private:
    Clock& clock_;
    std::uint64_t period_ = 0;
    std::optional<std::uint64_t> next_;
};
