/*
 * Exercises the platform-independent part of the sound device through a fake one: creating and
 * releasing voices and effects, limiter settings, metering and staged effect parameters. The fake
 * records what reaches the platform and counts deletions in a shared tally, which can still be
 * read once the device is gone. Much of the behaviour depends on Update: meter data, effect
 * parameters and the deletion of released effects wait for it, whereas a released voice goes at
 * once. Each test gets a fresh device from the fixture.
 */
#include "sound/SAL_ReverbPresets.h"
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    class SAL_DeviceTest : public ::testing::Test
    {
    protected:
        RefHolder<SAL_Voice> MakeVoice(std::int32_t group = 0, SAL_Format format = SAL_FORMAT_SIGNED_STEREO16)
        {
            // Two buffers of 256 frames are asked for, with no initial data, so nothing is queued
            // yet.
            return device->CreateVoice(group, 0, SAL_VOICE_3D, format, 44100, 2, 256, nullptr);
        }

        static FakeVoice& Fake(const RefHolder<SAL_Voice>& voice) { return static_cast<FakeVoice&>(*voice); }

        void ExpectLimiter(float threshold, float second, float holdTime, float fourth)
        {
            float values[4] = {};
            device->GetLimiter(&values[0], &values[1], &values[2], &values[3]);
            EXPECT_FLOAT_EQ(values[0], threshold);
            EXPECT_FLOAT_EQ(values[1], second);
            EXPECT_FLOAT_EQ(values[2], holdTime);
            EXPECT_FLOAT_EQ(values[3], fourth);
        }

        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();
    };

    TEST_F(SAL_DeviceTest, VoicesAreMadeOnlyForSignedPcmAndListedUntilReleased)
    {
        EXPECT_FALSE(MakeVoice(0, SAL_FORMAT_UNSIGNED_MONO8));
        RefHolder<SAL_Voice> voice = MakeVoice(0, SAL_FORMAT_SIGNED_STEREO16);
        ASSERT_TRUE(voice);
        EXPECT_EQ(device->GetLiveVoices().size(), 1u);

        device->refuseVoices = true;
        EXPECT_FALSE(MakeVoice());
        // A voice the platform refuses must not stay in the live list.
        EXPECT_EQ(device->GetLiveVoices().size(), 1u);

        voice.Release();
        EXPECT_TRUE(device->GetLiveVoices().empty());
        // Releasing the last reference deletes the voice without waiting for an update; the two
        // refused requests add nothing to the tally.
        EXPECT_EQ(device->tally->voicesDeleted, 1);
    }

    TEST_F(SAL_DeviceTest, GroupsOutsideZeroToFourAreStoredAsFour)
    {
        // Negative groups are not pulled up to 0: -1 ends as 4, just like 7.
        const std::pair<std::int32_t, std::uint32_t> cases[] = {{0, 0}, {3, 3}, {4, 4}, {7, 4}, {-1, 4}};
        for (const auto& [given, stored] : cases)
            EXPECT_EQ(MakeVoice(given)->GetGroup(), stored) << given;
    }

    TEST_F(SAL_DeviceTest, InitialDataIsQueuedAsOneWholeBufferGrowingThePool)
    {
        // Two channels of 256 frames, interleaved.
        const std::int16_t samples[2 * 256] = {};
        RefHolder<SAL_Voice> voice =
            device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_STEREO16, 22050, 0, 256, samples);
        ASSERT_TRUE(voice);
        // A pool of 0 buffers was asked for; the initial data needs one, so the count becomes 1.
        EXPECT_EQ(voice->GetBufferCount(), 1u);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
        EXPECT_EQ(voice->GetQueuedBufferFrames(0), 256u);
    }

    TEST_F(SAL_DeviceTest, LimiterSettingsAreClampedIntoTheirRanges)
    {
        // A new device has its limiter off, which reads back as -1 in all four settings.
        ExpectLimiter(-1, -1, -1, -1);
        device->SetLimiter(0.005f, -3.0f, -1.0f, 0.5f);
        // The threshold has a lower limit of 0.01, the second setting and the hold time stop at 0,
        // and the fourth is cut to 0.001.
        ExpectLimiter(0.01f, 0, 0, 0.001f);
        device->SetLimiter(2.0f, 0.5f, 2.5f, -1.0f);
        ExpectLimiter(1.0f, 0.5f, 2.5f, 0);
        // Within 0.0001 of the stored values: nothing changes.
        device->SetLimiter(0.99995f, 0.5f, 2.5f, 0.00005f);
        // 0.99995 is itself within range, so it would read back if stored, and the float
        // comparison is tight enough to tell it from 1.0.
        ExpectLimiter(1.0f, 0.5f, 2.5f, 0);
    }

    TEST_F(SAL_DeviceTest, SwitchingTheLimiterOffStopsTheMeterUnlessMeteringWasAskedFor)
    {
        for (const bool metering : {false, true})
        {
            SCOPED_TRACE(metering);
            // A new device for each case, so that metering from one pass cannot carry over into
            // the next.
            device = MakeFakeSoundDevice();
            if (metering)
            {
                EXPECT_TRUE(device->StartMetering());
            }
            device->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
            device->meterRunning = true; // as the limiter's first step leaves it

            device->SetLimiter(-1, -1, -1, -1);
            ExpectLimiter(-1, -1, -1, -1);
            // The limiter and StartMetering both need the meter; it keeps running only if the
            // other user is still there.
            EXPECT_EQ(device->meterRunning, metering);
        }
    }

    TEST_F(SAL_DeviceTest, StoppingMeteringKeepsTheMeterWhileTheLimiterIsOn)
    {
        EXPECT_TRUE(device->StartMetering());
        device->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
        device->StopMetering();
        // The reverse order of the test above: the meter stops only when its last user, here the
        // limiter, lets go.
        EXPECT_TRUE(device->meterRunning);
        device->SetLimiter(-1, -1, -1, -1);
        EXPECT_FALSE(device->meterRunning);
    }

    TEST_F(SAL_DeviceTest, MeterDataIsEmptyUntilAnUpdateMeasures)
    {
        device->nextMeasure.channelCount = 2;
        device->nextMeasure.peak[1] = 0.5f;
        // A channel count of 0 marks meter data that holds no measurement.
        EXPECT_EQ(device->GetMeterData().channelCount, 0u);
        device->Update(); // metering off: nothing measured
        EXPECT_EQ(device->GetMeterData().channelCount, 0u);

        device->StartMetering();
        device->Update();
        EXPECT_EQ(device->GetMeterData().channelCount, 2u);
        EXPECT_FLOAT_EQ(device->GetMeterData().peak[1], 0.5f);
    }

    TEST_F(SAL_DeviceTest, EffectsAreReverbsOnlyAndNoMoreThanTheMaximum)
    {
        // Any kind other than kReverbEffect is refused; 2 stands for such a kind.
        EXPECT_FALSE(device->CreateEffect(2));
        device->SetMaxEffects(1);
        RefHolder<SAL_Effect> first = device->CreateEffect(SAL_Device::kReverbEffect);
        EXPECT_TRUE(first);
        EXPECT_FALSE(device->CreateEffect(SAL_Device::kReverbEffect));
        device->SetMaxEffects(0);
        first.Release();
        // Finishes the deletion first, so that the refusal below can only come from the maximum of
        // 0.
        device->Update();
        EXPECT_FALSE(device->CreateEffect(SAL_Device::kReverbEffect));
    }

    TEST_F(SAL_DeviceTest, ReleasedEffectLeavesTheCountAtOnceAndIsDeletedByTheNextUpdate)
    {
        device->SetMaxEffects(1);
        RefHolder<SAL_Effect> effect = device->CreateEffect(SAL_Device::kReverbEffect);
        effect.Release();
        EXPECT_EQ(device->tally->effectsDeleted, 0);
        // The released effect no longer counts against the maximum.
        RefHolder<SAL_Effect> next = device->CreateEffect(SAL_Device::kReverbEffect);
        EXPECT_TRUE(next);
        device->Update();
        // Only the released effect is deleted; next is still held and stays.
        EXPECT_EQ(device->tally->effectsDeleted, 1);
    }

    TEST_F(SAL_DeviceTest, StagedParametersReachThePlatformOnceAtTheNextUpdate)
    {
        RefHolder<SAL_Effect> effect = device->CreateEffect(SAL_Device::kReverbEffect);
        auto& fake = static_cast<FakeEffect&>(*effect);
        device->Update(); // the initial parameters
        // Creation stages a first set of parameters, so the sets made below start at index 1.
        ASSERT_EQ(fake.applied.size(), 1u);

        SAL_EffectParameters first = SAL_ReverbPresets[5];
        SAL_EffectParameters second = SAL_ReverbPresets[9];
        effect->SetParameters(&first);
        effect->SetParameters(&second);
        // Reading returns the staged set at once, before the platform has seen it.
        EXPECT_FLOAT_EQ(effect->GetParameters().decayTime, second.decayTime);
        device->Update();
        device->Update();
        // Two SetParameters calls and two updates add one entry: the later set replaces the
        // earlier, and an update with nothing staged applies nothing.
        ASSERT_EQ(fake.applied.size(), 2u);
        EXPECT_FLOAT_EQ(fake.applied[1].decayTime, second.decayTime);

        // Null stands for the generic room, preset 0.
        effect->SetParameters(nullptr);
        const SAL_EffectParameters staged = effect->GetParameters();
        EXPECT_EQ(std::memcmp(&SAL_ReverbPresets[0], &staged, sizeof(staged)), 0);
    }

    TEST_F(SAL_DeviceTest, DestroyingTheDeviceReleasesVoicesAndEffectsOthersStillHold)
    {
        RefHolder<SAL_Voice> voice = MakeVoice();
        RefHolder<SAL_Effect> effect = device->CreateEffect(SAL_Device::kReverbEffect);
        voice->SetEffect(effect);
        // These extra references are never given back, so the counts cannot reach zero through the
        // holders; the deletions tallied below must come from the device.
        voice->AddRef();
        effect->AddRef();
        // Copied out first, because the device is gone when the tally is read.
        const std::shared_ptr<FakeTally> tally = device->tally;
        // Whoever still holds them must not release them after the device.
        voice.Detach();
        effect.Detach();
        device.Release();
        EXPECT_EQ(tally->voicesDeleted, 1);
        EXPECT_EQ(tally->effectsDeleted, 1);
    }
}
