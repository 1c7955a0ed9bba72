/*
 * Reads the properties of the OpenAL source behind a voice after calls on that voice, to check
 * that settings, queue changes and playback reach OpenAL in the right form. The fixture creates a
 * rig whose device makes the voices, and the helpers fetch the source name from a voice and query
 * it directly. Sound advances through the rig's Step, so a test decides when queued frames are
 * played and when the limiter acts. The queue tests compare the voice's own lists of queued and
 * free buffers with what the source reports.
 */
#include "sound/BackendOpenAL/OpenALApi.h"

#include "sound/BackendOpenAL/SAL_OAL_Voice.h"
#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
    // Voices are held by locals of the test bodies, so they are released before the rig, a member
    // of the fixture, is destroyed.
    class SAL_OAL_VoiceTest : public ::testing::Test
    {
    protected:
        // The fatal assertion keeps the test body from running without a device, which the helpers
        // use unchecked.
        void SetUp() override { ASSERT_TRUE(rig.Create()); }

        // Passes no sample data, so the buffers start out free and the source has nothing queued
        // until a test submits something. The voices land in group 0.
        RefHolder<SAL_Voice> MakeVoice(SAL_VoiceKind kind, std::uint32_t bufferCount = 2,
                                       std::uint32_t framesPerBuffer = kFrames)
        {
            return rig.device->CreateVoice(0, 0, kind, SAL_FORMAT_SIGNED_MONO16, LoopbackRig::kRate, bufferCount,
                                           framesPerBuffer, nullptr);
        }

        static ALuint SourceOf(const RefHolder<SAL_Voice>& voice)
        {
            // The cast is unchecked and holds only because the rig's device makes OpenAL voices.
            return static_cast<SAL_OAL_Voice&>(*voice).GetSourceName();
        }

        static float SourceFloat(const RefHolder<SAL_Voice>& voice, ALenum property)
        {
            // OpenAL leaves the value alone when a query fails, so -1 stays and matches none of
            // the expected results. SourceInt starts from -1 for the same reason.
            ALfloat value = -1.0f;
            alGetSourcef(SourceOf(voice), property, &value);
            return value;
        }

        static ALint SourceInt(const RefHolder<SAL_Voice>& voice, ALenum property)
        {
            ALint value = -1;
            alGetSourcei(SourceOf(voice), property, &value);
            return value;
        }

        static void ExpectPosition(const RefHolder<SAL_Voice>& voice, float x, float y, float z)
        {
            ALfloat position[3] = {};
            alGetSourcefv(SourceOf(voice), AL_POSITION, position);
            EXPECT_FLOAT_EQ(position[0], x);
            EXPECT_FLOAT_EQ(position[1], y);
            EXPECT_FLOAT_EQ(position[2], z);
        }

        static constexpr std::uint32_t kFrames = 300;
        const std::vector<std::int16_t> tone = MakeTone(440.0, LoopbackRig::kRate, kFrames, 0.5);
        LoopbackRig rig;
    };

    TEST_F(SAL_OAL_VoiceTest, PlainVoicesFollowTheListenerAndOthersStandInTheWorldWithoutRolloff)
    {
        struct Case
        {
            SAL_VoiceKind kind;
            ALint relative;
            float reference;
            float maximum;
        };
        // A relative source has its position measured from the listener, so only the plain voice
        // moves along with it. In each row the maximum distance is one above the reference, as
        // 0.05 and 1.05. The rolloff factor of 0 checked below means that distance does not lower
        // the level.
        const Case cases[] = {
            {SAL_VOICE_PLAIN, AL_TRUE, 0.05f, 1.05f},
            {SAL_VOICE_3D, AL_FALSE, 2048.0f, 2049.0f},
            {SAL_VOICE_3D_CONE, AL_FALSE, 2048.0f, 2049.0f},
            {SAL_VOICE_3D_WIDE_CONE, AL_FALSE, 2048.0f, 2049.0f},
        };
        for (const Case& c : cases)
        {
            RefHolder<SAL_Voice> voice = MakeVoice(c.kind);
            ASSERT_TRUE(voice) << c.kind;
            EXPECT_EQ(SourceInt(voice, AL_SOURCE_RELATIVE), c.relative) << c.kind;
            EXPECT_FLOAT_EQ(SourceFloat(voice, AL_REFERENCE_DISTANCE), c.reference) << c.kind;
            EXPECT_FLOAT_EQ(SourceFloat(voice, AL_MAX_DISTANCE), c.maximum) << c.kind;
            EXPECT_EQ(SourceFloat(voice, AL_ROLLOFF_FACTOR), 0.0f) << c.kind;
        }
    }

    TEST_F(SAL_OAL_VoiceTest, PanMovesOnlyPlainVoicesAlongX)
    {
        const Vector4 position{1, 2, 3, 1};
        const Vector4 still;
        RefHolder<SAL_Voice> plain = MakeVoice(SAL_VOICE_PLAIN);
        plain->SetPan(0.5f);
        ExpectPosition(plain, 0.5f, 0, 0);
        // Placing a plain voice keeps its pan, which is added to x: 1 + 0.5 = 1.5. y and z pass
        // through unchanged.
        plain->Set3D(position, Vector4{1, 0, 0, 0}, still);
        ExpectPosition(plain, 1.5f, 2, 3);

        RefHolder<SAL_Voice> cone = MakeVoice(SAL_VOICE_3D_CONE);
        cone->Set3D(position, Vector4{0, 0, 1, 0}, Vector4{4, 5, 6, 0});
        // The pan comes after the placement, so a cone voice that wrongly took it would show x =
        // 1.5 instead of 1.
        cone->SetPan(0.5f);
        ExpectPosition(cone, 1, 2, 3);
        ALfloat direction[3] = {};
        alGetSourcefv(SourceOf(cone), AL_DIRECTION, direction);
        // One non-zero component is enough to show that the vector was handed over, and that
        // direction and velocity were not swapped.
        EXPECT_EQ(direction[2], 1.0f);
        ALfloat velocity[3] = {};
        alGetSourcefv(SourceOf(cone), AL_VELOCITY, velocity);
        EXPECT_EQ(velocity[0], 4.0f);
    }

    TEST_F(SAL_OAL_VoiceTest, ConeAnglesReachOpenALInDegrees)
    {
        RefHolder<SAL_Voice> cone = MakeVoice(SAL_VOICE_3D_CONE);
        // A new cone voice starts with a full circle, so it sounds equally loud in all directions
        // until SetCone narrows it.
        EXPECT_NEAR(SourceFloat(cone, AL_CONE_INNER_ANGLE), 360.0f, 0.001f);
        // SetCone takes radians while OpenAL wants degrees: pi / 2 becomes 90 and pi becomes 180.
        // The tolerance covers the rounding of that conversion.
        cone->SetCone(std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>);
        EXPECT_NEAR(SourceFloat(cone, AL_CONE_INNER_ANGLE), 90.0f, 0.001f);
        EXPECT_NEAR(SourceFloat(cone, AL_CONE_OUTER_ANGLE), 180.0f, 0.001f);

        RefHolder<SAL_Voice> plain3D = MakeVoice(SAL_VOICE_3D);
        // Without a cone kind the call is ignored. Had it gone through, the inner angle would read
        // about 28.6 degrees.
        plain3D->SetCone(0.5f, 1.0f);
        EXPECT_EQ(SourceFloat(plain3D, AL_CONE_INNER_ANGLE), 360.0f);
    }

    TEST_F(SAL_OAL_VoiceTest, VolumePitchAndLoopingReachTheSource)
    {
        RefHolder<SAL_Voice> voice = MakeVoice(SAL_VOICE_3D);
        // The gain is held to at most 1, so a volume of 2 gives 1, while 0.3 passes as it is.
        voice->SetVolume(2.0f);
        EXPECT_EQ(SourceFloat(voice, AL_GAIN), 1.0f);
        voice->SetVolume(0.3f);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 0.3f);
        voice->SetPitch(1.5f);
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_PITCH), 1.5f);
        voice->SetLooping(true);
        EXPECT_EQ(SourceInt(voice, AL_LOOPING), AL_TRUE);
        EXPECT_TRUE(voice->IsLooping());
    }

    TEST_F(SAL_OAL_VoiceTest, NewSourceTakesTheVolumeOfItsLimiterGroup)
    {
        // These settings let the limiter pull the group's gain below 1 within the ten steps. The
        // assertion on the gain guards this, since with a gain of 1 the comparisons below would
        // also pass for a source that ignored its group.
        rig.device->SetLimiter(0.01f, 0.0f, 10.0f, 0.0f);
        RefHolder<SAL_Voice> loud = rig.device->CreateVoice(4, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16,
                                                            LoopbackRig::kRate, 1, kFrames, tone.data());
        // Looping keeps the single buffer of 300 frames sounding while the limiter works.
        loud->SetLooping(true);
        loud->Play();
        rig.Step(10);
        const float gain = rig.device->GetGroupGain(4);
        ASSERT_LT(gain, 1.0f);
        EXPECT_FLOAT_EQ(SourceFloat(loud, AL_GAIN), gain);

        // No step runs between this creation and the query, so the gain must be applied as the
        // source is made and not by a later update. The group number has to match that of the loud
        // voice.
        RefHolder<SAL_Voice> joining = rig.device->CreateVoice(4, 0, SAL_VOICE_3D, SAL_FORMAT_SIGNED_MONO16,
                                                               LoopbackRig::kRate, 1, kFrames, nullptr);
        EXPECT_FLOAT_EQ(SourceFloat(joining, AL_GAIN), gain);
    }

    TEST_F(SAL_OAL_VoiceTest, BuffersGrowOnlyWhenAllowed)
    {
        RefHolder<SAL_Voice> voice = MakeVoice(SAL_VOICE_PLAIN, 0);
        EXPECT_EQ(voice->GetBufferCount(), 0u);
        EXPECT_FALSE(voice->HasFreeBuffer());
        // The last argument says whether the voice may add a buffer when none is free. With no
        // buffers at all, false is refused and true makes the first one.
        EXPECT_FALSE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        EXPECT_TRUE(voice->SubmitBuffer(tone.data(), 200, true));
        EXPECT_EQ(voice->GetBufferCount(), 1u);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
        // The count is that of the frames submitted, 200, not the buffer's capacity of 300. An
        // index past the end of the queue gives 0.
        EXPECT_EQ(voice->GetQueuedBufferFrames(0), 200u);
        EXPECT_EQ(voice->GetQueuedBufferFrames(1), 0u);
        EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 1);
    }

    TEST_F(SAL_OAL_VoiceTest, PlayedBuffersReturnToTheFreeListInTheOrderPlayed)
    {
        RefHolder<SAL_Voice> voice = MakeVoice(SAL_VOICE_PLAIN);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        // The two lengths, 300 and 100 frames, mark the buffers so that their order can be
        // recognised in the free list.
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), 100, false));
        EXPECT_FALSE(voice->HasFreeBuffer());
        EXPECT_EQ(voice->GetQueuedBufferCount(), 2u);
        voice->Play();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PLAYING);
        // The steps must cover all 400 queued frames, or the source would still be playing and
        // hold on to a buffer.
        rig.Step(2);

        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
        EXPECT_EQ(voice->GetFreeBufferCount(), 2u);
        // A freed buffer keeps the frame count of its last data, so the first one played reads 300
        // and the second 100. Past the end of the list the count is 0.
        EXPECT_EQ(voice->GetFreeBufferFrames(0), kFrames);
        EXPECT_EQ(voice->GetFreeBufferFrames(1), 100u);
        EXPECT_EQ(voice->GetFreeBufferFrames(2), 0u);
        EXPECT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
    }

    TEST_F(SAL_OAL_VoiceTest, PlaybackCallsMoveTheSourceThroughItsStates)
    {
        RefHolder<SAL_Voice> voice = MakeVoice(SAL_VOICE_PLAIN, 1, kFrames);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        // Queueing data does not start the source, so the state is still the initial one.
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_INITIAL);
        // The offset is set before Play, and nothing is rendered between Play and Pause, so it
        // still reads exactly 100 once paused.
        voice->SetSampleOffset(100);
        voice->Play();
        voice->Pause();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_PAUSED);
        EXPECT_EQ(voice->GetSampleOffset(), 100);
        // Rewinding returns to the initial state but keeps the buffer queued, so the next Play
        // needs no new submission.
        voice->Rewind();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_INITIAL);
        EXPECT_EQ(voice->GetQueuedBufferCount(), 1u);
        voice->Play();
        voice->Stop();
        EXPECT_EQ(voice->GetState(), SAL_VOICE_STATE_STOPPED);
    }

    TEST_F(SAL_OAL_VoiceTest, ResetQueueFreesEveryBufferAndDetachesThemFromTheSource)
    {
        RefHolder<SAL_Voice> voice = MakeVoice(SAL_VOICE_PLAIN);
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        ASSERT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        // The buffers were never played here, so the reset cannot rely on the source having
        // finished with them.
        voice->ResetQueue();
        EXPECT_EQ(voice->GetQueuedBufferCount(), 0u);
        EXPECT_EQ(voice->GetFreeBufferCount(), 2u);
        // The source's own count is checked besides the voice's lists, because OpenAL refuses new
        // data for a buffer that is still attached to a source.
        EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 0);
        // The freed buffers take new data at once.
        EXPECT_TRUE(voice->SubmitBuffer(tone.data(), SAL_Voice::kWholeBuffer, false));
        EXPECT_EQ(SourceInt(voice, AL_BUFFERS_QUEUED), 1);
    }

    TEST_F(SAL_OAL_VoiceTest, UnsignedEightBitMidpointsAreSilence)
    {
        // The samples are unsigned although the format's name says signed: 128 is the zero level
        // and 255 lies close to the top. Read as signed bytes, 128 would be -128, the loudest
        // negative value.
        const std::vector<std::uint8_t> midpoint(4410, 128);
        const std::vector<std::uint8_t> loud(4410, 255);
        RefHolder<SAL_Voice> quiet = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO8,
                                                             LoopbackRig::kRate, 1, 4410, midpoint.data());
        quiet->Play();
        rig.Step(5);
        // The silence is measured before the loud voice exists, so nothing else can add to the
        // peak.
        EXPECT_EQ(PeakOf(rig.capture->GetSamples()), 0.0f);
        RefHolder<SAL_Voice> full = rig.device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO8,
                                                            LoopbackRig::kRate, 1, 4410, loud.data());
        full->Play();
        rig.Step(5);
        // The limit is well below the level of the samples, about 0.99, which leaves room for
        // gains applied on the way to the output.
        EXPECT_GT(PeakOf(rig.capture->GetSamples()), 0.2f);
    }
}
