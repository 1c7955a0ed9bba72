/*
 * Drives the game's sound manager from a written sound table through effects, looping voices,
 * music and volumes, up to the mixed output. Three kinds of time run apart: Frame moves the
 * manager's own time on, the gate lets the mixer thread take its steps, and the clock is advanced
 * by hand. A test therefore moves just the one its rule depends on. The usual order is to write
 * the table, load it, make requests, wait until a sound is prepared, then step the gate before
 * looking at its state.
 */
#include "game/app/GameSoundManager.h"
#include "support/GameSoundTest.h"
#include "support/SoundTableWriter.h"

#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace
{
    using TableElement = SoundTableWriter::Element;

    constexpr std::int32_t kShotId = 6;
    constexpr std::int32_t kPairId = 5;
    constexpr std::int32_t kLoopId = 9;

    // Distances are written in tenths of the units the manager works in: the fixed minDist of 10
    // loads as 1, a maxDist of 500 as 50 and one of 300 as 30.
    TableElement SoundRecord(std::int32_t id, const char* file, float maxDist, float volume)
    {
        return {"SOUND", {{"ID", id}, {"filename", std::string(file)}, {"minDist", 10.0f}, {"maxDist", maxDist},
                          {"volume", volume}}};
    }

    class GameSoundManagerTest : public GameSoundTest
    {
    protected:
        void SetUp() override
        {
            GameSoundTest::SetUp();
            // The tones are short so that a test can step to their end quickly.
            PutTone("Sounds/shot.wav", 0.05);
            PutTone("Sounds/a.wav", 0.05);
            PutTone("Sounds/b.wav", 0.05);
            PutTone("Sounds/loop.wav", 0.2);
            PutTone("Music/one.wav", 0.1);
            PutTone("Music/two.wav", 0.1);
            PutTone("Music/three.wav", 0.1);
        }

        // Effects 6 (one file, 50 units), 5 (two files) and 9 (a loop),
        // music 1 and 2 (two tracks), lector 3, and engine package 0 written
        // samples first.
        void WriteTable()
        {
            // The UNKNOWN record shows that an element of another kind is passed over: no sound is
            // found under its ID 4.
            ASSERT_TRUE(SoundTableWriter::Write(
                "Parameters/sounds.bml",
                {
                    {"ENGINE_SAMPLES", {{"ID_PACKAGE", 0}, {"ID_CHANNEL", 1}, {"ID", 1}, {"filename", std::string("Sounds/loop.wav")},
                                        {"vol", 1.0f}, {"START_RPM", 0}, {"END_RPM", 100}, {"AUTO_PITCH_REF", 50},
                                        {"AUTO_PITCH_REF_OFF", 0}}},
                    {"ENGINE_CHANNELS", {{"ID_PACKAGE", 0}, {"ID", 1}, {"FIRST_VOLUME_CTR_POINT", 1.0f},
                                         {"SECOND_VOLUME_CTR_POINT", 1.0f}}},
                    {"ENGINE_PACKAGE", {{"ID", 0}, {"MAX_RPM", 100}}},
                    {"SETTINGS", {{"VelocityMultiplier", 2.0f}}},
                    SoundRecord(kShotId, "Sounds/shot.wav", 500.0f, 0.5f),
                    SoundRecord(kPairId, "Sounds/a.wav", 500.0f, 1.0f),
                    SoundRecord(kPairId, "Sounds/b.wav", 500.0f, 1.0f),
                    SoundRecord(kLoopId, "Sounds/loop.wav", 300.0f, 0.5f),
                    {"MUSIC", {{"ID", 1}, {"filename", std::string("Music/one.wav")}}},
                    {"MUSIC", {{"ID", 2}, {"filename", std::string("Music/two.wav")}}},
                    {"MUSIC", {{"ID", 2}, {"filename", std::string("Music/three.wav")}}},
                    {"LECTOR", {{"ID", 3}, {"filename", std::string("Sounds/a.wav")}}},
                    {"UNKNOWN", {{"ID", 4}}},
                }));
        }

        // Hands the listener's present place to the manager along with the time step, so a change
        // to the listener field counts from the next Frame on.
        void Frame(float dt) { sounds.UpdateListener(dt, listener, {0, 0, 1, 0}, {0, 1, 0, 0}, {}); }

        RuntimeRandom random;
        // Declared after random, which its constructor takes: members are built in the order of
        // their declaration.
        GameSoundManager sounds{manager, GetResourceManager(), clock, random};
        Vector4 listener{0, 0, 0, 1};
    };

    // The mix written to a WAV file of 16-bit stereo frames, a block a step.
    class GameSoundWavFileTest : public GameSoundManagerTest
    {
    protected:
        // Sends the mix to a file in the test's own folder, where the samples can be read back
        // once the manager has stopped.
        SoundOutputChoice Output() const override
        {
            SoundOutputChoice output;
            output.kind = SoundOutputKind::WavFile;
            output.wavPath.AssignCString(folder.PathOf("mix.wav").c_str());
            return output;
        }

        // The file's samples above a tenth of full scale, and the index of
        // the first of them.
        std::size_t LoudSamples(std::size_t& first) const
        {
            const std::string file = folder.ReadText("mix.wav");
            // A plain PCM WAV file has 44 bytes of header before its first sample.
            constexpr std::size_t kHeaderBytes = 44;
            std::size_t loud = 0;
            first = SIZE_MAX;
            // Asking for at + 1 keeps a lone last byte from being read as half a sample.
            for (std::size_t at = kHeaderBytes; at + 1 < file.size(); at += 2)
            {
                // Samples are stored low byte first: 0x34, 0x12 gives 0x1234. The bytes become
                // unsigned before they are joined, since a negative char would be sign-extended
                // and overwrite the high byte.
                const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(file[at]) |
                                                              (static_cast<std::uint8_t>(file[at + 1]) << 8));
                if (sample > 3276 || sample < -3276)
                {
                    // The index counts the samples of both channels: the bytes at 48 are sample
                    // (48 - 44) / 2 = 2, the left one of the second frame. With nothing loud,
                    // first stays SIZE_MAX.
                    first = std::min(first, (at - kHeaderBytes) / 2);
                    ++loud;
                }
            }
            return loud;
        }
    };
}

TEST_F(GameSoundManagerTest, TheTableLoadsWhereverItsEnginePartsStand)
{
    WriteTable();
    sounds.LoadSounds();
    ASSERT_TRUE(sounds.IsLoaded());
    EXPECT_FLOAT_EQ(sounds.GetVelocityMultiplier(), 2.0f);
    const SoundEntry* shot = sounds.FindSound(kShotId);
    ASSERT_NE(shot, nullptr);
    EXPECT_STREQ(shot->filename.CStr(), "Sounds/shot.wav");
    EXPECT_FLOAT_EQ(shot->minDist, 1.0f);
    EXPECT_FLOAT_EQ(shot->maxDist, 50.0f);
    EXPECT_FLOAT_EQ(shot->volume, 0.5f);
    std::set<std::string> picked;
    // One ID with two records picks a file at each lookup. If both are equally likely, twenty
    // lookups miss one of them about once in 524,288 runs.
    for (int draw = 0; draw < 20; ++draw)
        picked.insert(sounds.FindSound(kPairId)->filename.CStr());
    EXPECT_EQ(picked, (std::set<std::string>{"Sounds/a.wav", "Sounds/b.wav"}));
    EXPECT_EQ(sounds.FindSound(4), nullptr);

    // Package 0 runs its loop from the load on.
    const EngineSoundMixer::Package* package = sounds.GetEngineMixer()->FindPackage(0);
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->channels.size(), 1u);
    ASSERT_EQ(package->channels[0].samples.size(), 1u);
    EXPECT_TRUE(package->channels[0].samples[0].sound);
    EXPECT_EQ(sounds.GetEngineMixer()->GetPackageId(), 0);
}

// Goes through each kind of request with no table written. None may create a sound, and the loop's
// handle keeps slot -1, the mark of having no voice.
TEST_F(GameSoundManagerTest, WithoutATableEveryRequestIsSilent)
{
    sounds.LoadSounds();
    EXPECT_FALSE(sounds.IsLoaded());
    sounds.PlaySound(kShotId);
    sounds.PlaySoundAt({1, 0, 0, 1}, {0, 0, 1, 0}, kShotId);
    sounds.PlayMusic(1, 0.0f);
    sounds.PlayLector(3);
    LoopSoundHandle handle;
    sounds.UpdateLoopSound(handle, {}, {}, {}, kLoopId, true, 1.0f);
    Frame(0.1f);
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);
    EXPECT_FALSE(sounds.GetMusic());
    EXPECT_EQ(handle.slot, -1);
    EXPECT_FALSE(sounds.IsMusicPlaying());
}

TEST_F(GameSoundManagerTest, ARepeatWithinATenthOfASecondIsDropped)
{
    WriteTable();
    sounds.LoadSounds();
    sounds.PlaySound(kShotId);
    Frame(0.05f);
    // 0.05 s after the first, so dropped. The window is measured in the time given to Frame; the
    // clock is not touched here.
    sounds.PlaySound(kShotId);
    EXPECT_EQ(sounds.GetOneShotCount(), 1u);
    // Another ID is no repeat; then the first is one no more.
    sounds.PlaySound(kPairId);
    // Still 0.05 s after the first shot, yet it plays: a repeat is judged against the last ID
    // played, and the pair came between.
    sounds.PlaySound(kShotId);
    EXPECT_EQ(sounds.GetOneShotCount(), 3u);
    // Exactly 0.1 s after the last shot is enough for it to play again. No instance has finished
    // by then, so each accepted request adds one to the count.
    Frame(0.1f);
    sounds.PlaySound(kShotId);
    EXPECT_EQ(sounds.GetOneShotCount(), 4u);
    EXPECT_FLOAT_EQ(sounds.GetOneShot(0)->GetVolume(), 0.5f);
}

TEST_F(GameSoundManagerTest, PlacedSoundsPlayUpToTheirMaximumDistance)
{
    WriteTable();
    sounds.LoadSounds();
    listener = {10, 0, 0, 1};
    // With the listener at x = 10, the first sound is 50.5 units away and out of range, the second
    // exactly 50 and still in. Measured from the origin, the second would be about 51 away and
    // refused, so the test also shows that the listener's place counts.
    Frame(1.0f);
    sounds.PlaySoundAt({10, 0, 50.5f, 1}, {0, 0, 1, 0}, kShotId);
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);
    // Moves past the repeat window, so that the second request is judged by its distance alone.
    Frame(1.0f);
    sounds.PlaySoundAt({10, 0, 50, 1}, {0, 0, 1, 0}, kShotId);
    ASSERT_EQ(sounds.GetOneShotCount(), 1u);
    const Sound& shot = *sounds.GetOneShot(0);
    EXPECT_TRUE(shot.Is3D());
    ASSERT_TRUE(Prepared(&shot));
    gate.Step(2);
    Vector4 position;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    shot.GetParameters(&position, nullptr, nullptr, nullptr, nullptr, &minDistance, &maxDistance, nullptr, nullptr);
    EXPECT_FLOAT_EQ(position.z, 50.0f);
    EXPECT_FLOAT_EQ(minDistance, 1.0f);
    EXPECT_FLOAT_EQ(maxDistance, 50.0f);
}

TEST_F(GameSoundManagerTest, FinishedOneShotsPlayAgainAndGoTenSecondsAfterTheyEnd)
{
    WriteTable();
    sounds.LoadSounds();
    sounds.PlaySound(kShotId);
    ASSERT_EQ(sounds.GetOneShotCount(), 1u);
    const Sound* first = sounds.GetOneShot(0);
    ASSERT_TRUE(Prepared(first));
    // The clock does not follow the mixer's steps by itself, so the condition moves it on each
    // time it is asked.
    ASSERT_TRUE(StepUntil(gate, [&] {
        clock.counter += 20;
        return first->GetState() == Sound::kFinished;
    }, 500));

    Frame(1.0f);
    sounds.PlaySound(kShotId);
    ASSERT_EQ(sounds.GetOneShotCount(), 1u);
    // The same object plays again instead of a second instance being made.
    EXPECT_EQ(sounds.GetOneShot(0), first);
    // The replay must have left the finished state before the next wait, which could otherwise
    // take the first play's end for the second's.
    gate.Step(2);
    EXPECT_NE(first->GetState(), Sound::kFinished);
    ASSERT_TRUE(StepUntil(gate, [&] {
        clock.counter += 20;
        return first->GetState() == Sound::kFinished;
    }, 500));

    // Seen finished at the first frame, gone once more than 10 s passed.
    Frame(0.02f);
    // The ten seconds run on the clock, not on the 0.02 s frames. At exactly ten the sound is
    // still held; one count more and the next frame lets it go.
    clock.AdvanceSeconds(10);
    Frame(0.02f);
    EXPECT_EQ(sounds.GetOneShotCount(), 1u);
    clock.counter += 1;
    Frame(0.02f);
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);
}

TEST_F(GameSoundManagerTest, AtMostSeventeenInstancesOfAFileAreHeld)
{
    WriteTable();
    sounds.LoadSounds();
    for (int shot = 0; shot < 20; ++shot)
    {
        sounds.PlaySound(kShotId);
        // Steps over the repeat window, so each of the twenty requests is a valid one. The gate is
        // never stepped, so no instance finishes and can be played again, and the count stops at
        // 17.
        Frame(0.1f);
    }
    EXPECT_EQ(sounds.GetOneShotCount(), 17u);
}

TEST_F(GameSoundManagerTest, EffectsVolumeZeroSilencesAndItsReturnRescalesTheVoices)
{
    WriteTable();
    sounds.LoadSounds();
    LoopSoundHandle handle;
    sounds.UpdateLoopSound(handle, {0, 0, 10, 1}, {0, 0, 1, 0}, {1, 0, 0, 0}, kLoopId, true, 0.5f);
    ASSERT_EQ(handle.slot, 0);
    EXPECT_EQ(handle.soundId, kLoopId);
    Sound* voice = sounds.GetVoice(0);
    ASSERT_NE(voice, nullptr);
    // The table's 0.5 times the call's 0.5, at an effects volume of 1.
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.25f);

    // Volume zero mutes a running loop but does not stop it: the voice keeps slot 0 and its
    // handle. New effects and voices are refused meanwhile.
    sounds.SetEffectsVolume(0.0f);
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.0f);
    sounds.PlaySound(kShotId);
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);
    EXPECT_EQ(sounds.StartVoice({}, {}, {}, kLoopId, true, 1.0f), -1);

    // The base volume returns; the call's factor only with the next update.
    sounds.SetEffectsVolume(0.6f);
    // 0.5 from the table times 0.6; the update below brings the call's 0.5 back in and gives 0.15.
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.3f);
    sounds.UpdateLoopSound(handle, {0, 0, 20, 1}, {0, 0, 1, 0}, {}, kLoopId, true, 0.5f);
    EXPECT_EQ(handle.slot, 0);
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.15f);
    // Volumes above 1 are held at 1.
    sounds.SetEffectsVolume(2.0f);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 1.0f);

    // Ducking scales both volumes, effects from 1 to 0.5 and music from its starting 0.8 to 0.4,
    // and the values from before come back on restoring.
    sounds.DuckVolumes(0.5f);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.4f);
    sounds.RestoreVolumes();
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.8f);
}

TEST_F(GameSoundManagerTest, VoicesOutOfRangeStopAndStartAgainBackInRange)
{
    WriteTable();
    sounds.LoadSounds();
    Frame(0.02f);
    LoopSoundHandle handle;
    sounds.UpdateLoopSound(handle, {0, 0, 10, 1}, {0, 0, 1, 0}, {1, 2, 3, 0}, kLoopId, true, 1.0f);
    ASSERT_EQ(handle.slot, 0);
    Sound* voice = sounds.GetVoice(0);
    ASSERT_TRUE(Prepared(voice));
    gate.Step(2);
    Vector4 velocity;
    voice->GetParameters(nullptr, nullptr, &velocity, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The velocity given, 2, times the table's VelocityMultiplier of 2.
    EXPECT_FLOAT_EQ(velocity.y, 4.0f);

    // The loop's range is 30 units, 300 in the table. At 31 its voice stops and the handle goes
    // back to -1; at exactly 30 it plays.
    sounds.UpdateLoopSound(handle, {0, 0, 31, 1}, {0, 0, 1, 0}, {}, kLoopId, true, 1.0f);
    EXPECT_EQ(handle.slot, -1);
    EXPECT_EQ(sounds.GetVoice(0), nullptr);
    // Back in range: a voice again, in the free slot.
    sounds.UpdateLoopSound(handle, {0, 0, 30, 1}, {0, 0, 1, 0}, {}, kLoopId, true, 1.0f);
    EXPECT_EQ(handle.slot, 0);
    LoopSoundHandle other;
    // Slot 0 is taken again, so a second handle gets the next one.
    sounds.UpdateLoopSound(other, {}, {}, {}, kLoopId, true, 1.0f);
    EXPECT_EQ(other.slot, 1);
    sounds.StopVoice(handle);
    EXPECT_EQ(handle.slot, -1);
    EXPECT_EQ(sounds.GetVoice(0), nullptr);
    // An ID of 0 or less starts nothing.
    sounds.UpdateLoopSound(handle, {}, {}, {}, 0, true, 1.0f);
    EXPECT_EQ(handle.slot, -1);
}

TEST_F(GameSoundManagerTest, MusicFadesOutBeforeTheNextTrack)
{
    WriteTable();
    sounds.LoadSounds();
    sounds.PlayMusic(1, 1.0f);
    // Holding a reference keeps the first track's object alive after the manager has let it go, so
    // its address cannot turn up again as the second's.
    const RefHolder<Sound> first = sounds.GetMusic();
    ASSERT_TRUE(first);
    // Music plays at 0.3 of the music volume: 0.8 * 0.3 = 0.24.
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.24f);
    EXPECT_EQ(sounds.GetCurrentMusicId(), 1);

    // The request waits while the old track fades over 1 s: 0.24 * 0.75 = 0.18 after 0.25 s, 0.24
    // * 0.25 = 0.06 after 0.75 s, and the new track at full volume once the second is over.
    sounds.PlayMusic(2, 1.0f);
    EXPECT_EQ(sounds.GetMusic().Get(), first.Get());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.18f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.06f);
    Frame(0.25f);
    const RefHolder<Sound> second = sounds.GetMusic();
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_FLOAT_EQ(second->GetVolume(), 0.24f);
    EXPECT_EQ(sounds.GetCurrentMusicId(), 2);
    const std::string track = second->GetName();
    EXPECT_TRUE(track == "Music/two.wav" || track == "Music/three.wav") << track;

    // A music ID without a track keeps the music as it is.
    sounds.PlayMusic(8, 0.0f);
    EXPECT_FALSE(sounds.GetMusic());
    EXPECT_EQ(sounds.GetCurrentMusicId(), 2);
}

TEST_F(GameSoundManagerTest, LowMusicVolumesPauseWithinAHysteresisBand)
{
    WriteTable();
    sounds.LoadSounds();
    sounds.PlayMusic(1, 0.0f);
    const RefHolder<Sound> music = sounds.GetMusic();
    ASSERT_TRUE(Prepared(music.Get()));
    gate.Step(2);
    ASSERT_EQ(music->GetState(), Sound::kPlaying);

    sounds.SetMusicVolume(0.04f);
    gate.Step(2);
    EXPECT_EQ(music->GetState(), Sound::kPaused);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.04f * 0.3f);
    // 0.08 lies inside the band: above the volume that paused the track but too low to resume it,
    // so small changes around the limit do not switch it on and off.
    sounds.SetMusicVolume(0.08f);
    gate.Step(2);
    EXPECT_EQ(music->GetState(), Sound::kPaused);
    sounds.SetMusicVolume(0.2f);
    gate.Step(2);
    EXPECT_EQ(music->GetState(), Sound::kPlaying);
}

TEST_F(GameSoundManagerTest, AnEndedTrackLeavesSilenceUntilTheGameAsksAgain)
{
    WriteTable();
    sounds.LoadSounds();
    sounds.PlayMusic(1, 0.0f);
    const Sound* music = sounds.GetMusic().Get();
    ASSERT_TRUE(Prepared(music));
    EXPECT_TRUE(sounds.IsMusicPlaying());
    ASSERT_TRUE(StepUntil(gate, [&] {
        clock.counter += 20;
        return music->GetState() == Sound::kFinished;
    }, 500));
    // The frame drops the ended track but leaves its ID standing.
    Frame(0.02f);
    EXPECT_FALSE(sounds.GetMusic());
    EXPECT_EQ(sounds.GetCurrentMusicId(), 1);
    // This query also clears the ID of a track that has ended, so the ID has to be checked both
    // before and after it.
    EXPECT_FALSE(sounds.IsMusicPlaying());
    EXPECT_EQ(sounds.GetCurrentMusicId(), 0);
}

TEST_F(GameSoundWavFileTest, AnEffectReachesTheMixedOutput)
{
    WriteTable();
    sounds.LoadSounds();
    // Four steps of silence go into the file first, which gives the effect an earliest position to
    // be checked against.
    gate.Step(4);
    sounds.PlaySound(kShotId);
    ASSERT_EQ(sounds.GetOneShotCount(), 1u);
    const Sound* shot = sounds.GetOneShot(0);
    ASSERT_TRUE(Prepared(shot));
    ASSERT_TRUE(StepUntil(gate, [&] { return shot->GetState() == Sound::kFinished; }, 50));
    // The gate opens before the manager stops, so the mixer thread is not held at it; the file is
    // read after the stop, when no more is written to it.
    gate.Open();
    manager.Stop();
    // Silence until the effect's steps, then its tone for more than 10 ms.
    std::size_t first = 0;
    // 441 frames are 10 ms at 44,100 Hz, doubled for the two channels. The position below is
    // doubled for the same reason.
    EXPECT_GT(LoudSamples(first), std::size_t{2 * 441});
    EXPECT_GE(first, std::size_t{2 * 4 * SoundOutputChoice::kDefaultFramesPerStep});
}
