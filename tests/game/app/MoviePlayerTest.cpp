/*
 * Runs the movie player on small video files written into a game data folder. PlayNumbered builds
 * the file name from a prefix and a number and opens the movie, Start sets it going, and repeated
 * Update calls carry it on until it ends or Stop is called. A player whose movie ended or failed
 * to open reports itself stopped and has no stream. Subtitles come from the shared DialogPlayer
 * instance, the volume from a sound manager handed to the player.
 */
#include "game/app/MoviePlayer.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameSoundManager.h"
#include "game/interface/TranslationTable.h"

#include "support/DialogFileWriter.h"
#include "support/GameDataFolderTest.h"
#include "support/GameSoundTest.h"
#include "support/GameVideoFile.h"

#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
    class MoviePlayerTest : public GameDataFolderTest
    {
    protected:
        void TearDown() override
        {
            // The player may still point at subtitle lines that belong to the shared dialog store,
            // so it stops before the store is cleared. Clearing matters because the instance
            // outlives the test and would carry its texts into the next one.
            player.Stop();
            DialogPlayer::Instance().Clear();
            GameDataFolderTest::TearDown();
        }

        // A failed ASSERT_TRUE leaves only this helper, not the calling test.
        void PutMovie(const std::string& name) const { ASSERT_TRUE(WriteGameVideoFile(folder.PathOf(name))); }

        MoviePlayer player;
    };

    class MoviePlayerVolumeTest : public GameSoundTest
    {
    protected:
        // Members are built in the order of their declaration: random must exist before sounds
        // takes it, and player, declared last, is destroyed before the manager it points to.
        RuntimeRandom random;
        GameSoundManager sounds{manager, GetResourceManager(), clock, random};
        MoviePlayer player;
    };
}

TEST_F(MoviePlayerTest, NumberedNamesFollowThePrefixes)
{
    EXPECT_EQ(std::string(MoviePlayer::FileName(MoviePlayer::kCutscenePrefix, 3).CStr()),
              "Videos/Cutscene/cutscene3.wmv");
    EXPECT_EQ(std::string(MoviePlayer::FileName(MoviePlayer::kOutroPrefix, 12).CStr()), "Videos/Cutscene/outro12.wmv");
    // The number is written as it is, with its sign and without padding.
    EXPECT_EQ(std::string(MoviePlayer::FileName(MoviePlayer::kDialogPrefix, -1).CStr()), "Videos/Cutscene/D_-1.wmv");
}

TEST_F(MoviePlayerTest, CutscenePlaysWithoutSubtitlesUntilItEnds)
{
    PutMovie("Videos/Cutscene/cutscene3.wmv");
    player.PlayNumbered(MoviePlayer::kCutscenePrefix, 3, 0, true);
    ASSERT_FALSE(player.IsStopped());
    EXPECT_EQ(player.GetSubtitles(), nullptr);
    player.Start();

    // The limit in real time keeps a movie that never ends from hanging the run; the check after
    // the loop then fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.IsStopped() && std::chrono::steady_clock::now() < deadline)
    {
        player.Update(0.5625f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(player.IsStopped());
    EXPECT_EQ(player.GetStream(), nullptr);
}

TEST_F(MoviePlayerTest, MissingOrBrokenMovieLeavesThePlayerStopped)
{
    // Only cutscene1 is written, so the request for cutscene2 below finds no file.
    PutMovie("Videos/Cutscene/cutscene1.wmv");
    player.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, true);
    ASSERT_FALSE(player.IsStopped());

    // A new movie drops the old one first, even when it cannot open.
    player.PlayNumbered(MoviePlayer::kCutscenePrefix, 2, 0, true);
    EXPECT_TRUE(player.IsStopped());
    EXPECT_EQ(player.GetStream(), nullptr);
    // Here the file exists but holds no video, so opening fails later than for a missing file and
    // must end in the same state.
    Put("Videos/Cutscene/outro1.wmv", std::string("not a movie"));
    player.PlayNumbered(MoviePlayer::kOutroPrefix, 1, 0, true);
    EXPECT_TRUE(player.IsStopped());
    // Start and Update must be harmless without a stream and must not bring the player out of its
    // stopped state.
    player.Start();
    player.Update(0.5625f);
    EXPECT_TRUE(player.IsStopped());
}

TEST_F(MoviePlayerTest, DialogCutsceneTakesItsDialogsLinesAsSubtitles)
{
    // The texts and the timings lie in two files joined by the dialog's name, D_4. The second line
    // pairs translateSecond with the times 1000 to 2500, hence the end of 2500 checked below.
    Put("Localisation/Velmora.dat",
        DialogFileWriter::WriteDialogs({{"D_4", {{1, "translateFirst", "", 0}, {2, "translateSecond", "", 0}}}}));
    Put("Videos/Subtitles/D_4.rpf", DialogFileWriter::WriteTimings({{0, 1000, "a"}, {1000, 2500, "b"}}));
    TranslationTable table;
    ASSERT_TRUE(DialogPlayer::Instance().LoadTexts(GetResourceManager(), table));
    PutMovie("Videos/Cutscene/D_4.wmv");

    player.PlayNumbered(MoviePlayer::kDialogPrefix, 4, 4, false);
    ASSERT_FALSE(player.IsStopped());
    ASSERT_NE(player.GetSubtitles(), nullptr);
    // The pointers are compared, not the contents: the player uses the store's own lines.
    EXPECT_EQ(player.GetSubtitles(), DialogPlayer::Instance().FindLines("D_4"));
    EXPECT_EQ(player.GetSubtitles()->at(1).end, 2500.0);

    // A dialog without lines plays the movie bare.
    PutMovie("Videos/Cutscene/D_5.wmv");
    player.PlayNumbered(MoviePlayer::kDialogPrefix, 5, 5, false);
    EXPECT_FALSE(player.IsStopped());
    EXPECT_EQ(player.GetSubtitles(), nullptr);
}

TEST_F(MoviePlayerVolumeTest, MovieTakesTheLectorVolumeAgainEveryFrame)
{
    // Two seconds, so that it still plays when the frame comes.
    ASSERT_TRUE(WriteGameVideoFile(folder.PathOf("Videos/Cutscene/cutscene2.wmv"), 50));
    player.SetSoundManager(&sounds);
    sounds.SetLectorVolume(0.6f);
    player.PlayNumbered(MoviePlayer::kCutscenePrefix, 2, 0, true);
    ASSERT_FALSE(player.IsStopped());
    player.Start();
    EXPECT_FLOAT_EQ(player.GetStream()->GetVolume(), 0.6f);

    // A new volume in the manager does not touch the running stream by itself: it stays at 0.6
    // until the next Update fetches 0.2.
    sounds.SetLectorVolume(0.2f);
    EXPECT_FLOAT_EQ(player.GetStream()->GetVolume(), 0.6f);
    player.Update(0.5625f);
    ASSERT_FALSE(player.IsStopped());
    EXPECT_FLOAT_EQ(player.GetStream()->GetVolume(), 0.2f);
    player.Stop();
}
