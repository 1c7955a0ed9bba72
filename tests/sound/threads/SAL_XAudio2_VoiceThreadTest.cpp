/*
 * Plays voices on an XAudio2 device that the tests step by hand, then judges them by what they
 * report and by the samples the rig has captured. The fixture creates the voices, reaches the
 * platform voice behind them and picks the left channel from the capture. A typical test supplies
 * a tone, starts the voice, steps, and compares state, queue and position. Captured sound piles up
 * over the steps, so the capture is cleared where earlier output would blur a check.
 */
#include "sound/BackendXAudio2/SAL_XAudio2_Voice.h"
#include "support/LoopbackRig.h"
#include "support/XAudio2Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr std::uint32_t kRate = XAudio2Rig::kRate;

    class SAL_XAudio2_VoiceTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_TRUE(rig.Create()); }

        RefHolder<SAL_Voice> Voice(std::uint32_t buffers, std::uint32_t frames, const void* data = nullptr,
                                   SAL_VoiceKind kind = SAL_VOICE_PLAIN,
                                   SAL_Format format = SAL_FORMAT_SIGNED_MONO16)
        {
            // The holder is returned even when it is empty: ASSERT_TRUE needs a void function, so
            // a failed creation is only recorded here and the test goes on.
            RefHolder<SAL_Voice> voice = rig.device->CreateVoice(0, 0, kind, format, kRate, buffers, frames, data);
            EXPECT_TRUE(voice);
            return voice;
        }
        static SAL_XAudio2_Voice& Native(const RefHolder<SAL_Voice>& voice)
        {
            return static_cast<SAL_XAudio2_Voice&>(*voice);
        }
        std::vector<float> Left(std::size_t first = 0) const
        {
            return ChannelOf(rig.capture->GetSamples(), 2, 0, first);
        }
        float FrequencyRatio(const RefHolder<SAL_Voice>& voice) const
        {
            float ratio = 0.0f;
            // The platform voice must exist, so this is for voices that have been played. A
            // streaming voice that was rewound has none.
            FAudioSourceVoice_GetFrequencyRatio(Native(voice).GetSourceVoice(), &ratio);
            return ratio;
        }

        // Voices are locals of the tests and so are released before this rig, which holds the
        // device they came from.
        XAudio2Rig rig;
        std::vector<std::int16_t> tone = MakeTone(480.0, kRate, 4800, 0.5);
    };

    TEST_F(SAL_XAudio2_VoiceTest, ALastBufferPlayedOutStopsTheVoiceAfterTheDrainTime)
    {
        RefHolder<SAL_Voice> voice = Voice(2, 4800);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        voice->Play();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        ASSERT_TRUE(rig.StepUntil([&] { return voice->GetQueuedBufferCount() == 0; }));
        EXPECT_EQ(voice->GetFreeBufferCount(), 2u);
        EXPECT_EQ(voice->GetSampleOffset(), 0);
        const float peak = PeakOf(Left());
        EXPECT_GT(peak, 0.2f);

        // The first look at the empty queue starts the drain time.
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        // The limit is inclusive: 74 units after that first look the voice still counts as
        // playing, at 74 + 1 = 75 it is stopped.
        rig.clock.counter += 74;
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        rig.clock.counter += 1;
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);

        // Pausing a stopped voice leaves the platform voice stopped: a
        // buffer queued now does not play.
        voice->Pause();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PAUSED);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        rig.capture->Clear();
        rig.Step(3);
        EXPECT_EQ(PeakOf(Left()), 0.0f);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
    }

    TEST_F(SAL_XAudio2_VoiceTest, StreamingVoicesQueueUpToTheirBuffersAndIgnoreLooping)
    {
        RefHolder<SAL_Voice> voice = Voice(2, 4800);
        EXPECT_TRUE(Native(voice).IsStreaming());
        voice->SetLooping(true);
        EXPECT_FALSE(voice->IsLooping());
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), 100, false));
        // Both buffers are taken and growing is not allowed, so the call fails and leaves the
        // queue of two as it was.
        EXPECT_FALSE(voice->SubmitBuffer(tone.data(), -1, false));
        EXPECT_EQ(voice->GetQueuedBufferCount(), 2u);
        EXPECT_EQ(voice->GetQueuedBufferFrames(1), 100u);
        EXPECT_FALSE(voice->HasFreeBuffer());
        // May grow: a third buffer.
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), 200, true));
        EXPECT_EQ(voice->GetBufferCount(), 3u);

        voice->Play();
        rig.Step(2);
        EXPECT_GT(voice->GetSampleOffset(), 0);
        // Rewinding a stream drops the platform voice and frees the queue.
        voice->Rewind();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        EXPECT_EQ(Native(voice).GetSourceVoice(), nullptr);
        EXPECT_EQ(voice->GetFreeBufferCount(), 3u);
        EXPECT_EQ(voice->GetSampleOffset(), 0);
    }

    TEST_F(SAL_XAudio2_VoiceTest, AOneBufferLoopingVoicePlaysItsBufferOverAndOver)
    {
        RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data());
        EXPECT_FALSE(Native(voice).IsStreaming());
        voice->SetLooping(true);
        EXPECT_TRUE(voice->IsLooping());
        voice->Play();
        // Once the platform voice exists the looping stays as it was.
        voice->SetLooping(false);
        EXPECT_TRUE(voice->IsLooping());
        // Four times the buffer's length.
        rig.Step(40);
        // One step is 480 frames, so 40 steps make 19200, or four passes. Skipping 3 * 4800 =
        // 14400 leaves the fourth pass, where sound can come only from the loop.
        const std::vector<float> left = Left(3 * 4800);
        EXPECT_GT(PeakOf(left), 0.2f);
        EXPECT_NEAR(FrequencyOf(left, kRate), 480.0, 2.0);
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
        // The position starts over with the buffer.
        rig.Step();
        // 41 steps are 19680 frames; taking off four whole passes, 19200, leaves 480, one step
        // into the fifth.
        EXPECT_EQ(voice->GetSampleOffset(), static_cast<std::int32_t>(XAudio2Rig::kFramesPerStep));

        // Back to a frame half way through: it plays on from there.
        voice->SetSampleOffset(2400);
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        voice->Play();
        rig.Step(2);
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
    }

    TEST_F(SAL_XAudio2_VoiceTest, UnsignedEightBitMidpointsAreSilence)
    {
        // The format's name says signed, but XAudio2 takes 8-bit samples as unsigned with 128 in
        // the middle, so a run of 128 must come out as exact silence and 255 close to full scale.
        const std::vector<std::uint8_t> midpoint(4800, 128);
        const std::vector<std::uint8_t> loud(4800, 255);
        RefHolder<SAL_Voice> quiet = Voice(1, 4800, midpoint.data(), SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO8);
        quiet->Play();
        rig.Step(5);
        EXPECT_EQ(PeakOf(Left()), 0.0f);
        // The quiet voice may still be playing beside this one. It adds nothing, and the capture
        // needs no clearing because its left channel has just been found to be zero.
        RefHolder<SAL_Voice> full = Voice(1, 4800, loud.data(), SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO8);
        full->Play();
        rig.Step(5);
        EXPECT_GT(PeakOf(Left()), 0.2f);
    }

    TEST_F(SAL_XAudio2_VoiceTest, PannedToOneSideThePlainVoiceIsLouderThere)
    {
        RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data());
        // Looping keeps the tone going: both rounds together take 14 steps or 6720 frames, more
        // than the 4800 in the buffer.
        voice->SetLooping(true);
        for (float pan : {-1.0f, 1.0f})
        {
            voice->SetPan(pan);
            voice->Play();
            rig.Step(2);
            // Drops the previous round and the two steps after the change, so that the energies
            // compare sound of this pan only.
            rig.capture->Clear();
            rig.Step(5);
            const std::vector<float> samples = rig.capture->GetSamples();
            const double left = EnergyOf(ChannelOf(samples, 2, 0));
            const double right = EnergyOf(ChannelOf(samples, 2, 1));
            if (pan < 0)
                EXPECT_GT(left, 4.0 * right);
            else
                EXPECT_GT(right, 4.0 * left);
        }
    }

    TEST_F(SAL_XAudio2_VoiceTest, TheDopplerRatioIsKeptWithinATenthAndThree)
    {
        float doppler = 1.0f;
        // Runs the real calculation and then overwrites just the Doppler factor. The variable is
        // captured by reference, so each case takes effect at the next Set3D.
        rig.device->SetCalculator([&](const F3DAUDIO_HANDLE handle, const F3DAUDIO_LISTENER* listener,
                                      const F3DAUDIO_EMITTER* emitter, std::uint32_t flags,
                                      F3DAUDIO_DSP_SETTINGS* settings) {
            F3DAudioCalculate(handle, listener, emitter, flags, settings);
            settings->DopplerFactor = doppler;
        });
        RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data(), SAL_VOICE_3D);
        voice->SetPitch(0.9f);
        voice->Play();
        struct Case
        {
            float doppler;
            float ratio;
        };
        const Case cases[] = {
            {5.0f, 3.0f},
            {0.01f, 0.1f},
            {std::numeric_limits<float>::quiet_NaN(), 3.0f},
            {1.5f, 1.5f},
        };
        for (const Case& test : cases)
        {
            doppler = test.doppler;
            voice->Set3D({0, 0, 10, 1}, {1, 0, 0, 0}, {});
            EXPECT_FLOAT_EQ(Native(voice).GetDopplerRatio(), test.ratio) << test.doppler;
            // The pitch multiplies the limited ratio: a factor of 5 gives 0.9 * 3 = 2.7, not 4.5.
            EXPECT_FLOAT_EQ(FrequencyRatio(voice), 0.9f * test.ratio) << test.doppler;
        }
    }

    TEST_F(SAL_XAudio2_VoiceTest, ConeVoicesArePlacedWhateverTheirDirection)
    {
        // A zero vector has no direction to normalise and the others are not of unit length; none
        // of them may stop the voice.
        const Vector4 directions[] = {{0, 0, 0, 0}, {0, -1, -1, 0}, {1, 2, -3, 0}};
        for (SAL_VoiceKind kind : {SAL_VOICE_3D_CONE, SAL_VOICE_3D_WIDE_CONE})
        {
            RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data(), kind);
            voice->SetLooping(true);
            voice->SetCone(0.5f, 1.0f);
            voice->Play();
            for (const Vector4& direction : directions)
            {
                voice->Set3D({0, 0, 10, 1}, direction, {});
                rig.Step();
            }
            EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        }
        EXPECT_GT(PeakOf(Left()), 0.0f);
    }

    TEST_F(SAL_XAudio2_VoiceTest, ResettingTheQueueStopsAndRestartsTheSampleCount)
    {
        RefHolder<SAL_Voice> voice = Voice(3, 4800);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        voice->Play();
        rig.Step(12);
        EXPECT_GT(voice->GetSampleOffset(), 0);
        voice->ResetQueue();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        EXPECT_EQ(voice->GetFreeBufferCount(), 3u);
        EXPECT_EQ(voice->GetSampleOffset(), 0);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), -1, false));
        voice->Play();
        rig.Step(3);
        EXPECT_GT(voice->GetSampleOffset(), 0);
        // Before the reset 12 steps had brought 5760 frames. A count that carried on would exceed
        // 3 * 480 = 1440 here.
        EXPECT_LE(voice->GetSampleOffset(), 3 * static_cast<std::int32_t>(XAudio2Rig::kFramesPerStep));
    }

    TEST_F(SAL_XAudio2_VoiceTest, ARewoundOneBufferVoiceKeepsItsBufferAndPlaysItAgain)
    {
        // The platform reports the end of a flushed buffer only at its next
        // pass, after the voice has queued the same buffer again.
        RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data());
        voice->Play();
        rig.Step(2);
        voice->Rewind();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        // This pass delivers the late report; it must not be taken for the end of the newly queued
        // buffer, or the count below would be 0.
        rig.Step();
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
        EXPECT_FALSE(voice->HasFreeBuffer());

        rig.capture->Clear();
        voice->Play();
        rig.Step(3);
        // Exactly 1440 frames show a start from the beginning: going on after the first two steps
        // would give 960 + 1440 = 2400.
        EXPECT_EQ(voice->GetSampleOffset(), 3 * static_cast<std::int32_t>(XAudio2Rig::kFramesPerStep));
        EXPECT_GT(PeakOf(Left()), 0.2f);

        voice->SetSampleOffset(2400);
        EXPECT_EQ(voice->GetSampleOffset(), 2400);
        rig.Step();
        rig.capture->Clear();
        voice->Play();
        // 2400 frames are left: five quanta, the last in silence.
        rig.Step(6);
        const std::vector<float> left = Left();
        // Six steps capture 2880 frames: the first 2400 carry the rest of the tone, the last 480
        // must be silent.
        EXPECT_GT(PeakOf(std::vector<float>(left.begin(), left.begin() + 2400)), 0.2f);
        EXPECT_EQ(PeakOf(std::vector<float>(left.begin() + 2400, left.end())), 0.0f);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
    }

    TEST_F(SAL_XAudio2_VoiceTest, AnOffsetAtOrPastTheBuffersEndPlaysNothing)
    {
        for (const bool looping : {false, true})
        {
            // 4800 is the smallest offset with nothing left to play, as the frames run from 0 to
            // 4799. Even a looping voice must not wrap round to the start, and its buffer leaves
            // the queue.
            for (const std::uint32_t offset : {4800u, 100000u})
            {
                RefHolder<SAL_Voice> voice = Voice(1, 4800, tone.data());
                voice->SetLooping(looping);
                voice->SetSampleOffset(offset);
                rig.capture->Clear();
                voice->Play();
                rig.Step(3);
                EXPECT_EQ(PeakOf(Left()), 0.0f) << looping << " " << offset;
                EXPECT_EQ(voice->GetQueuedBufferCount(), 0u) << looping << " " << offset;
            }
        }
    }
}
