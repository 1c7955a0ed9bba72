#pragma once

#include "core/Stopwatch.h"

#include <cstdint>
#include <optional>

// What one pass of the program's frame loop runs, in this order.
class FrameLoopSteps
{
public:
    virtual ~FrameLoopSteps() = default;
    // One engine frame; false (the window closed) ends the loop at once.
    virtual bool TickEngine(float frameTime) = 0;
    virtual void CaptureMouse() = 0;
    // False once the game asks to quit.
    virtual bool UpdateGame(float frameTime) = 0;
    virtual void RenderGame() = 0;
    // Between one frame and the next: waits as long as the frame allows.
    virtual void Rest() {}
};

// Seconds since the previous lap, or since the clock was made.
class FrameClock
{
public:
    virtual ~FrameClock() = default;
    virtual double Lap() = 0;
};

class StopwatchFrameClock : public FrameClock
{
public:
    double Lap() override;

private:
    Stopwatch stopwatch_;
};

// A longer frame reaches the game as this many seconds, so a stall does not
// throw the simulation forward.
constexpr double kLongestFrameSeconds = 0.1;

float ClampFrameTime(double seconds);

// Runs frames until the engine or the game ends them, or frameLimit frames
// have run: the engine tick (0 s in the first frame), the measured and
// clamped frame time, the game update, the render and the rest before the
// next frame. The frame in which the
// game asks to quit is still rendered and the engine ticked once more.
// Returns the number of game updates.
std::uint64_t RunFrameLoop(FrameLoopSteps& steps, FrameClock& clock, std::optional<std::uint64_t> frameLimit);
