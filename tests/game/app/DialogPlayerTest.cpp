/*
 * Drives the transmission player through its two forms: a text dialog, moved on by NextLine, and a
 * video dialog, which goes through opening, sliding in, playing and sliding out before it is idle
 * again. The fixture writes sounds and dialog texts into a data folder, loads both, and steps the
 * player with Draw and UpdateTween. The sound volumes are shared state: a video lowers them once
 * its opening is over, and the tests follow when they are given back.
 */
#include "game/app/DialogPlayer.h"
#include "game/app/GameSoundManager.h"
#include "game/interface/TranslationTable.h"

#include "support/DialogFileWriter.h"
#include "support/GameSoundTest.h"
#include "support/SoundTableWriter.h"

#include "tools/OgvEncoder.h"

#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace
{
    constexpr float kFrame = 0.02f;

    // A transmission player on the game's sounds over a data folder with
    // the start and end sounds, dialog 5 (three lines, the first with the
    // speaker's portrait quad 12) and dialog 6 with its portrait video.
    class DialogPlayerTest : public GameSoundTest
    {
    protected:
        // Files must exist before the calls that read them: the sound table before LoadSounds, the
        // dialog file before LoadTexts. The alive test reads shipAlive at each call, so a test can
        // flip it later.
        void SetUp() override
        {
            GameSoundTest::SetUp();
            PutTone("Sounds/open.wav", 0.05);
            PutTone("Sounds/close.wav", 0.05);
            ASSERT_TRUE(SoundTableWriter::Write(
                "Parameters/sounds.bml",
                {{"SOUND", {{"ID", DialogPlayer::kStartSound}, {"filename", std::string("Sounds/open.wav")},
                            {"maxDist", 500.0f}, {"volume", 1.0f}}},
                 {"SOUND", {{"ID", DialogPlayer::kEndSound}, {"filename", std::string("Sounds/close.wav")},
                            {"maxDist", 500.0f}, {"volume", 1.0f}}}}));
            sounds.LoadSounds();
            Put("Localisation/Velmora.dat",
                DialogFileWriter::WriteDialogs({{"D_5",
                                                 {{12, "translateFirst", "rec_1", 0},
                                                  {0, "translateSecond", "rec_2", 0},
                                                  {0, "translateThird", "rec_3", 0}}},
                                                {"D_6", {{0, "translateFirst", "rec_4", 0}}}}));
            ASSERT_TRUE(player.LoadTexts(GetResourceManager(), table));
            player.SetSoundManager(&sounds);
            player.SetShipAliveTest([this] { return shipAlive; });
            player.SetScreenSize(1280, 720);
        }
        void TearDown() override
        {
            player.Clear();
            GameSoundTest::TearDown();
        }

        // A portrait video of that many frames at 25 a second.
        void PutPortrait(std::int32_t number, std::uint32_t frames) const
        {
            // 10 frames make 0.4 seconds of video and 100 make 4, which leaves a test time to act
            // while it plays.
            OgvEncoder::Options options;
            options.width = 64;
            options.height = 48;
            options.frames = frames;
            options.painter = OgvEncoder::Flat({120, 128, 128});
            Put("Videos/Dialogs/D_" + std::to_string(number) + ".ogv", OgvEncoder::Encode(options));
        }

        // Frames of the game's drawing and update until the state changes;
        // the seconds of game time that took.
        float RunWhile(std::int32_t state)
        {
            float seconds = 0.0f;
            // Game time is counted in steps of 0.02 seconds, but the loop is bounded by 20 seconds
            // of real time, so a state that never changes ends it too. That is why callers check
            // the state afterwards.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (player.GetState() == state && std::chrono::steady_clock::now() < deadline)
            {
                player.Draw();
                player.UpdateTween(kFrame);
                seconds += kFrame;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return seconds;
        }

        // Members are destroyed in reverse order, so the player, which holds a plain pointer to
        // sounds, goes before it. The random source in turn outlives sounds, which is built from
        // it.
        RuntimeRandom random;
        GameSoundManager sounds{manager, GetResourceManager(), clock, random};
        TranslationTable table;
        DialogPlayer player;
        bool shipAlive = true;
    };
}

TEST(DialogPlayerScaleTest, ThePortraitKeepsItsSizeOnLargerScreens)
{
    struct Case
    {
        std::int32_t width;
        float scale;
    };
    // Below 1280 the scale is 1280 / width: 1280 / 1024 = 1.25, and 1280 / 1000 = 1.28 further
    // down. The widths 1280, 1366 and 1600 give 1. Above that it shrinks unevenly, 1900 giving
    // 0.8888889 and 1920 already 0.8, so no value can be worked out from its neighbours.
    for (const Case c : {Case{1920, 0.8f}, Case{1600, 1.0f}, Case{1024, 1.25f}, Case{1280, 1.0f}, Case{1900, 0.8888889f},
                         Case{1366, 1.0f}})
    {
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(DialogPlayer::ResolutionScale(c.width), c.scale);
    }
    DialogPlayer player;
    player.SetScreenSize(1000, 500);
    EXPECT_FLOAT_EQ(player.GetMargin(), 0.005f);
    EXPECT_FLOAT_EQ(player.GetResolutionScale(), 1.28f);
}

TEST_F(DialogPlayerTest, NothingStartsWithoutALivingShip)
{
    shipAlive = false;
    player.Start(5, 0);
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);

    // Without any test function the ship counts as not alive, and again not even the start sound
    // is played.
    player.SetShipAliveTest({});
    player.Start(5, 0);
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(sounds.GetOneShotCount(), 0u);
}

TEST_F(DialogPlayerTest, AMissingDialogLeavesNoneActiveAfterItsSound)
{
    // The start sound is played before the lines are looked up, so a number without a dialog still
    // leaves one sound behind.
    player.Start(9, 0);
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(sounds.GetOneShotCount(), 1u);
}

TEST_F(DialogPlayerTest, WithMoviesOffTheDialogShowsItsLinesAsText)
{
    // The video is there, but movies are switched off.
    PutPortrait(5, 5);
    player.SetMovieEnabled(false);
    player.Start(5, 0);
    ASSERT_TRUE(player.IsActive());
    EXPECT_FALSE(player.IsVideo());
    EXPECT_EQ(player.GetStream(), nullptr);
    EXPECT_EQ(player.GetCurrentDialog(), 5);
    ASSERT_NE(player.GetCurrentLine(), nullptr);
    EXPECT_EQ(player.GetCurrentLine()->speaker, 12);

    // Dialog 5 has three lines: two calls move the index from 0 to 2, and the third runs past the
    // last line and ends the dialog.
    player.NextLine();
    player.NextLine();
    EXPECT_TRUE(player.IsActive());
    EXPECT_EQ(player.GetLineIndex(), 2);
    player.NextLine();
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(player.GetCurrentLine(), nullptr);
}

TEST_F(DialogPlayerTest, AMissingPortraitVideoMakesATextDialog)
{
    player.Start(5, 0);
    ASSERT_TRUE(player.IsActive());
    EXPECT_FALSE(player.IsVideo());
    // A text dialog stays in kIdle while it is active, so IsActive, not the state, tells whether a
    // dialog is running.
    EXPECT_EQ(player.GetState(), DialogPlayer::kIdle);
    // The volumes are left alone.
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), GameSoundManager::kDefaultEffectsVolume);
}

TEST_F(DialogPlayerTest, AVideoDialogSlidesInPlaysDuckedAndSlidesOut)
{
    PutPortrait(6, 10);
    sounds.SetLectorVolume(0.5f);
    player.Start(6, 0);
    ASSERT_TRUE(player.IsActive());
    ASSERT_TRUE(player.IsVideo());
    EXPECT_EQ(player.GetState(), DialogPlayer::kOpening);
    EXPECT_EQ(sounds.GetOneShotCount(), 1u);

    RunWhile(DialogPlayer::kOpening);
    ASSERT_EQ(player.GetState(), DialogPlayer::kSlidingIn);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.4f * GameSoundManager::kDefaultEffectsVolume);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.4f * GameSoundManager::kDefaultMusicVolume);
    EXPECT_FLOAT_EQ(player.GetStream()->GetVolume(), 0.5f);
    // Text dialogs only: the lines of a video follow its time.
    player.NextLine();
    // Dialog 6 has a single line, so if NextLine acted on a video, this one call would have ended
    // it.
    EXPECT_TRUE(player.IsActive());

    // Time moves in whole frames, so the slide may overshoot its length; two frames, 0.04 seconds,
    // are allowed.
    EXPECT_NEAR(RunWhile(DialogPlayer::kSlidingIn), DialogPlayer::kSlideSeconds, 2.0f * kFrame);
    ASSERT_EQ(player.GetState(), DialogPlayer::kPlaying);
    RunWhile(DialogPlayer::kPlaying);
    ASSERT_EQ(player.GetState(), DialogPlayer::kSlidingOut);
    EXPECT_EQ(player.GetStream(), nullptr);
    EXPECT_EQ(sounds.GetOneShotCount(), 2u);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), GameSoundManager::kDefaultEffectsVolume);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), GameSoundManager::kDefaultMusicVolume);

    EXPECT_NEAR(RunWhile(DialogPlayer::kSlidingOut), DialogPlayer::kSlideSeconds, 2.0f * kFrame);
    EXPECT_EQ(player.GetState(), DialogPlayer::kIdle);
    EXPECT_FALSE(player.IsActive());
}

TEST_F(DialogPlayerTest, PauseRestoresTheVolumesAndResumeDucksThemAgain)
{
    PutPortrait(6, 100);
    player.Start(6, 1);
    RunWhile(DialogPlayer::kOpening);
    RunWhile(DialogPlayer::kSlidingIn);
    ASSERT_EQ(player.GetState(), DialogPlayer::kPlaying);

    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), GameSoundManager::kDefaultEffectsVolume);
    player.Resume();
    EXPECT_FALSE(player.IsPaused());
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.4f * GameSoundManager::kDefaultEffectsVolume);

    // Stop ends it at once and gives the volumes back; Abort leaves them.
    player.Stop();
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(player.GetStream(), nullptr);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), GameSoundManager::kDefaultEffectsVolume);
    player.Start(6, 1);
    // The volumes drop only when the opening ends, so Abort has to come after it to show that they
    // stay lowered.
    RunWhile(DialogPlayer::kOpening);
    player.Abort();
    EXPECT_FALSE(player.IsActive());
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.4f * GameSoundManager::kDefaultEffectsVolume);
}

TEST_F(DialogPlayerTest, PortraitsSitNearTheTopOrInPlace)
{
    player.SetScreenSize(1280, 720);
    player.SetMovieEnabled(false);
    player.Start(5, 0);
    EXPECT_FLOAT_EQ(player.GetPortraitY(0.3f), 0.05f);
    player.Start(5, 1);
    EXPECT_EQ(player.GetMode(), 1);
    // In mode 1 half of the argument is taken from 0.25 and the rest scaled by height over width:
    // 0.1 * 720 / 1280 = 0.05625.
    EXPECT_FLOAT_EQ(player.GetPortraitY(0.3f), (0.25f - 0.15f) * 720.0f / 1280.0f);
}

TEST_F(DialogPlayerTest, OnlyDuckedVolumesAreRestored)
{
    PutPortrait(6, 100);
    // An earlier duck left full volumes saved; the player chose 0.7 since.
    sounds.DuckVolumes(0.0f);
    sounds.RestoreVolumes();
    sounds.SetEffectsVolume(0.7f);

    player.Start(6, 0);
    ASSERT_EQ(player.GetState(), DialogPlayer::kOpening);
    // Still opening, the dialog has not lowered anything yet. A Pause or Stop that restored
    // regardless would bring back the default saved by the earlier duck and lose the 0.7.
    player.Pause();
    player.Resume();
    player.Stop();
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.7f);

    // A new dialog over a ducked one gives the volumes back first, so the
    // second one's end restores the player's own.
    player.Start(6, 0);
    RunWhile(DialogPlayer::kOpening);
    ASSERT_TRUE(player.IsDucked());
    // The first dialog has lowered 0.7 to 0.28. If the second started from there, it would save
    // 0.28 as the player's own volume, lower it to 0.112 and return to 0.28 at its end.
    player.Start(6, 0);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.7f);
    RunWhile(DialogPlayer::kOpening);
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.4f * 0.7f);
    player.Stop();
    EXPECT_FLOAT_EQ(sounds.GetEffectsVolume(), 0.7f);
}
