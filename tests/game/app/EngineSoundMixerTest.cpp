/*
 * Checks the arithmetic behind an engine sound without playing one: how loud a sample is within
 * its RPM band, how a channel's weight follows the trend, and how the mixer derives RPM and trend
 * from the throttle. The first test calls static functions with tables of values. The second
 * drives one mixer through a sequence in which each step builds on the state left by the last.
 */
#include "game/app/EngineSoundMixer.h"

#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
    // Halfway through a fade the angle is half of a quarter turn, so sine and cosine are both
    // about 0.707.
    constexpr float kMixerQuarterPi = std::numbers::pi_v<float> / 4.0f;
}

TEST(EngineSoundMixerMath, SamplesFadeInAndOutOfTheirBand)
{
    // The band is 1000 to 3000. At 1250 with a fade of 500 the sample is 250 / 500 = 0.5 of the
    // way in, which gives sin(pi / 4). At 2750 it is half way out. The upper end is outside the
    // band even without a fade, and a negative fade acts like 0.
    struct Case
    {
        std::int32_t rpm;
        std::int32_t fadeIn;
        std::int32_t fadeOut;
        float fade;
    };
    const Case cases[] = {
        {999, 500, 500, 0.0f},
        {1000, 500, 500, 0.0f},
        {1250, 500, 500, std::sin(kMixerQuarterPi)},
        {1500, 500, 500, 1.0f},
        {2500, 500, 500, 1.0f},
        {2750, 500, 500, std::cos(kMixerQuarterPi)},
        {3000, 500, 500, 0.0f},
        // A fade of 0 is no fade, never a division by 0.
        {1000, 0, 0, 1.0f},
        {2999, 0, 0, 1.0f},
        {3000, 0, 0, 0.0f},
        {1000, -5, -5, 1.0f},
    };
    for (const Case& test : cases)
        EXPECT_NEAR(EngineSoundMixer::BandFade(test.rpm, 1000, 3000, test.fadeIn, test.fadeOut), test.fade, 1e-6f)
            << test.rpm << " " << test.fadeIn;

    // The trend moves the weight between the two limits along a sine that is full at 0.1 either
    // way. At 0 it is the middle, 0.6. At -0.05 the share is (1 - 0.707) / 2, about 0.146, so the
    // weight is about 0.317.
    EXPECT_FLOAT_EQ(EngineSoundMixer::ChannelWeight(0.0f, 0.2f, 1.0f), 0.6f);
    EXPECT_FLOAT_EQ(EngineSoundMixer::ChannelWeight(0.1f, 0.2f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EngineSoundMixer::ChannelWeight(0.5f, 0.2f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EngineSoundMixer::ChannelWeight(-0.1f, 0.2f, 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(EngineSoundMixer::ChannelWeight(-0.05f, 0.2f, 1.0f), 0.2f + 0.8f * (1.0f - std::sin(kMixerQuarterPi)) / 2.0f);
}

TEST(EngineSoundMixerMath, TheTrendFollowsTheRpmAndDecaysAtASteadyOne)
{
    SoundManager idle;
    EngineSoundMixer mixer(idle);
    mixer.SetThrottle(0.5f);
    // No package is selected yet, so the throttle has no RPM scale to work on.
    EXPECT_EQ(mixer.GetRpm(), 0);
    mixer.AddPackage(1, 1000);
    // No measure for the RPM: no package.
    mixer.AddPackage(2, 0);
    mixer.AddPackage(1, 5);
    // The package with a maximum of 0 was refused. The second add of ID 1 must not replace its
    // 1000 by 5, as the RPM of 100 below shows.
    EXPECT_EQ(mixer.FindPackage(2), nullptr);
    mixer.SelectPackage(1);

    // RPM is throttle times maximum, 0.1 * 1000. The trend adds up changes as shares of the
    // maximum: 0.1, then another 0.05 makes 0.15.
    mixer.SetThrottle(0.1f);
    mixer.Update(0.02f, 1.0f);
    EXPECT_EQ(mixer.GetRpm(), 100);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), 0.1f);
    mixer.SetThrottle(0.15f);
    mixer.Update(0.02f, 1.0f);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), 0.15f);
    // A fall starts from 0.
    mixer.SetThrottle(0.12f);
    mixer.Update(0.02f, 1.0f);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), -0.03f);
    // The throttle is unchanged, so the trend shrinks toward 0: half of -0.03 is gone after 0.05.
    // The long step after it ends at 0 and does not overshoot.
    mixer.Update(0.05f, 1.0f);
    EXPECT_NEAR(mixer.GetTrend(), -0.015f, 1e-6f);
    mixer.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), 0.0f);

    mixer.SetThrottle(0.999f);
    EXPECT_EQ(mixer.GetRpm(), 999);
    // Another package's RPM is not this one's: nothing is measured.
    mixer.SelectPackage(7);
    mixer.SetThrottle(0.5f);
    mixer.Update(1.0f, 1.0f);
    EXPECT_EQ(mixer.GetRpm(), 999);
    EXPECT_FLOAT_EQ(mixer.GetTrend(), 0.0f);
}
