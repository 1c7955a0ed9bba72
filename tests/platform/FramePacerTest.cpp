#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint64_t kMs = 1000000;

// Time moves only by the sleeps and the work the test says a frame took.
class ScriptedClock : public FramePacer::Clock
{
public:
    std::uint64_t Now() override { return now; }
    void SleepUntil(std::uint64_t time) override
    {
        sleeps.push_back(time - now);
        if (time > now)
            now = time;
    }

    std::uint64_t now = 1000 * kMs;
    std::vector<std::uint64_t> sleeps;
};

// The times at which frames were let through, each frame working for
// the given time after its turn.
std::vector<std::uint64_t> Turns(FramePacer& pacer, ScriptedClock& clock, const std::vector<std::uint64_t>& work)
{
    std::vector<std::uint64_t> turns;
    for (const std::uint64_t took : work)
    {
        pacer.WaitForFrame();
        turns.push_back(clock.now);
        clock.now += took;
    }
    return turns;
}
} // namespace

TEST(FramePacerTest, FastFramesComeOnePeriodApartAndSlowOnesAreNotHeld)
{
    ScriptedClock clock;
    FramePacer pacer(clock, 50);
    ASSERT_EQ(pacer.GetPeriod(), 20 * kMs);
    // Quick frames wait for their turn; a frame that takes longer than a
    // period lets the next through at once.
    const std::vector<std::uint64_t> turns = Turns(pacer, clock, {1 * kMs, 5 * kMs, 35 * kMs, 2 * kMs, 0});
    const std::vector<std::uint64_t> expected{1000 * kMs, 1020 * kMs, 1040 * kMs, 1075 * kMs, 1095 * kMs};
    EXPECT_EQ(turns, expected);
}

TEST(FramePacerTest, ALateFrameStartsTheRhythmAfreshInsteadOfABurst)
{
    ScriptedClock clock;
    FramePacer pacer(clock, 100);
    // One frame of 100 ms: the frames after it still keep 10 ms apart.
    const std::vector<std::uint64_t> turns = Turns(pacer, clock, {100 * kMs, 0, 0, 0});
    for (std::size_t frame = 2; frame < turns.size(); ++frame)
        EXPECT_EQ(turns[frame] - turns[frame - 1], 10 * kMs) << frame;
}

TEST(FramePacerTest, TryingTakesTheTurnOnlyOnceItCame)
{
    ScriptedClock clock;
    FramePacer pacer(clock, 50);
    EXPECT_TRUE(pacer.TryFrame());
    clock.now += 19 * kMs;
    EXPECT_FALSE(pacer.TryFrame());
    clock.now += 1 * kMs;
    EXPECT_TRUE(pacer.TryFrame());
    EXPECT_FALSE(pacer.TryFrame());
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacerTest, ADisplayWithoutARateTakesSixtyAndRestartLetsTheNextFrameThrough)
{
    ScriptedClock clock;
    FramePacer pacer(clock, 0);
    EXPECT_EQ(pacer.GetPeriod(), 1000 * kMs / 60);
    pacer.SetRefreshRate(-5);
    EXPECT_EQ(pacer.GetPeriod(), 1000 * kMs / 60);
    pacer.SetRefreshRate(144);
    EXPECT_EQ(pacer.GetPeriod(), 1000 * kMs / 144);
    pacer.WaitForFrame();
    pacer.Restart();
    pacer.WaitForFrame();
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacerTest, TheSystemClockSleepsUntilTheTimeGiven)
{
    FramePacer::SystemClock clock;
    const std::uint64_t until = clock.Now() + 2 * kMs;
    clock.SleepUntil(until);
    EXPECT_GE(clock.Now(), until);
    // A time already past returns at once.
    clock.SleepUntil(until - 1 * kMs);
}
