/*
 * Drives the program frame by frame, feeding each pass the clamped time that the clock measured
 * since the pass before.
 */
#include "game/app/FrameLoop.h"

double StopwatchFrameClock::Lap()
{
    const double seconds = stopwatch_.GetSeconds();
    stopwatch_.Start();
    return seconds;
}

float ClampFrameTime(double seconds)
{
    return static_cast<float>(seconds > kLongestFrameSeconds ? kLongestFrameSeconds : seconds);
}

std::uint64_t RunFrameLoop(FrameLoopSteps& steps, FrameClock& clock, std::optional<std::uint64_t> frameLimit)
{
    std::uint64_t updates = 0;
    float frameTime = 0.0f;
    bool running = true;
    // Drops the time spent before the loop, so start-up does not count into the first update.
    clock.Lap();
    for (std::uint64_t frames = 0; !frameLimit || frames < *frameLimit; ++frames)
    {
        // running is tested after the tick, which gives the quitting frame its last engine tick.
        if (!steps.TickEngine(frameTime) || !running)
            break;
        steps.CaptureMouse();
        frameTime = ClampFrameTime(clock.Lap());
        running = steps.UpdateGame(frameTime);
        ++updates;
        steps.RenderGame();
        steps.Rest();
    }
    return updates;
}
