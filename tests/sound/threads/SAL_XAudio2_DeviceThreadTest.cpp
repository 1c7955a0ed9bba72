/*
 * Runs the XAudio2 device through FAudio on SDL's dummy driver, on a driver that does not exist
 * and with a chosen number of output channels. Where an XAudio2Rig is used, its Step moves the
 * fake clock and updates the device, so volumes, levels, reverbs and 3D flags are read back after
 * the steps that apply them. The test on the sound card waits in real time instead, and the one
 * for the null output moves the clock itself. SDL takes its driver and channel count from the
 * environment, so those variables must be set before a device is created.
 */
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
#include <string>
#include <thread>

namespace
{
    // An environment variable of SDL's set for the scope, and put back.
    class SdlEnvironmentScope
    {
    public:
        SdlEnvironmentScope(const char* name, const char* value) : name_(name)
        {
            // The old value is copied because the string getenv returns may not survive the setenv
            // below.
            if (const char* previous = std::getenv(name))
                previous_ = previous;
            setenv(name, value, 1);
        }
        ~SdlEnvironmentScope()
        {
            if (previous_.empty())
                unsetenv(name_);
            else
                setenv(name_, previous_.c_str(), 1);
        }
        SdlEnvironmentScope(const SdlEnvironmentScope&) = delete;
        SdlEnvironmentScope& operator=(const SdlEnvironmentScope&) = delete;

    private:
        // Not copied, so the string must outlive the scope; the tests pass literals.
        const char* name_;
        std::string previous_;
    };

    float MasterVolume(const XAudio2Rig& rig)
    {
        // Stays -1 if the engine writes nothing, which no check here takes for a volume.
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
        // Asks FAudio too, so that the rate the device reports is the one its mastering voice
        // really takes in.
        FAudioVoice_GetVoiceDetails(rig.device->GetMasteringVoice(), &details);
        EXPECT_EQ(details.InputSampleRate, XAudio2Rig::kRate);

        auto* engine = static_cast<FAudio*>(rig.device->GetNativeEngine());
        ASSERT_EQ(engine, rig.device->GetEngine());
        // Gives back the reference that came with GetNativeEngine's pointer; GetEngine's pointer
        // is compared without one.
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
        // The volume reaches the mastering voice in an update: 0.5 times 0.5 gives 0.25.
        rig.Step();
        EXPECT_FLOAT_EQ(MasterVolume(rig), 0.25f);
        // -0.5 times 0.5 would be -0.25, which is held at 0.
        rig.device->SetMasterVolume(-0.5f);
        rig.Step();
        EXPECT_EQ(MasterVolume(rig), 0.0f);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, SpeedOfSoundIsTakenIntoUseOnlyWhenItMovedMoreThanATenth)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        // The 0.05 is within the tenth, so the old speed stays in use; the 0.2 further down is
        // measured against that old speed and passes.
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
        // A second start succeeds and keeps the meter there is, so the pointer must not change.
        EXPECT_TRUE(rig.device->StartMetering());
        EXPECT_EQ(rig.device->GetMeter(), meter);

        // One second of sound, far more than the 50 ms the five steps mix, so the levels are taken
        // while it plays.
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
        // The limiter was switched on just before and runs on the same meter, so stopping the
        // metering must not take it away.
        rig.device->StopMetering();
        EXPECT_EQ(rig.device->GetMeter(), meter);
        rig.Step();
        EXPECT_GT(rig.device->GetMeterData().peak[0], 0.1f);

        // The limiter off as well: the meter goes.
        rig.device->SetLimiter(-1.0f, -1.0f, -1.0f, -1.0f);
        // The meter is gone at once; the step after it shows that updates without one report no
        // channels.
        EXPECT_EQ(rig.device->GetMeter(), nullptr);
        rig.Step();
        EXPECT_EQ(rig.device->GetMeterData().channelCount, 0u);
    }

    TEST(SAL_XAudio2_DeviceThreadTest, ReverbParametersStagedOnAnotherThreadReachTheVoicesAtTheNextUpdate)
    {
        XAudio2Rig rig;
        ASSERT_TRUE(rig.Create());
        // 2 is no effect the device knows, so the answer is an empty holder.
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

        // Reads the parameters back from the first effect in the source voice's chain, as FAudio
        // holds them at that moment.
        const auto nativeOf = [&] {
            FAudioFXReverbParameters native{};
            FAudioVoice_GetEffectParameters(source, 0, &native, sizeof(native));
            return native;
        };
        SAL_EffectParameters parameters = SAL_ReverbPresets[5];
        // The stager is joined before the step, so the parameters are fully staged when the first
        // Update looks for them.
        std::thread stager([&] { effect->SetParameters(&parameters); });
        stager.join();
        rig.Step();
        const FAudioFXReverbParameters before = nativeOf();
        // Set at the first Update, taken up by the reverb in the mix of the
        // second.
        rig.Step(2);
        const FAudioFXReverbParameters expected = ToNativeReverb(parameters);
        const FAudioFXReverbParameters after = nativeOf();
        // Both checks matter: without a difference before, the match after would not show that the
        // further steps brought the parameters in.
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
        // Stands still in this test: the output's own pace, not this clock, brings the mix
        // forward.
        FakeSoundClock clock;
        auto device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device(SoundOutputChoice{}, clock));
        ASSERT_TRUE(device->Create(-1, 16, 4, FAUDIO_DEFAULT_PROCESSOR));
        const std::vector<std::int16_t> tone = MakeTone(480.0, XAudio2Rig::kRate, 960, 0.5);
        RefHolder<SAL_Voice> voice = device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                         XAudio2Rig::kRate, 3, 960, nullptr);
        // Three buffers of 960 frames at 48000 Hz are 20 ms each, 60 ms together, and take up
        // every buffer the voice has.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        voice->Play();
        // The output plays in real time: 60 ms of sound, waited for at most
        // a few seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Buffers end on the engine's own thread, so the count is polled; the deadline turns a
        // stalled engine into a failed check rather than a hang.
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

namespace
{
    // SDL's audio on a driver that does not exist: no sound card at all. The
    // null output takes the mix at the clock's pace, so a buffer of 100 ms
    // plays out after about ten updates of 10 ms and not before.
    TEST(SAL_XAudio2_DeviceThreadTest, WithoutASoundCardTheNullOutputPlaysAtTheClocksPace)
    {
        // Lives to the end of the test, so all three devices below find the missing driver.
        const SdlEnvironmentScope noCard("SDL_AUDIODRIVER", "tolv-no-such-driver");
        const std::vector<std::int16_t> tone = MakeTone(480.0, XAudio2Rig::kRate, XAudio2Rig::kRate / 10, 0.5);
        // Null is asked for directly; SoundCard with index -1 must fall back to it, so both then
        // behave alike.
        for (SoundOutputKind kind : {SoundOutputKind::Null, SoundOutputKind::SoundCard})
        {
            FakeSoundClock clock;
            SoundOutputChoice output;
            output.kind = kind;
            auto device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device(output, clock));
            ASSERT_TRUE(device->Create(-1, 16, 4, FAUDIO_DEFAULT_PROCESSOR)) << static_cast<int>(kind);
            EXPECT_EQ(device->GetOutputKind(), SoundOutputKind::Null);
            RefHolder<SAL_Voice> voice = device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                             XAudio2Rig::kRate, 2, XAudio2Rig::kRate / 10, nullptr);
            ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
            voice->Play();
            int updates = 0;
            // Forty updates are 400 ms, four times the buffer, so a stalled output ends the loop
            // and fails the upper bound.
            while (voice->GetQueuedBufferCount() != 0 && updates < 40)
            {
                clock.counter += 10;
                device->Update();
                ++updates;
            }
            // 100 ms at 10 ms an update is ten updates; the bounds leave one less and three more
            // for when the start and the end are noticed.
            EXPECT_GE(updates, 9) << static_cast<int>(kind);
            EXPECT_LE(updates, 13) << static_cast<int>(kind);
        }
        // A sound card chosen by its index does not fall back.
        SoundOutputChoice card;
        auto chosen = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device(card));
        EXPECT_FALSE(chosen->Create(1, 16, 4, FAUDIO_DEFAULT_PROCESSOR));
    }

    // An output with a low-frequency speaker: 3D voices send a share of
    // themselves to it, a stereo output has none to send to.
    TEST(SAL_XAudio2_DeviceThreadTest, ThreeDVoicesReachTheLowFrequencySpeakerOfA51Output)
    {
        const std::vector<std::int16_t> tone = MakeTone(120.0, XAudio2Rig::kRate, XAudio2Rig::kRate / 10, 0.5);
        for (const char* channels : {"6", "2"})
        {
            // Declared before the rig, so it is set when the device opens and put back only after
            // the rig is gone.
            const SdlEnvironmentScope layout("SDL_AUDIO_CHANNELS", channels);
            XAudio2Rig rig;
            ASSERT_TRUE(rig.Create());
            const bool surround = std::strcmp(channels, "6") == 0;
            ASSERT_EQ(rig.device->GetOutputChannels(), surround ? 6u : 2u);
            EXPECT_EQ(rig.device->GetSpeakerLayout(), surround ? SAL_SPEAKERS_5X1 : SAL_SPEAKERS_STEREO);

            std::uint32_t flags = 0;
            // Records the flags and passes the call on to the real calculation, so the voice is
            // still placed and heard.
            rig.device->SetCalculator([&](const F3DAUDIO_HANDLE handle, const F3DAUDIO_LISTENER* listener,
                                          const F3DAUDIO_EMITTER* emitter, std::uint32_t calculateFlags,
                                          F3DAUDIO_DSP_SETTINGS* settings) {
                flags = calculateFlags;
                F3DAudioCalculate(handle, listener, emitter, calculateFlags, settings);
            });
            RefHolder<SAL_Voice> voice = rig.device->CreateVoice(0, 0, SAL_VOICE_3D, SAL_FORMAT_SIGNED_MONO16,
                                                                 XAudio2Rig::kRate, 1, XAudio2Rig::kRate / 10,
                                                                 tone.data());
            voice->SetLooping(true);
            voice->Set3D({0, 0, 2, 1}, {1, 0, 0, 0}, {});
            voice->Play();
            rig.Step(5);
            EXPECT_EQ((flags & F3DAUDIO_CALCULATE_REDIRECT_TO_LFE) != 0, surround) << channels;
            if (surround)
            {
                // Channel 3, counted from 0, is the low-frequency one in the order front left,
                // front right, centre, low frequency.
                EXPECT_GT(PeakOf(ChannelOf(rig.capture->GetSamples(), 6, 3)), 0.05f);
            }
        }
    }
}
