#include "launcher/RetryBackOff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

// Refused at once every time it is asked, a server is asked again after 1,
// 2, 4 ... seconds, never more than a minute apart and never sooner than a
// second.
TEST(RetryBackOff, PausesDoubleFromASecondUpToAMinute)
{
    using namespace std::chrono_literals;
    RetryBackOff backOff;
    RetryBackOff::Clock::time_point now{};
    EXPECT_TRUE(backOff.IsDue(now));
    for (const std::uint32_t pause : {1u, 2u, 4u, 8u, 16u, 32u, 60u, 60u})
    {
        backOff.Refused(now);
        EXPECT_EQ(backOff.SecondsLeft(now), pause);
        EXPECT_FALSE(backOff.IsDue(now + std::chrono::seconds(pause) - 1ms)) << pause;
        // Part of a second left reads as a whole one.
        EXPECT_EQ(backOff.SecondsLeft(now + std::chrono::seconds(pause) - 1ms), 1u);
        now += std::chrono::seconds(pause);
        EXPECT_TRUE(backOff.IsDue(now)) << pause;
        EXPECT_EQ(backOff.SecondsLeft(now), 0u);
    }
    backOff.Reset();
    EXPECT_TRUE(backOff.IsDue(now));
    backOff.Refused(now);
    EXPECT_EQ(backOff.SecondsLeft(now), 1u);
}
