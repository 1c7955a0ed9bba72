/*
 * Runs the frame loop with scripted lap times and steps that write down their calls, so order and
 * durations can be compared as one string. The clock hands out the laps, the loop turns them into
 * frame times, and the recorder logs ticks, updates and renders and can ask for the end at a
 * chosen call.
 */
#include "game/app/FrameLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace
{
    class FrameLoopScriptedClock : public FrameClock
    {
    public:
        explicit FrameLoopScriptedClock(std::deque<double> laps) : laps_(std::move(laps)) {}
        double Lap() override
        {
            // Once the script is used up each lap is 10 ms, so a loop that runs longer than
            // planned still gets a valid time.
            if (laps_.empty())
                return 0.01;
            const double lap = laps_.front();
            laps_.pop_front();
            return lap;
        }

    private:
        std::deque<double> laps_;
    };

    // Writes "t<dt>" for a tick, "u<dt>" for an update and "r" for a render.
    class FrameLoopRecorder : public FrameLoopSteps
    {
    public:
        bool TickEngine(float frameTime) override
        {
            log += "t" + Seconds(frameTime) + " ";
            // The counter is raised before the comparison and so starts at 1; the default of -1 is
            // not met and the loop goes on.
            return ++ticks != closeAtTick;
        }
        void CaptureMouse() override { ++captures; }
        bool UpdateGame(float frameTime) override
        {
            log += "u" + Seconds(frameTime) + " ";
            return ++updates != quitAtUpdate;
        }
        void RenderGame() override { log += "r "; }

        // Rounds to whole milliseconds, so float noise does not show in the log.
        static std::string Seconds(float value) { return std::to_string(static_cast<int>(value * 1000.0f + 0.5f)); }

        std::string log;
        int ticks = 0;
        int updates = 0;
        int captures = 0;
        int closeAtTick = -1;
        int quitAtUpdate = -1;
    };
}

TEST(FrameLoop, FirstTickGetsZeroAndLongFramesAreClamped)
{
    // The first lap only starts the clock.
    FrameLoopScriptedClock clock({7.0, 0.5, 0.03, 0.1000001});
    FrameLoopRecorder steps;
    EXPECT_EQ(RunFrameLoop(steps, clock, 3), 3u);
    // The lap of 7.0 is dropped and the first tick gets 0. The lap of 0.5 is cut to 0.1, the
    // longest frame. Each tick gets the time of the frame before it: u100 is followed by t100,
    // then u30 by t30.
    EXPECT_EQ(steps.log, "t0 u100 r t100 u30 r t30 u100 r ");
    EXPECT_EQ(steps.captures, 3);
}

TEST(FrameLoop, QuitFrameIsRenderedAndTheEngineTickedOnceMore)
{
    FrameLoopScriptedClock clock({0.0, 0.02, 0.02});
    FrameLoopRecorder steps;
    // The second update asks to quit. Its frame is still rendered and counted, and one last tick
    // follows with that frame's 20 ms.
    steps.quitAtUpdate = 2;
    EXPECT_EQ(RunFrameLoop(steps, clock, std::nullopt), 2u);
    EXPECT_EQ(steps.log, "t0 u20 r t20 u20 r t20 ");
}

TEST(FrameLoop, ClosedWindowEndsTheLoopWithoutAnUpdate)
{
    FrameLoopScriptedClock clock({0.0, 0.02});
    FrameLoopRecorder steps;
    // The second tick reports the closed window. Its frame gets no update, render or mouse capture
    // and is not counted, so the result is 1.
    steps.closeAtTick = 2;
    EXPECT_EQ(RunFrameLoop(steps, clock, std::nullopt), 1u);
    EXPECT_EQ(steps.log, "t0 u20 r t20 ");
    EXPECT_EQ(steps.captures, 1);
}
