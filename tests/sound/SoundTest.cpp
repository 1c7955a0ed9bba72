/*
 * Drives single sounds through their life without a real sound thread or device. Calls such as
 * Play, Stop or SetVolume only leave requests, and Update, called here by the test, prepares the
 * sound, applies the requests and keeps the buffers of a fake voice filled. The tests then compare
 * the sound's state with what the voice recorded: the submitted buffer sizes, the transport calls
 * and the volumes. A sound has counted references for its users and a separate hold for the
 * thread, which keeps the object alive until LetGo.
 */
#include "sound/Sound.h"
#include "support/SoundFolderTest.h"
#include "support/TestSoundHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
    using Controls = std::vector<std::string>;

    // Sounds updated on the test's thread, which stands in for the sound
    // thread: every sound is handed to it, and let go of after the test.
    class SoundTest : public SoundFolderTest
    {
    protected:
        // Each listed sound gets the LetGo that matches its HandToThread, before the base fixture
        // is taken down.
        void TearDown() override
        {
            for (Sound* sound : listed)
                sound->LetGo();
            SoundFolderTest::TearDown();
        }

        // Hands the sound over and keeps a raw pointer for the later LetGo. The returned holder
        // adopts the reference from construction, so a test can drop its own reference while the
        // object lives on.
        RefHolder<Sound> Listed(Sound* sound)
        {
            sound->HandToThread();
            listed.push_back(sound);
            return RefHolder<Sound>::Adopt(sound);
        }

        // A 16-bit mono tone of the frames, written as a WAV file.
        RefHolder<Sound> FileSound(std::uint32_t frames, std::uint32_t group = 2, bool is3D = false)
        {
            // The frame count is part of the name, so sounds of different lengths get files of
            // their own.
            const std::string name = "tone" + std::to_string(frames) + ".wav";
            SoundFixtures::WavLayout layout;
            layout.channels = 1;
            Put(name, SoundFixtures::Wav(layout, SoundFixtures::SampleBytes(SoundFixtures::Tone(frames, 1, 44100))));
            return Listed(new Sound(String(name.c_str()), is3D, false, false, group, 0, false));
        }

        RefHolder<Sound> StreamSound(std::uint32_t rate = 44100)
        {
            return Listed(new Sound(rate, 2, SAL_FORMAT_SIGNED_MONO16, false, false, 2, 0));
        }

        // Updates until the sound is prepared; false when it never was.
        bool Prepare(Sound& sound)
        {
            for (int attempt = 0; attempt < 100000 && sound.GetState() == Sound::kNew; ++attempt)
            {
                if (!sound.Update(host, 0))
                    clock.Pause(0);
            }
            return sound.GetState() != Sound::kNew;
        }

        // A streamed or whole file sound, prepared and playing.
        RefHolder<Sound> Playing(std::uint32_t frames, bool is3D = false)
        {
            RefHolder<Sound> sound = FileSound(frames, 2, is3D);
            EXPECT_TRUE(Prepare(*sound));
            // Play only records the request; the update after it starts the voice.
            sound->Play(false);
            sound->Update(host, 0);
            EXPECT_EQ(sound->GetState(), Sound::kPlaying);
            return sound;
        }

        // The voice's transport calls since the last look.
        Controls NewControls(FakeVoice& voice)
        {
            Controls calls(voice.controls.begin() + static_cast<std::ptrdiff_t>(seenControls), voice.controls.end());
            seenControls = voice.controls.size();
            return calls;
        }

        TestSoundHost host;
        std::vector<Sound*> listed;
        std::size_t seenControls = 0;
    };

    float Length(const Vector4& v)
    {
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
}

TEST_F(SoundTest, RequestsAreKeptInTheirRangesAndReachTheAppliedValues)
{
    RefHolder<Sound> sound = FileSound(1000, 2, true);
    sound->SetVolume(1.5f);
    sound->SetPitch(0.0f);
    sound->SetPan(-3.0f);
    sound->SetDistances(-5.0f, 0.0f);
    // The volume getter shows the request at once, already limited to 1, whereas GetParameters
    // below reports values that change only in an update.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);

    float pitch = 0.0f;
    float pan = 0.0f;
    // Starting from -1 makes it visible whether the getter wrote a value at all.
    float minDistance = -1.0f;
    float maxDistance = -1.0f;
    sound->GetParameters(nullptr, nullptr, nullptr, nullptr, nullptr, &minDistance, &maxDistance, &pitch, &pan);
    // Nothing applied yet: the defaults.
    EXPECT_FLOAT_EQ(minDistance, 50.0f);
    EXPECT_FLOAT_EQ(maxDistance, 500.0f);
    EXPECT_FLOAT_EQ(pitch, 1.0f);

    ASSERT_TRUE(Prepare(*sound));
    // The update has applied the limited requests: pitch 0 is raised to 0.1, pan -3 to -1 and the
    // minimum distance -5 to 0, and the maximum distance is kept at 0.01 or more.
    sound->GetParameters(nullptr, nullptr, nullptr, nullptr, nullptr, &minDistance, &maxDistance, &pitch, &pan);
    EXPECT_FLOAT_EQ(minDistance, 0.0f);
    EXPECT_FLOAT_EQ(maxDistance, 0.01f);
    EXPECT_FLOAT_EQ(pitch, 0.1f);
    EXPECT_FLOAT_EQ(pan, -1.0f);

    // The velocity is kept to half the applied maximum distance.
    sound->SetDistances(0.0f, 500.0f);
    // Applied in a step of its own, so that 500 and no longer 0.01 is the applied maximum when the
    // velocity arrives.
    sound->Update(host, 0);
    sound->Set3D({1, 2, 3, 0}, {0, 1, 0, 0}, {0, 240, 320, 0}, 1.0f, 2.0f);
    sound->Update(host, 0);
    Vector4 position;
    Vector4 velocity;
    float inner = 0.0f;
    sound->GetParameters(&position, nullptr, &velocity, &inner, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(position.z, 3.0f);
    EXPECT_FLOAT_EQ(inner, 1.0f);
    // The velocity (0, 240, 320) has length 400 and is shortened to 500 / 2 = 250. Its direction
    // must stay, so y / z is still 240 / 320 = 0.75.
    EXPECT_NEAR(Length(velocity), 250.0f, 0.01f);
    EXPECT_NEAR(velocity.y / velocity.z, 0.75f, 1e-5f);
}

TEST_F(SoundTest, AFileUpToTheWholeSoundLimitIsHeldInOneBufferAndALongerOneStreams)
{
    struct Case
    {
        std::uint32_t group;
        std::uint32_t frames;
        std::uint32_t buffers;
        std::uint32_t firstBuffer;
    };
    // The limit depends on the group: 29408 frames for group 2 and 88224 for group 0. At the limit
    // one buffer holds the whole file. One frame more turns it into a stream of two buffers, whose
    // first submission is a full buffer of 14704 or 29408 frames.
    const Case cases[] = {
        {2, 29408, 1, 29408},
        {2, 29409, 2, 14704},
        {0, 88224, 1, 88224},
        {0, 88225, 2, 29408},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.frames);
        RefHolder<Sound> sound = FileSound(test.frames, test.group);
        ASSERT_TRUE(Prepare(*sound));
        FakeVoice* voice = host.Voice();
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->GetBufferCount(), test.buffers);
        ASSERT_EQ(voice->submitted.size(), 1u);
        EXPECT_EQ(voice->submitted[0], test.firstBuffer);
        // The length is in whole milliseconds, rounded down: 29408 frames give 666.
        EXPECT_EQ(sound->GetLength(), test.frames * 1000ull / 44100);
        // Only one of a stream's two buffers has been submitted at this point, so it still asks
        // for data, while a whole sound has everything it needs.
        EXPECT_EQ(sound->NeedsData(), test.buffers == 2);
        sound = nullptr;
        Sound* last = listed.back();
        // The sound is taken off the list before its LetGo, so TearDown does not let go of it a
        // second time.
        listed.pop_back();
        last->LetGo();
    }
}

TEST_F(SoundTest, AtMostSixSoundsBeginPreparingInAStep)
{
    RefHolder<Sound> sound = FileSound(100);
    // Beyond the last permitted counter the update returns false and leaves the sound new, so that
    // it can try again in a later step. A counter equal to the limit still allows preparing, as
    // the loop below shows.
    EXPECT_FALSE(sound->Update(host, Sound::kLastPreparingCounter + 1));
    EXPECT_EQ(sound->GetState(), Sound::kNew);
    bool prepared = false;
    for (int attempt = 0; attempt < 100000 && !prepared; ++attempt)
    {
        prepared = sound->Update(host, Sound::kLastPreparingCounter);
        clock.Pause(0);
    }
    EXPECT_TRUE(prepared);
    // A prepared sound rests in kStopped until something asks it to play.
    EXPECT_EQ(sound->GetState(), Sound::kStopped);
}

TEST_F(SoundTest, RequestsApplyOneAStepInTheirOrder)
{
    // Streamed: three buffers' worth.
    RefHolder<Sound> sound = FileSound(3 * 14704);
    ASSERT_TRUE(Prepare(*sound));
    FakeVoice& voice = *host.Voice();
    // Skips the calls made while preparing, so that the comparisons below see only the effect of
    // the requests.
    NewControls(voice);

    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    EXPECT_EQ(NewControls(voice), Controls({"Play"}));

    // A stop and a play before the thread saw either: rewind, then play.
    sound->Stop();
    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    EXPECT_EQ(NewControls(voice), Controls({"Stop", "Rewind", "ResetQueue", "Play"}));

    // A play after a stop was applied plays on from the rewound start.
    sound->Stop();
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kStopped);
    EXPECT_EQ(NewControls(voice), Controls({"Stop", "Rewind", "ResetQueue"}));

    // Pause and play both come before the update, and the later request decides, so the sound
    // plays.
    sound->Pause();
    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    sound->Pause();
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPaused);
    NewControls(voice);

    // A play position alone leaves the sound paused there; with a play it
    // plays from there one step later.
    sound->SetPlayPosition(500);
    sound->Play(false);
    sound->Update(host, 0);
    // The update spends itself on the move and ends paused. The play request is not lost but stays
    // pending for the next update.
    EXPECT_EQ(sound->GetState(), Sound::kPaused);
    EXPECT_EQ(NewControls(voice), Controls({"Stop", "Rewind", "ResetQueue", "Play", "Pause"}));
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    EXPECT_EQ(NewControls(voice), Controls({"Play"}));
    // 500 ms are 22050 frames, which leaves 22062 of the 44112. The first buffer after the move
    // takes 14704 of them and the last one gets the remaining 7358.
    EXPECT_EQ(voice.submitted.back(), 3u * 14704 - 22050 - 14704);
}

TEST_F(SoundTest, AWholeSoundMovesToAPlayPositionWithinItsLength)
{
    RefHolder<Sound> sound = FileSound(4410);
    ASSERT_TRUE(Prepare(*sound));
    FakeVoice& voice = *host.Voice();
    NewControls(voice);
    sound->SetPlayPosition(60000);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPaused);
    // A whole sound has its data in one buffer, so it moves by a sample offset, and the queue
    // reset seen with a streamed sound is absent.
    EXPECT_EQ(NewControls(voice), Controls({"Rewind", "SetSampleOffset", "Play", "Pause"}));
    // 4410 frames last 100 ms, so the request for 60000 ms is cut to the sound's end.
    EXPECT_EQ(sound->GetPosition(), 100u);
}

TEST_F(SoundTest, AFinishedSoundDropsTheReferenceOfItsReleaseOnFinishPlayOnce)
{
    RefHolder<Sound> sound = FileSound(1000);
    ASSERT_TRUE(Prepare(*sound));
    sound->Play(true);
    // Asked twice, the end still drops one reference.
    sound->Play(true);
    // One reference is the holder's and one was added by the first Play(true). The thread's hold
    // is not part of this count.
    EXPECT_EQ(sound->GetRefCount(), 2);
    sound->Update(host, 0);
    // The raw pointer stays usable after the holder is cleared, because the sound is still listed
    // and LetGo comes only in TearDown.
    Sound* raw = sound.Get();
    sound = nullptr;
    EXPECT_FALSE(raw->IsReleased());

    // The end is noticed by an update, not by the voice itself. That update drops the reference
    // taken by Play(true) and clears the flag, so a later end cannot drop it again.
    host.Voice()->PlayOut();
    raw->Update(host, 0);
    EXPECT_EQ(raw->GetState(), Sound::kFinished);
    EXPECT_FALSE(raw->IsReleaseOnFinish());
    EXPECT_TRUE(raw->IsReleased());
}

TEST_F(SoundTest, AFinishedSoundPlaysAgainFromItsStart)
{
    RefHolder<Sound> sound = Playing(3 * 14704);
    FakeVoice& voice = *host.Voice();
    voice.PlayOut();
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kFinished);
    // Finishing by playing to the end leaves the sound valid, unlike a failed preparation, which
    // reaches the same state.
    EXPECT_TRUE(sound->IsValid());
    // The stop path rewound the voice and queued the first buffer again.
    EXPECT_EQ(voice.GetQueuedBufferCount(), 1u);
    NewControls(voice);
    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    // No rewind appears here, since it was already done when the sound finished.
    EXPECT_EQ(NewControls(voice), Controls({"Play"}));
}

TEST_F(SoundTest, ASoundWithoutDecoderOrVoiceEndsFinishedAndInvalid)
{
    Put("notes.txt", Bytes(64, 'x'));
    struct Case
    {
        const char* what;
        RefHolder<Sound> sound;
        bool refuseVoices;
        const char* message;
    };
    // The sounds are built and listed before any case runs. Creating the voice happens only during
    // preparation, so refuseVoices can still be set for each case in the loop.
    Case cases[] = {
        {"unknown extension", Listed(new Sound(String("notes.txt"), false, false, false, 0, 0, false)), false,
         "[notes.txt] [Cannot create sampler]"},
        {"stream rate 0", StreamSound(0), false, "[<User stream>] [Cannot create sampler]"},
        {"device refuses", FileSound(500), true, "[tone500.wav] [Cannot create voice]"},
    };
    for (Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        host.device->refuseVoices = test.refuseVoices;
        testing::internal::CaptureStderr();
        // The result is stored and not asserted at once: a failed assertion would leave the test
        // before the captured error output is collected.
        const bool prepared = Prepare(*test.sound);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(prepared);
        EXPECT_EQ(test.sound->GetState(), Sound::kFinished);
        EXPECT_FALSE(test.sound->IsValid());
        // A search and not an exact comparison, as the output may hold more than the message. A
        // sound without a file is reported as <User stream>.
        EXPECT_NE(errors.find(test.message), std::string::npos) << errors;
    }
}

TEST_F(SoundTest, AStarvedUserStreamFinishesAndPlaysNewDataOnlyAfterPlay)
{
    RefHolder<Sound> sound = StreamSound();
    ASSERT_TRUE(Prepare(*sound));
    // A prepared stream that has not run short yet does not ask for data, even though nothing has
    // been written to it.
    EXPECT_FALSE(sound->NeedsData());
    const Bytes block = SoundFixtures::SampleBytes(SoundFixtures::Tone(2000, 1, 44100));
    ASSERT_TRUE(sound->WriteUserStream(block.data(), static_cast<std::uint32_t>(block.size())));
    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    FakeVoice& voice = *host.Voice();
    // The 2000 frames go out as one short buffer; the stream does not wait for more to fill it.
    EXPECT_EQ(voice.submitted, std::vector<std::uint32_t>({2000}));

    // Nothing more came: the voice plays out and the sound is over.
    voice.FinishBuffer();
    // With its only buffer played and nothing waiting, the stream now asks for data. It is not
    // over until the voice has played out, which the next update notices.
    sound->Update(host, 0);
    EXPECT_TRUE(sound->NeedsData());
    voice.PlayOut();
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kFinished);

    // New data waits in the stream until the sound plays again.
    ASSERT_TRUE(sound->WriteUserStream(block.data(), static_cast<std::uint32_t>(block.size())));
    // Two updates show that the data is really held back and not just submitted one step late.
    sound->Update(host, 0);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kFinished);
    EXPECT_EQ(voice.submitted.size(), 1u);
    sound->Play(false);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    EXPECT_EQ(voice.submitted, std::vector<std::uint32_t>({2000, 2000}));
    EXPECT_FALSE(sound->NeedsData());
}

TEST_F(SoundTest, AFileSoundTakesNoUserStreamData)
{
    RefHolder<Sound> sound = FileSound(100);
    // Prepared first, so that the refusal comes from the sound being a file and not from a decoder
    // that is still absent.
    ASSERT_TRUE(Prepare(*sound));
    const std::uint8_t bytes[4] = {};
    EXPECT_FALSE(sound->WriteUserStream(bytes, sizeof bytes));
    RefHolder<Sound> stream = StreamSound();
    // No decoder before the sound thread prepared the stream.
    EXPECT_FALSE(stream->WriteUserStream(bytes, sizeof bytes));
}

TEST_F(SoundTest, APositionedSoundBeyondItsMaximumDistanceKeepsPlayingSilently)
{
    RefHolder<Sound> sound = Playing(3 * 14704, true);
    FakeVoice& voice = *host.Voice();
    // The host supplies the gain for the distance, and 0 stands for a listener out of range.
    host.gain = 0.0f;
    // Freeing a buffer gives the updates work to do, so the test sees that a silent sound keeps
    // streaming its position forward and does not stop. It is also still placed in space.
    voice.FinishBuffer();
    sound->Update(host, 0);
    sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    ASSERT_FALSE(voice.handedVolumes.empty());
    EXPECT_FLOAT_EQ(voice.handedVolumes.back(), 0.0f);
    EXPECT_GT(voice.placements, 0);
}

TEST_F(SoundTest, PositionOfAStreamedSoundStaysWithinItsLengthWhileTheLastBufferPlays)
{
    // Two full buffers and 100 frames.
    RefHolder<Sound> sound = Playing(2 * 14704 + 100);
    FakeVoice& voice = *host.Voice();
    voice.FinishBuffer();
    sound->Update(host, 0);
    EXPECT_EQ(voice.submitted, std::vector<std::uint32_t>({14704, 14704, 100}));
    sound->Update(host, 0);
    // One finished buffer of 14704 frames is 333.4 ms, rounded down.
    EXPECT_EQ(sound->GetPosition(), 333u);
    // The data has ended: the free buffer stays free step after step.
    voice.FinishBuffer();
    // If every update counted the free buffer as played again, the position would grow by 333 ms a
    // step and soon pass the length of 669 ms.
    for (int step = 0; step < 10; ++step)
        sound->Update(host, 0);
    EXPECT_EQ(sound->GetState(), Sound::kPlaying);
    EXPECT_LE(sound->GetPosition(), sound->GetLength());
}
