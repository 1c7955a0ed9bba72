/*
 * Checks the rule that a device and its voices belong to the thread that made the device. Calls on
 * them from elsewhere must change nothing and return neutral values, and a voice's last release
 * elsewhere leaves the deletion to the owner's next Update. Effects, in contrast, do accept
 * parameters and releases from another thread. The fake device's tally of deletions and its list
 * of live voices show what really happened.
 */
#include "support/FakeSoundDevice.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Joins before it returns, so the checks after it see all that the other thread did and run
    // without a race.
    template <typename Work>
    void OnAnotherThread(Work work)
    {
        std::thread thread(work);
        thread.join();
    }

    TEST(SAL_OwnerThreadTest, CallsFromAnotherThreadChangeNothingAndGiveNeutralResults)
    {
        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();
        // Gives the device state that differs from the neutral answers, so a refused call can be
        // told from one that went through.
        device->SetLimiter(0.5f, 0.0f, 1.0f, 0.0f);
        device->nextMeasure.channelCount = 1;
        device->StartMetering();
        device->Update();
        RefHolder<SAL_Voice> voice = device->CreateVoice(1, 0, SAL_VOICE_3D_CONE, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64,
                                                         nullptr);
        const std::int16_t samples[64] = {};

        // Marker values: a refused getter must leave its output as it was, so both are still 7
        // afterwards.
        float threshold = 7.0f;
        float doppler = 7.0f;
        OnAnotherThread([&] {
            const Vector4 moved{5.0f, 5.0f, 5.0f, 0.0f};
            EXPECT_FALSE(device->StartMetering());
            EXPECT_EQ(device->GetMeterData().channelCount, 0u);
            EXPECT_EQ(device->GetMasterVolume(), 0.0f);
            device->Get3DParameters(&doppler, nullptr, nullptr);
            device->GetLimiter(&threshold, nullptr, nullptr, nullptr);
            EXPECT_FALSE(device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr));
            device->StopMetering();
            device->SetMasterVolume(0.25f);
            device->Set3DParameters(2.0f, 2.0f, 100.0f);
            device->SetListener(moved, moved, moved, moved, 0.5f);
            // On the owner's thread -1 switches the limiter off; here the threshold must still be
            // 0.5 afterwards.
            device->SetLimiter(-1, -1, -1, -1);
            device->Update();

            EXPECT_FALSE(voice->SubmitBuffer(samples, 64, true));
            EXPECT_FALSE(voice->HasFreeBuffer());
            EXPECT_EQ(voice->GetSampleOffset(), -1);
            voice->SetVolume(0.1f);
            voice->SetPan(0.5f);
            voice->SetPitch(2.0f);
            voice->SetCone(1.0f, 2.0f);
            voice->Set3D(moved, moved, moved);
            voice->SetLooping(true);
            voice->Play();
            voice->SetSampleOffset(10);
        });

        EXPECT_EQ(threshold, 7.0f);
        EXPECT_EQ(doppler, 7.0f);
        EXPECT_EQ(device->GetLiveVoices().size(), 1u);
        EXPECT_TRUE(device->meterRunning);
        EXPECT_EQ(device->GetMasterVolume(), 1.0f);
        float speedOfSound = 0.0f;
        device->Get3DParameters(nullptr, nullptr, &speedOfSound);
        EXPECT_EQ(speedOfSound, FakeSoundDevice::kSpeedOfSound);
        device->GetLimiter(&threshold, nullptr, nullptr, nullptr);
        EXPECT_EQ(threshold, 0.5f);

        auto& fake = static_cast<FakeVoice&>(*voice);
        EXPECT_EQ(fake.GetQueuedBufferCount(), 0u);
        EXPECT_EQ(fake.GetVolume(), 1.0f);
        EXPECT_EQ(fake.GetPitch(), 1.0f);
        // A full turn in radians, the angle the voice had before SetCone asked for 1.
        EXPECT_EQ(fake.GetConeInnerAngle(), 6.2831855f);
        EXPECT_EQ(fake.GetPosition().x, 0.0f);
        EXPECT_FALSE(fake.IsLooping());
        EXPECT_EQ(fake.GetState(), SAL_VOICE_STATE_INITIAL);
        EXPECT_EQ(fake.GetSampleOffset(), 0);
        EXPECT_EQ(fake.placements, 0);
    }

    TEST(SAL_OwnerThreadTest, VoiceReleasedLastOnAnotherThreadStaysListedUntilTheNextUpdateDeletesIt)
    {
        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();
        RefHolder<SAL_Voice> voice =
            device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr);
        // The bare address, kept to compare with the list after the holder gave up its reference.
        SAL_Voice* listed = voice.Get();

        OnAnotherThread([&] { voice.Release(); });
        ASSERT_EQ(device->GetLiveVoices().size(), 1u);
        EXPECT_EQ(device->GetLiveVoices()[0], listed);
        EXPECT_EQ(device->tally->voicesDeleted, 0);
        // Switching the limiter off gives every listed voice its gain again.
        device->SetLimiter(0.5f, 0.0f, 1.0f, 0.0f);
        device->SetLimiter(-1, -1, -1, -1);

        device->Update();
        EXPECT_TRUE(device->GetLiveVoices().empty());
        EXPECT_EQ(device->tally->voicesDeleted, 1);
    }

    TEST(SAL_OwnerThreadTest, EffectsTakeParametersAndReleasesFromOtherThreadsWhileTheOwnerUpdates)
    {
        RefHolder<FakeSoundDevice> device = MakeFakeSoundDevice();
        constexpr int kEffects = 8;
        std::vector<RefHolder<SAL_Effect>> effects;
        for (int i = 0; i < kEffects; ++i)
            effects.push_back(device->CreateEffect(SAL_Device::kReverbEffect));

        // Each effect gets its parameters and loses the vector's reference while the owner may be
        // in the middle of an Update.
        std::thread caller([&] {
            for (int i = 0; i < kEffects; ++i)
            {
                SAL_EffectParameters parameters = effects[i]->GetParameters();
                parameters.decayTime = static_cast<float>(i);
                effects[i]->SetParameters(&parameters);
                effects[i].Release();
            }
        });
        // Runs before the join so that updates overlap the caller's work, and ends once all eight
        // effects are deleted.
        while (device->tally->effectsDeleted < kEffects)
            device->Update();
        caller.join();
        // With the old effects gone, a new one can still be made.
        EXPECT_TRUE(device->CreateEffect(SAL_Device::kReverbEffect));
    }
}
