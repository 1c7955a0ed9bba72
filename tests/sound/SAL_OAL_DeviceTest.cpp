/*
 * Runs the OpenAL sound device against a loopback output that renders into memory instead of to a
 * speaker. Tests set up voices, effects or listener values, advance the output with Step, and then
 * look at OpenAL's own state, the device's meter or the captured samples. Time moves only through
 * those steps, which makes levels and lengths repeatable. Many settings are staged and reach
 * OpenAL at the next update, so several tests check the value both before and after a step.
 */
#include "sound/BackendOpenAL/OpenALApi.h"

#include "sound/BackendOpenAL/OpenALChannelConfiguration.h"
#include "sound/BackendOpenAL/SAL_OAL_Effect.h"
#include "sound/BackendOpenAL/SAL_OAL_Voice.h"
#include "sound/SAL_ReverbPresets.h"
#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double kToneAmplitude = 0.5;

    class SAL_OAL_DeviceTest : public ::testing::Test
    {
    protected:
        // A fatal failure in SetUp skips the test body, so no test runs on a device that was not
        // created.
        void SetUp() override { ASSERT_TRUE(rig.Create()); }

        // A plain voice holding a 440 Hz tone in one buffer, playing.
        RefHolder<SAL_Voice> PlayTone(double seconds, double amplitude = kToneAmplitude, bool looping = false,
                                      std::int32_t group = 0)
        {
            // The single buffer is as long as the tone, so the whole tone is queued when the voice
            // is created.
            const std::uint32_t frames = LoopbackRig::Frames(seconds);
            const std::vector<std::int16_t> tone = MakeTone(440.0, LoopbackRig::kRate, frames, amplitude);
            RefHolder<SAL_Voice> voice = rig.device->CreateVoice(group, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                                 LoopbackRig::kRate, 1, frames, tone.data());
            // Set before playing, so that a short tone repeats from its first pass.
            voice->SetLooping(looping);
            voice->Play();
            return voice;
        }

        // The louder channel's peak over the last update.
        float MeasuredPeak() const
        {
            const SAL_MeterData meter = rig.device->GetMeterData();
            // Looks at two channels only, which is enough for the stereo output the fixture's
            // tests use.
            return std::max(meter.peak[0], meter.peak[1]);
        }

        std::vector<float> LastStep(std::uint32_t channel) const
        {
            const std::vector<float> samples = rig.capture->GetSamples();
            const std::size_t frames = samples.size() / 2;
            // The samples are interleaved stereo, so half their number is the frame count. At
            // least one step must have been rendered, or the unsigned subtraction wraps around.
            return ChannelOf(samples, 2, channel, frames - LoopbackRig::kFramesPerStep);
        }

        LoopbackRig rig;
    };

    TEST(SAL_OAL_DeviceCreateTest, OpensTheLoopbackOutputAtTheRequestedRate)
    {
        for (const std::int32_t index : {-1, 0})
        {
            LoopbackRig rig;
            ASSERT_TRUE(rig.device->Create(index, SAL_SPEAKERS_STEREO, 22050, 8, 2)) << index;
            // Both -1 and 0 end up on output 0: a negative index selects the default one.
            EXPECT_EQ(rig.device->GetDeviceIndex(), 0);
            EXPECT_EQ(rig.device->GetSampleRate(), 22050u);
            EXPECT_STREQ(rig.device->GetDeviceName(), "OpenAL Soft");
            EXPECT_EQ(rig.device->GetMaxEffects(), 65535u);
            EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
            rig.Step();
            EXPECT_FLOAT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 343.3f);
            EXPECT_EQ(rig.capture->GetSampleRate(), 22050u);
            // One step renders exactly kFramesPerStep frames, whatever the sample rate.
            EXPECT_EQ(rig.capture->GetFrameCount(), LoopbackRig::kFramesPerStep);
        }
    }

    TEST(SAL_OAL_DeviceCreateTest, IndexBeyondTheOutputListOpensNothing)
    {
        LoopbackRig rig;
        // The loopback offers a single output, so index 1 is the first one beyond the list.
        EXPECT_FALSE(rig.device->Create(1, SAL_SPEAKERS_STEREO, 44100, 8, 2));
        EXPECT_EQ(rig.device->GetDeviceHandle(), nullptr);
        EXPECT_EQ(alcGetCurrentContext(), nullptr);
        // A device that failed to open can still be asked: its name is empty rather than null, and
        // it refuses voices.
        EXPECT_STREQ(rig.device->GetDeviceName(), "");
        EXPECT_FALSE(rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, 44100, 1, 64, nullptr));
    }

    TEST(SAL_OAL_DeviceCreateTest, SpeakerLayoutChoosesTheChannelsRenderedAndMeasured)
    {
        // Pairs a requested layout with the one reported back and its channel count. The request
        // is a plain integer so that a value such as 42, which names no layout, can be passed too.
        struct Case
        {
            std::int32_t requested;
            SAL_SpeakerLayout layout;
            std::uint32_t channels;
        };
        // Layouts without a direct match move to a neighbour: 4X1 becomes 5X1, 8X1 becomes 7X1,
        // surround becomes 4. Default, headphones and unknown values become stereo. The counts
        // include the low-frequency channel, so 5X1 has 6.
        const Case cases[] = {
            {SAL_SPEAKERS_DEFAULT, SAL_SPEAKERS_STEREO, 2}, {SAL_SPEAKERS_MONO, SAL_SPEAKERS_MONO, 1},
            {SAL_SPEAKERS_STEREO, SAL_SPEAKERS_STEREO, 2},  {SAL_SPEAKERS_HEADPHONES, SAL_SPEAKERS_STEREO, 2},
            {SAL_SPEAKERS_SURROUND, SAL_SPEAKERS_4, 4},     {SAL_SPEAKERS_4, SAL_SPEAKERS_4, 4},
            {SAL_SPEAKERS_4X1, SAL_SPEAKERS_5X1, 6},        {SAL_SPEAKERS_5X1, SAL_SPEAKERS_5X1, 6},
            {SAL_SPEAKERS_6X1, SAL_SPEAKERS_6X1, 7},        {SAL_SPEAKERS_7X1, SAL_SPEAKERS_7X1, 8},
            {SAL_SPEAKERS_8X1, SAL_SPEAKERS_7X1, 8},        {42, SAL_SPEAKERS_STEREO, 2},
        };
        for (const Case& c : cases)
        {
            LoopbackRig rig;
            ASSERT_TRUE(rig.Create(c.requested)) << c.requested;
            EXPECT_EQ(rig.device->GetSpeakerLayout(), c.layout) << c.requested;
            EXPECT_EQ(rig.device->GetOutputChannels(), c.channels) << c.requested;
            EXPECT_EQ(rig.capture->GetChannels(), c.channels) << c.requested;
            // Metering has to be on before the step, or the channel count would stay 0.
            rig.device->StartMetering();
            rig.Step();
            EXPECT_EQ(rig.device->GetMeterData().channelCount, c.channels) << c.requested;
        }
    }

    TEST(SAL_OAL_DeviceCreateTest, RearPairHasNoChannelCountAndIsNeverRequested)
    {
        const OpenALChannelConfiguration::Output rear = OpenALChannelConfiguration::OutputOf(0x1502);
        // Zero channels means that the configuration cannot be used for output; the layout then
        // falls back to stereo.
        EXPECT_EQ(rear.channels, 0u);
        EXPECT_EQ(rear.layout, SAL_SPEAKERS_STEREO);
        EXPECT_EQ(OpenALChannelConfiguration::OutputOf(0x1234).channels, 0u);
        for (std::int32_t layout = -1; layout <= 11; ++layout)
        {
            const std::int32_t configuration = OpenALChannelConfiguration::ForSpeakerLayout(layout);
            EXPECT_NE(configuration, 0x1502) << layout;
            // Whatever layout is asked for, the configuration chosen must be one whose channel
            // count is known.
            EXPECT_NE(OpenALChannelConfiguration::OutputOf(configuration).channels, 0u) << layout;
        }
    }

    float ListenerGain()
    {
        // No listener gain can be -1, so a query that writes nothing would show in the result.
        ALfloat gain = -1.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    TEST_F(SAL_OAL_DeviceTest, ListenerGainIsMasterVolumeTimesListenerGainAndNeverNegative)
    {
        const Vector4 origin;
        rig.device->SetMasterVolume(0.5f);
        rig.device->SetListener(origin, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, origin, 0.5f);
        // Still OpenAL's initial gain, as no update has run yet; after the step it is 0.5 * 0.5 =
        // 0.25.
        EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);
        rig.Step();
        EXPECT_FLOAT_EQ(ListenerGain(), 0.25f);
        // OpenAL refuses a negative gain and would keep 0.25.
        rig.device->SetMasterVolume(-1.0f);
        rig.Step();
        // The product is -0.5 here, so the device has to raise it to 0 itself.
        EXPECT_EQ(ListenerGain(), 0.0f);
    }

    TEST_F(SAL_OAL_DeviceTest, ListenerAnd3DParametersReachOpenALAtTheNextUpdate)
    {
        rig.Step();
        const Vector4 position{1, 2, 3, 1};
        const Vector4 forward{0, 0, -1, 0};
        const Vector4 up{0, 0, 1, 0};
        const Vector4 velocity{4, 5, 6, 0};
        rig.device->SetListener(position, forward, up, velocity, 1.0f);
        rig.device->Set3DParameters(2.0f, 3.0f, 100.0f);
        ALfloat placed[3] = {};
        alGetListenerfv(AL_POSITION, placed);
        // The new position has x = 1; a 0 here shows that it is only staged.
        EXPECT_EQ(placed[0], 0.0f);

        rig.Step();
        ALfloat orientation[6] = {};
        alGetListenerfv(AL_ORIENTATION, orientation);
        // OpenAL takes the orientation as one array of six floats, the forward vector followed by
        // the up vector.
        const ALfloat forwardThenUp[6] = {0, 0, -1, 0, 0, 1};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(orientation[i], forwardThenUp[i]) << i;
        alGetListenerfv(AL_POSITION, placed);
        EXPECT_EQ(placed[2], 3.0f);
        ALfloat moving[3] = {};
        alGetListenerfv(AL_VELOCITY, moving);
        EXPECT_EQ(moving[1], 5.0f);
        // The three 3D parameters are, in order, Doppler factor, Doppler velocity and speed of
        // sound.
        EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 2.0f);
        EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_VELOCITY), 3.0f);
        EXPECT_FLOAT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 100.0f);
    }

    TEST_F(SAL_OAL_DeviceTest, ToneSoundsTheSameAsOneBufferAndStreamedInTwo)
    {
        const std::uint32_t frames = LoopbackRig::Frames(0.5);
        const std::vector<std::int16_t> tone = MakeTone(440.0, LoopbackRig::kRate, frames, kToneAmplitude);
        RefHolder<SAL_Voice> whole = PlayTone(0.5);
        rig.Step(60);

        // The first rig has finished rendering by now; after this only its captured samples are
        // read.
        LoopbackRig streamed;
        ASSERT_TRUE(streamed.Create());
        // The two halves must add up to the whole tone, which needs an even number of frames.
        const std::uint32_t half = frames / 2;
        RefHolder<SAL_Voice> voice = streamed.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                                  LoopbackRig::kRate, 2, half, nullptr);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        ASSERT_TRUE(voice->SubmitBuffer(tone.data() + half, SAL_Voice::kWholeBuffer, false));
        voice->Play();
        streamed.Step(60);

        const std::vector<float> heard = rig.capture->GetSamples();
        const std::vector<float> left = ChannelOf(heard, 2, 0, 0, frames);
        EXPECT_NEAR(FrequencyOf(left, LoopbackRig::kRate), 440.0, 1.0);
        // A centred mono voice reaches each of two speakers at 0.596.
        EXPECT_NEAR(PeakOf(left), 0.298f, 0.005f);
        // The 64 frames right after the tone are left unchecked; from there on the output must be
        // exactly silent.
        EXPECT_EQ(PeakOf(ChannelOf(heard, 2, 0, frames + 64)), 0.0f);

        const std::vector<float> heardStreamed = streamed.capture->GetSamples();
        // Both rigs took 60 steps. The loop below indexes both arrays by the first one's size, so
        // unequal sizes must end the test here.
        ASSERT_EQ(heardStreamed.size(), heard.size());
        float largestDifference = 0.0f;
        for (std::size_t i = 0; i < heard.size(); ++i)
            largestDifference = std::max(largestDifference, std::fabs(heard[i] - heardStreamed[i]));
        // A gap or a repeated frame where the buffers meet would shift the rest of the tone and
        // exceed this bound by far.
        EXPECT_LT(largestDifference, 1e-4f);
    }

    TEST_F(SAL_OAL_DeviceTest, MeasuredPeakFollowsVoiceVolumeAndMasterVolume)
    {
        EXPECT_TRUE(rig.device->StartMetering());
        EXPECT_EQ(rig.device->GetMeterData().channelCount, 0u);
        // 0.1 seconds of 440 Hz are 44 whole periods, so the loop point makes no click that could
        // raise the peak.
        RefHolder<SAL_Voice> voice = PlayTone(0.1, kToneAmplitude, true);
        rig.Step(2);
        const float full = MeasuredPeak();
        EXPECT_NEAR(full, 0.298f, 0.005f);

        // A change glides in over one update.
        voice->SetVolume(0.5f);
        // The first step holds the glide, the second the settled level that is measured.
        rig.Step(2);
        EXPECT_NEAR(MeasuredPeak(), full * 0.5f, 0.01f);
        rig.device->SetMasterVolume(0.5f);
        rig.Step(2);
        // Voice and master volume multiply: 0.5 * 0.5 leaves a quarter of the full peak.
        EXPECT_NEAR(MeasuredPeak(), full * 0.25f, 0.01f);

        rig.device->StopMetering();
        rig.Step();
        EXPECT_EQ(rig.device->GetMeterData().channelCount, 0u);
    }

    TEST_F(SAL_OAL_DeviceTest, PlainVoicePansBetweenTheChannels)
    {
        RefHolder<SAL_Voice> voice = PlayTone(0.1, kToneAmplitude, true);
        // Each pan is paired with the channel expected to be loud: 1.0 is right, channel 1, and
        // -1.0 is left, channel 0.
        const std::pair<float, std::uint32_t> cases[] = {{1.0f, 1}, {-1.0f, 0}};
        for (const auto& [pan, loud] : cases)
        {
            voice->SetPan(pan);
            rig.Step(2);
            const double loudEnergy = EnergyOf(LastStep(loud));
            // Requires a real signal first, so that the one-percent bound is not measured against
            // near silence.
            EXPECT_GT(loudEnergy, 10.0) << pan;
            EXPECT_LT(EnergyOf(LastStep(1 - loud)), loudEnergy * 0.01) << pan;
        }
    }

    TEST_F(SAL_OAL_DeviceTest, LimiterDucksALoudVoiceOverTheNextSteps)
    {
        rig.device->SetLimiter(0.3f, 0.0f, 2.5f, 0.0f);
        RefHolder<SAL_Voice> fast = PlayTone(0.1, 0.9, true, 4);
        RefHolder<SAL_Voice> slow = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                            LoopbackRig::kRate, 1, 64, nullptr);
        // The first update starts the meter, the second measures its first
        // step, which changes no gain.
        rig.Step(2);
        // The level before any reduction, about 0.9 * 0.596 = 0.536. Bringing that down to the
        // threshold of 0.3 takes a gain of 0.56 or less, hence the 0.6 below.
        const float before = PeakOf(LastStep(0));
        EXPECT_EQ(rig.device->GetGroupGain(4), 1.0f);
        rig.Step(20);

        const float gain = rig.device->GetGroupGain(4);
        EXPECT_LT(gain, 0.6f);
        // Both groups are lowered together, but group 0 falls more slowly than group 4.
        EXPECT_GT(rig.device->GetGroupGain(0), gain);
        // Compares the rendered sound with the reported gain; the tolerance leaves room for a gain
        // still moving within the last step.
        EXPECT_NEAR(PeakOf(LastStep(0)), before * gain, 0.01f);
    }

    TEST_F(SAL_OAL_DeviceTest, ReverbSendLeavesATailAfterTheSourceStops)
    {
        RefHolder<SAL_Effect> effect = rig.device->CreateEffect(SAL_Device::kReverbEffect);
        ASSERT_TRUE(effect);
        // The dry pass comes first and must end in exact silence, which shows that any tail in the
        // second pass comes from the send.
        for (const bool sending : {false, true})
        {
            RefHolder<SAL_Voice> voice = PlayTone(0.05);
            if (sending)
                voice->SetEffect(effect);
            // The tone does not loop, so stepping brings it to its end; without steps the state
            // would never change.
            while (voice->GetState() != SAL_VOICE_STATE_STOPPED)
                rig.Step();
            // Moves on until the last step lies wholly after the source has stopped.
            rig.Step(2);
            const double tail = EnergyOf(LastStep(0)) + EnergyOf(LastStep(1));
            if (sending)
                EXPECT_GT(tail, 1e-3);
            else
                EXPECT_EQ(tail, 0.0);
        }
    }

    TEST_F(SAL_OAL_DeviceTest, StagedParametersReachTheEffectAtTheUpdateAndTheLastOneWins)
    {
        RefHolder<SAL_Effect> effect = rig.device->CreateEffect(SAL_Device::kReverbEffect);
        const ALuint name = static_cast<SAL_OAL_Effect&>(*effect).GetEffectName();
        // Asks OpenAL directly, because GetParameters would return the staged values.
        auto decayTime = [name] {
            ALfloat value = 0.0f;
            alGetEffectf(name, AL_EAXREVERB_DECAY_TIME, &value);
            return value;
        };
        EXPECT_FLOAT_EQ(decayTime(), SAL_ReverbPresets[0].decayTime);

        SAL_EffectParameters first = SAL_ReverbPresets[0];
        first.decayTime = 3.0f;
        SAL_EffectParameters second = SAL_ReverbPresets[0];
        second.decayTime = 5.0f;
        // Preset 0 has this limit at 1, so the 0 checked at the end can only come from the second
        // set.
        second.decayHFLimit = 0;
        effect->SetParameters(&first);
        effect->SetParameters(&second);
        // Both sets are only staged, so OpenAL still holds the old decay time.
        EXPECT_FLOAT_EQ(decayTime(), SAL_ReverbPresets[0].decayTime);
        rig.Step();
        EXPECT_FLOAT_EQ(decayTime(), 5.0f);
        ALint limit = 1;
        alGetEffecti(name, AL_EAXREVERB_DECAY_HFLIMIT, &limit);
        EXPECT_EQ(limit, 0);
    }

    TEST(SAL_OAL_DeviceCreateTest, VoicesAreRefusedOnceOpenALHasNoSourceLeft)
    {
        // OpenAL Soft gives every context 256 sources at least.
        constexpr std::size_t kSources = 256;
        LoopbackRig rig;
        ASSERT_TRUE(rig.Create(SAL_SPEAKERS_STEREO, 1, 0));
        auto create = [&rig] {
            return rig.device->CreateVoice(0, 0, SAL_VOICE_3D, SAL_FORMAT_SIGNED_MONO16, LoopbackRig::kRate, 1, 64,
                                           nullptr);
        };
        // Declared after the rig, so the voices are released before the device goes.
        std::vector<RefHolder<SAL_Voice>> voices;
        for (std::size_t i = 0; i < kSources; ++i)
            voices.push_back(create());
        // The last of the 256 must exist, otherwise the refusal that follows would prove nothing
        // about the limit.
        ASSERT_TRUE(voices.back());
        EXPECT_FALSE(create());
        voices.pop_back();
        // A released voice gives its source back at once; no update is needed before it can be
        // used again.
        EXPECT_TRUE(create());
    }
}
