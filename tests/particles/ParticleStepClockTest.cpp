/*
 * Pins down how ParticleStepClock turns millisecond timestamps into whole steps of 33 ms divided
 * by the speed. Advance() returns the steps due and moves the last step time, which holds back the
 * unused remainder for the next call.
 */
#include "particles/ParticleStepClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(ParticleStepClockTest, FirstAdvanceTakesOneStepEvenWhenPaused)
{
    ParticleStepClock clock;
    EXPECT_EQ(clock.Advance(5000, 1.0f, false), 1);
    EXPECT_EQ(clock.GetLastStepTime(), 5000u);
    EXPECT_EQ(clock.Advance(5000, 1.0f, true), 0);
    clock.Restart();
    EXPECT_EQ(clock.Advance(9000, 1.0f, true), 1);
    EXPECT_EQ(clock.GetLastStepTime(), 9000u);
}

TEST(ParticleStepClockTest, StepsFollowTheSpeedAndKeepTheRemainder)
{
    struct Case
    {
        float speed;
        std::uint32_t elapsed;
        std::int32_t steps;
        std::uint32_t pending;
    };
    // At speed 2 a step is 16.5 ms cut to 16, so 100 ms give 6 steps and leave 4. At speed 100 the
    // length stops at 1 ms.
    const std::vector<Case> cases = {
        {1.0f, 100, 3, 1}, {2.0f, 100, 6, 4}, {0.5f, 100, 1, 34}, {100.0f, 10, 10, 0}, {1.0f, 32, 0, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.elapsed << " ms");
        ParticleStepClock clock;
        clock.Advance(1000, c.speed, true);
        EXPECT_EQ(clock.Advance(1000 + c.elapsed, c.speed, true), c.steps);
        EXPECT_EQ(1000 + c.elapsed - clock.GetLastStepTime(), c.pending);
    }
}

TEST(ParticleStepClockTest, BacklogIsCappedAndPausedTimeIsConsumed)
{
    ParticleStepClock clock;
    clock.Advance(1000, 1.0f, true);
    // 1000 ms would hold 30 steps; 16 are taken and the rest is dropped, not carried over.
    EXPECT_EQ(clock.Advance(2000, 1.0f, true), 16);
    EXPECT_EQ(clock.GetLastStepTime(), 2000u);

    EXPECT_EQ(clock.Advance(2500, 1.0f, false), 0);
    // After Play only the time since the last update counts.
    EXPECT_EQ(clock.Advance(2566, 1.0f, true), 2);
}

TEST(ParticleStepClockTest, SpeedsThatCannotStepTakeNoStepsAndConsumeTheTime)
{
    // The tiny 1e-30 is positive, but its step would outlast any elapsed time.
    for (const float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1e-30f})
    {
        SCOPED_TRACE(speed);
        ParticleStepClock clock;
        clock.Advance(1000, 1.0f, true);
        EXPECT_EQ(clock.Advance(60000, speed, true), 0);
        EXPECT_EQ(clock.GetLastStepTime(), 60000u);
        EXPECT_EQ(clock.Advance(60033, 1.0f, true), 1);
    }
}
