#include "sound/BackendXAudio2/SAL_XAudio2_Voice.h"
#include "sound/BackendXAudio2/XAudio2ReverbConversion.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_ReverbPresets.h"
#include "sound/SAL_Voice.h"
#include "support/LoopbackRig.h"
#include "support/XAudio2Rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
    float MasterVolume(const XAudio2Rig& rig)
    {
        float volume = -1.0f;
        FAudioVoice_GetVolume(rig.device->GetMasteringVoice(), &volume);
        return volume;
    }

    TEST(SAL_XAudio2_DeviceThreadTest, CreateOpensTheDefaultOutputAsDeviceZero)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        EXPECT_EQ(rig.device->GetDeviceIndex(), 0);
        EXPECT_EQ(rig.device->GetSampleRate(), XAudio2Rig::kRate);
        EXPECT_EQ(rig.device->GetSpeakerLayout(), SAL_SPEAKERS_STEREO);
        EXPECT_EQ(rig.device->GetMaxEffects(), SAL_XAudio2_Device::kMaxEffects);
        EXPECT_STRNE(rig.device->GetDeviceName(), "");
        ASSERT_NE(rig.device->GetNativeMasteringVoice(), nullptr);
        FAudioVoiceDetails details{};
        FAudioVoice_GetVoiceDetails(rig.device->GetMasteringVoice(), &details);
        EXPECT_EQ(details.InputSampleRate, XAudio2Rig::kRate);

        auto* engine = static_cast<FAudio*>(rig.device->GetNativeEngine());
        ASSERT_EQ(engine, rig.device->GetEngine());
        FAudio_Release(engine);

        // A second Create and one for an output that does not exist fail.
        EXPECT_FALSE(rig.device->Create(-1, 16, 4, FAUDIO_DEFAULT_PROCESSOR));
        XAudio2Rig missing;
        EXPECT_FALSE(missing.device->Create(99, 16, 4, FAUDIO_DEFAULT_PROCESSOR));
        EXPECT_EQ(missing.device->GetEngine(), nullptr);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, MasterVolumeIsMasterTimesListenerGainAndNeverNegative)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        rig.device->SetMasterVolume(0.5f);
        rig.device->SetListener({}, {1, 0, 0, 0}, {0, 1, 0, 0}, {}, 0.5f);
        rig.Step();
        EXPECT_FLOAT_EQ(MasterVolume(rig), 0.25f);
        rig.device->SetMasterVolume(-0.5f);
        rig.Step();
        EXPECT_EQ(MasterVolume(rig), 0.0f);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, SpeedOfSoundIsTakenIntoUseOnlyWhenItMovedMoreThanATenth)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        rig.device->Set3DParameters(1.0f, 1.0f, SAL_XAudio2_Device::kSpeedOfSound + 0.05f);
        rig.Step();
        EXPECT_EQ(rig.device->GetSpeedOfSoundInUse(), SAL_XAudio2_Device::kSpeedOfSound);
        rig.device->Set3DParameters(1.0f, 1.0f, SAL_XAudio2_Device::kSpeedOfSound + 0.2f);
        rig.Step();
        EXPECT_EQ(rig.device->GetSpeedOfSoundInUse(), SAL_XAudio2_Device::kSpeedOfSound + 0.2f);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, OneMeterMeasuresTheMixAndOutlivesStopMeteringWhileTheLimiterRuns)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        rig.Step();
        EXPECT_EQ(rig.device->GetMeterData().channelCount, 0u);

        ASSERT_TRUE(rig.device->StartMetering());
        FAPO* meter = rig.device->GetMeter();
        ASSERT_NE(meter, nullptr);
        EXPECT_TRUE(rig.device->StartMetering());
        EXPECT_EQ(rig.device->GetMeter(), meter);

        const std::vector<std::int16_t> tone = MakeTone(480.0, XAudio2Rig::kRate, XAudio2Rig::kRate, 0.5);
        RefHolder<SAL_Voice> voice = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                             XAudio2Rig::kRate, 1, XAudio2Rig::kRate, tone.data());
        voice->Play();
        rig.Step(5);
        SAL_MeterData levels = rig.device->GetMeterData();
        ASSERT_EQ(levels.channelCount, 2u);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_GT(levels.peak[channel], 0.1f) << channel;
            EXPECT_GT(levels.rms[channel], 0.05f) << channel;
            EXPECT_LE(levels.rms[channel], levels.peak[channel]) << channel;
        }
        EXPECT_EQ(levels.peak[2], 0.0f);

        rig.device->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
        rig.device->StopMetering();
        EXPECT_EQ(rig.device->GetMeter(), meter);
        rig.Step();
        EXPECT_GT(rig.device->GetMeterData().peak[0], 0.1f);

        // The limiter off as well: the meter goes.
        rig.device->SetLimiter(-1.0f, -1.0f, -1.0f, -1.0f);
        EXPECT_EQ(rig.device->GetMeter(), nullptr);
        rig.Step();
        EXPECT_EQ(rig.device->GetMeterData().channelCount, 0u);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, ReverbParametersStagedOnAnotherThreadReachTheVoicesAtTheNextUpdate)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        EXPECT_FALSE(rig.device->CreateEffect(2));
        RefHolder<SAL_Effect> effect = rig.device->CreateEffect(SAL_Device::kReverbEffect);
        ASSERT_TRUE(effect);
        const std::vector<std::int16_t> tone = MakeTone(480.0, XAudio2Rig::kRate, 4800, 0.5);
        RefHolder<SAL_Voice> voice = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                             XAudio2Rig::kRate, 1, 4800, tone.data());
        voice->SetEffect(effect);
        voice->Play();
        auto* source = static_cast<SAL_XAudio2_Voice&>(*voice).GetSourceVoice();
        ASSERT_NE(source, nullptr);

        const auto nativeOf = [&] {
            FAudioFXReverbParameters native{};
            FAudioVoice_GetEffectParameters(source, 0, &native, sizeof(native));
            return native;
        };
        SAL_EffectParameters parameters = SAL_ReverbPresets[5];
        std::thread stager([&] { effect->SetParameters(&parameters); });
        stager.join();
        rig.Step();
        const FAudioFXReverbParameters before = nativeOf();
        // Set at the first Update, taken up by the reverb in the mix of the
        // second.
        rig.Step(2);
        const FAudioFXReverbParameters expected = ToNativeReverb(parameters);
        const FAudioFXReverbParameters after = nativeOf();
        EXPECT_NE(std::memcmp(&before, &expected, sizeof(expected)), 0);
        EXPECT_EQ(std::memcmp(&after, &expected, sizeof(expected)), 0);

        // Released on another thread, the effect goes at the next Update
        // once the voice let it go too.
        voice->SetEffect({});
        std::thread releaser([&] { effect = nullptr; });
        releaser.join();
        rig.Step();
        EXPECT_TRUE(rig.device->CreateEffect(SAL_Device::kReverbEffect));
    }

    TEST(SAL_XAudio2_DeviceThreadTest, OnTheSoundCardTheEngineMixesFreelyAndEndsBuffersOnItsThread)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FakeSoundClock clock;
        auto device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device(SoundOutputChoice{}, clock));
        ASSERT_TRUE(device->Create(-1, 16, 4, FAUDIO_DEFAULT_PROCESSOR));
        const std::vector<std::int16_t> tone = MakeTone(480.0, XAudio2Rig::kRate, 960, 0.5);
        RefHolder<SAL_Voice> voice = device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                         XAudio2Rig::kRate, 3, 960, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        voice->Play();
        // The output plays in real time: 60 ms of sound, waited for at most
        // a few seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (voice->GetQueuedBufferCount() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            device->Update();
            std::this_thread::yield();
        }
        EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
        EXPECT_EQ(voice->GetFreeBufferCount(), 3u);
        EXPECT_GE(voice->GetSampleOffset(), 0);
    }
}
