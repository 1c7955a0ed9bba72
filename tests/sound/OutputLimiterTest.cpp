/*
 * Pins down how the output limiter turns measured peaks into one gain per voice group. Most tests
 * call Step directly with a fake meter and a hand-set clock, so that each elapsed time and each
 * average of the four newest peaks can be worked out on paper. The static curve functions are
 * checked first and then serve as the expected values for the stepped tests. The last test runs
 * the same path through a device's Update down to the volume applied to its voices.
 */
#include "sound/OutputLimiter.h"
#include "sound/OutputMeter.h"
#include "sound/SAL_MeterData.h"
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

namespace
{
    class FakeMeter : public OutputMeter
    {
    public:
        bool IsMeterRunning() const override { return running; }
        void StartMeter() override
        {
            running = true;
            ++starts;
        }

        bool running = false;
        int starts = 0;
    };

    // A switched-on limiter driven step by step with a one-channel peak at a
    // time on a millisecond clock.
    class OutputLimiterTest : public ::testing::Test
    {
    protected:
        // The second and fourth settings stay at 0, so only the threshold and the hold time, given
        // in seconds, shape the results.
        void SwitchOn(float threshold, float holdTime) { limiter.Configure(threshold, 0.0f, holdTime, 0.0f); }

        bool StepAt(std::uint64_t milliseconds, float peak)
        {
            clock.counter = milliseconds;
            SAL_MeterData measured;
            measured.channelCount = 2;
            // The peak sits in the second channel, so a limiter that read only the first would
            // hear nothing.
            measured.peak[1] = peak;
            return limiter.Step(meter, measured, clock);
        }

        float Gain(std::uint32_t group) const { return limiter.GetGroupGain(group); }

        OutputLimiter limiter;
        FakeMeter meter;
        FakeSoundClock clock;
    };

    TEST_F(OutputLimiterTest, GroupCurvesGiveTheWorkedValues)
    {
        // A full step for group 0 takes 90 ms and multiplies 1.0 by 0.990025. Half of it takes
        // half the drop: 1 - 0.009975 / 2 = 0.9950125.
        EXPECT_FLOAT_EQ(OutputLimiter::LowerGain(0, 1.0f, 45.0), 0.9950125f);
        // Two full steps (e = 2, then e = 2 x 0.990025) and 20/90 of a third.
        EXPECT_FLOAT_EQ(OutputLimiter::LowerGain(0, 1.0f, 200.0), 0.97811735f);
        EXPECT_FLOAT_EQ(OutputLimiter::LowerGain(4, 1.0f, 10.0), 0.9409f);
        // The raised values are the old gain times 1.004, 1.008 and 1.002.
        EXPECT_FLOAT_EQ(OutputLimiter::RaiseGain(0, 0.5f, 30.0), 0.502f);
        EXPECT_FLOAT_EQ(OutputLimiter::RaiseGain(1, 0.1f, 30.0), 0.1008f);
        EXPECT_FLOAT_EQ(OutputLimiter::RaiseGain(4, 0.5f, 25.0), 0.501f);
        EXPECT_EQ(OutputLimiter::LowerGain(2, 0.8f, 0.0), 0.8f);
    }

    TEST_F(OutputLimiterTest, FirstStepOnlyStartsTheMeterAndTheFirstMeasuringStepOnlyRecords)
    {
        SwitchOn(0.2f, 1.0f);
        EXPECT_FALSE(StepAt(1000, 5.0f));
        EXPECT_EQ(meter.starts, 1);

        // dt 0: loud, but nothing moves; its peak stays in the history.
        EXPECT_TRUE(StepAt(1000, 1.0f));
        EXPECT_EQ(Gain(0), 1.0f);
        // (1.0 + 0 + 0 + 0) / 4 = 0.25 is still above 0.2.
        EXPECT_TRUE(StepAt(1045, 0.0f));
        // 45 ms after the recording step, this is the same value as LowerGain(0, 1.0f, 45.0)
        // above.
        EXPECT_FLOAT_EQ(Gain(0), 0.9950125f);
        EXPECT_EQ(meter.starts, 1);
    }

    TEST_F(OutputLimiterTest, AverageEqualToTheThresholdNeitherLowersNorCountsAsLoud)
    {
        SwitchOn(0.25f, 0.0f);
        StepAt(1000, 0.0f);
        StepAt(1000, 2.0f);
        for (std::uint64_t t = 1030; t <= 1090; t += 30)
            StepAt(t, 0.0f); // the 2.0 keeps the average at 0.5
        const float lowered = Gain(0);
        ASSERT_LT(lowered, 1.0f);

        // The four newest are now 1.0, 0, 0, 0: exactly the threshold. Were
        // it loud, the gain would fall; as it is not, the hold time of 0 has
        // passed and the gain rises.
        StepAt(1120, 1.0f);
        EXPECT_FLOAT_EQ(Gain(0), OutputLimiter::RaiseGain(0, lowered, 30.0));
    }

    TEST_F(OutputLimiterTest, GainsRiseOnlyOnceTheHoldTimeIsPassed)
    {
        SwitchOn(0.25f, 0.5f);
        StepAt(1000, 0.0f);
        StepAt(1000, 1.2f);
        for (std::uint64_t t = 1010; t <= 1030; t += 10)
            StepAt(t, 0.0f); // loud until 1.2 leaves the four newest
        // The 1.2 gives an average of 0.3 up to 1030, which is therefore the last loud step.
        const float lowered = Gain(4);
        ASSERT_LT(lowered, 1.0f);

        StepAt(1530, 0.0f); // exactly the hold time since the last loud step
        EXPECT_EQ(Gain(4), lowered);
        StepAt(1531, 0.0f);
        // 501 ms have passed since the last loud step, but the gain rises only for the 1 ms since
        // the previous step, not for the whole wait.
        EXPECT_FLOAT_EQ(Gain(4), OutputLimiter::RaiseGain(4, lowered, 1.0));
    }

    TEST_F(OutputLimiterTest, GainsStayBetweenTheFloorAndOne)
    {
        for (const float peak : {4.0f, 0.0f})
        {
            SCOPED_TRACE(peak);
            limiter = OutputLimiter();
            // With the meter already running, the first step measures at once instead of only
            // starting it.
            meter.running = true;
            SwitchOn(0.5f, 0.0f);
            for (std::uint64_t t = 1000; t <= 200000; t += 100)
                StepAt(t, peak);
            // Group by group, 199 seconds of steps are enough to reach the floor of 0.075 exactly.
            // The silent pass begins at one and must not rise above it.
            for (std::uint32_t group = 0; group < OutputLimiter::kGroupCount; ++group)
                EXPECT_EQ(Gain(group), peak > 0.0f ? 0.075f : 1.0f) << group;
        }
    }

    TEST_F(OutputLimiterTest, AStallCountsAsTenSecondsAtMost)
    {
        meter.running = true;
        SwitchOn(0.25f, 0.0f);
        StepAt(1000, 4.0f);
        StepAt(11000, 4.0f);
        const float afterTenSeconds = Gain(0);

        limiter = OutputLimiter();
        SwitchOn(0.25f, 0.0f);
        StepAt(1000, 4.0f);
        // A gap of 1000 seconds must lower the gain no further than the 10 seconds above.
        StepAt(1001000, 4.0f);
        EXPECT_EQ(Gain(0), afterTenSeconds);
        // Well above the floor of 0.075, so the two gains are not equal merely because both hit
        // it.
        EXPECT_GT(afterTenSeconds, 0.4f);
    }

    TEST(OutputLimiterDeviceTest, EveryMeasuringUpdateGivesVoicesTheirGroupsGain)
    {
        // Declared before the device, which reads it, so that it is destroyed after it.
        FakeSoundClock clock;
        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice(clock);
        RefHolder<SAL_Voice> slow =
            device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr);
        RefHolder<SAL_Voice> fast =
            device->CreateVoice(4, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr);
        device->nextMeasure.channelCount = 1;
        device->nextMeasure.peak[0] = 2.0f;
        device->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);

        device->Update();
        EXPECT_TRUE(device->meterRunning);
        // The first measured peak averages 2.0 / 4 = 0.5, below 0.75. The next update makes it 4.0
        // / 4 = 1.0, which is loud, and 10 ms have then passed.
        device->Update();
        clock.counter += 10;
        device->Update();

        EXPECT_FLOAT_EQ(device->GetGroupGain(4), 0.9409f);
        EXPECT_FLOAT_EQ(static_cast<FakeVoice&>(*fast).GetAppliedVolume(), 0.9409f);
        EXPECT_FLOAT_EQ(static_cast<FakeVoice&>(*slow).GetAppliedVolume(), device->GetGroupGain(0));
        EXPECT_LT(device->GetGroupGain(0), 1.0f);

        device->SetLimiter(-1, -1, -1, -1);
        // Switching off restores full volume at once, without another update.
        EXPECT_EQ(static_cast<FakeVoice&>(*fast).GetAppliedVolume(), 1.0f);
    }
}
