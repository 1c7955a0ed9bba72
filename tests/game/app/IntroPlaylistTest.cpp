/*
 * Drives an intro video playlist over files written to a test data folder, then checks the
 * rectangle that a full-width video fills. Each playlist test writes its files first, calls Load
 * to list them and PlayNext to open the first; after that, repeated Update calls play a video and
 * move on, while Skip moves on at once. The playlist's state and current index show how far it has
 * come. The rectangle test needs no folder and runs a table of video sizes and screen aspects.
 */
#include "game/app/IntroPlaylist.h"
#include "game/app/VideoRect.h"

#include "support/GameDataFolderTest.h"
#include "support/GameVideoFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
    class IntroPlaylistTest : public GameDataFolderTest
    {
    protected:
        // The playlist is cleared before the base class tears down, so that a test which stopped
        // with a video open does not carry it into that step.
        void TearDown() override
        {
            playlist.Clear();
            GameDataFolderTest::TearDown();
        }

        void PutVideo(const std::string& name) const { ASSERT_TRUE(WriteGameVideoFile(folder.PathOf(name))); }

        // The index of every video the playlist showed, in order, until it
        // finished or ten seconds passed.
        std::vector<std::int32_t> PlayToTheEnd()
        {
            std::vector<std::int32_t> shown;
            // The deadline bounds a playlist that gets stuck: the loop ends and the caller
            // compares whatever was shown so far instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!playlist.IsFinished() && std::chrono::steady_clock::now() < deadline)
            {
                playlist.Update(0.5625f);
                // An index counts only in the playing state, and a repeat of the last one is
                // dropped, so many updates over two videos give {0, 1}. A video that opens but is
                // never seen playing leaves no entry.
                if (playlist.GetState() == IntroPlaylist::kPlaying &&
                    (shown.empty() || shown.back() != playlist.GetCurrentIndex()))
                    shown.push_back(playlist.GetCurrentIndex());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return shown;
        }

        IntroPlaylist playlist;
    };

    std::vector<std::string> IntroNames(const IntroPlaylist& playlist)
    {
        std::vector<std::string> names;
        for (const String& name : playlist.GetFileNames())
            names.emplace_back(name.CStr());
        return names;
    }
}

TEST_F(IntroPlaylistTest, PlaysTheWmvFilesInPathOrderAndIgnoresTheOthers)
{
    // Written in reverse, so the expected order cannot come from the order of creation.
    PutVideo("Videos/Intro/intro2.wmv");
    PutVideo("Videos/Intro/intro1.wmv");
    Put("Videos/Intro/intro0.ogv", std::string("not listed"));

    playlist.Load(String(IntroPlaylist::kFolder));
    EXPECT_EQ(IntroNames(playlist), (std::vector<std::string>{"videos/intro/intro1.wmv", "videos/intro/intro2.wmv"}));
    EXPECT_EQ(playlist.GetCurrentIndex(), 0);
    // PlayNext opens the video at index 0 rather than stepping past it; the playing state comes
    // later, through Update.
    playlist.PlayNext();
    EXPECT_EQ(playlist.GetState(), IntroPlaylist::kOpened);
    EXPECT_TRUE(playlist.IsActive());

    EXPECT_EQ(PlayToTheEnd(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(playlist.IsFinished());
    EXPECT_EQ(playlist.GetState(), IntroPlaylist::kDone);
    EXPECT_EQ(playlist.GetStream(), nullptr);
}

TEST_F(IntroPlaylistTest, SkipMovesToTheNextVideoAndFinishesDuringTheLast)
{
    PutVideo("Videos/Intro/intro1.wmv");
    PutVideo("Videos/Intro/intro2.wmv");
    playlist.Load(String(IntroPlaylist::kFolder));
    playlist.PlayNext();

    // Skip opens the next video itself, with no PlayNext in between.
    playlist.Skip();
    EXPECT_EQ(playlist.GetCurrentIndex(), 1);
    EXPECT_EQ(playlist.GetState(), IntroPlaylist::kOpened);
    EXPECT_FALSE(playlist.IsFinished());
    playlist.Skip();
    EXPECT_TRUE(playlist.IsFinished());
    EXPECT_EQ(playlist.GetState(), IntroPlaylist::kDone);
    EXPECT_EQ(playlist.GetStream(), nullptr);
}

TEST_F(IntroPlaylistTest, FinishesAtOnceWithoutAPlayableFirstVideo)
{
    // No folder.
    playlist.Load(String(IntroPlaylist::kFolder));
    EXPECT_TRUE(playlist.IsFinished());

    // Only videos of another kind.
    Put("Videos/Intro/intro1.ogv", std::string("ogv"));
    playlist.Load(String(IntroPlaylist::kFolder));
    // With a file in the folder, Load alone does not finish the list; the PlayNext that finds no
    // .wmv to open does.
    EXPECT_FALSE(playlist.IsFinished());
    playlist.PlayNext();
    EXPECT_TRUE(playlist.IsFinished());

    // A broken first video ends the list; the good second one is not tried.
    Put("Videos/Intro/intro1.wmv", std::string("not a video"));
    PutVideo("Videos/Intro/intro2.wmv");
    playlist.Load(String(IntroPlaylist::kFolder));
    ASSERT_EQ(playlist.GetFileNames().size(), 2u);
    playlist.PlayNext();
    EXPECT_TRUE(playlist.IsFinished());
    EXPECT_FALSE(playlist.IsActive());
    // Updating a finished list must not wake it: the index stays on the broken file instead of
    // moving to 1.
    playlist.Update(0.75f);
    EXPECT_EQ(playlist.GetCurrentIndex(), 0);
}

TEST(VideoRectTest, VideosFillTheWidthCentredVertically)
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        float aspect;
        float top;
        float bottom;
    };
    // Positions are in units of the screen width, so a video's height is height / width. For 1280
    // x 720 that is 0.5625; on a 0.75 screen the rest, 0.1875, is split in two, giving a top of
    // 0.09375 and a bottom of 0.65625. A zero width has no such ratio and must give an empty
    // rectangle.
    const Case cases[] = {
        {1280, 720, 0.75f, 0.09375f, 0.65625f},
        {1280, 544, 0.5625f, 0.5625f * 0.5f - 0.425f * 0.5f, 0.5625f * 0.5f + 0.425f * 0.5f},
        // Taller than the screen: it overhangs both edges alike.
        {100, 200, 0.5f, -0.75f, 1.25f},
        {0, 720, 0.75f, 0.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        const VideoRect rect = FullWidthVideoRect(test.width, test.height, test.aspect);
        EXPECT_FLOAT_EQ(rect.y0, test.top) << test.width << "x" << test.height;
        EXPECT_FLOAT_EQ(rect.y1, test.bottom) << test.width << "x" << test.height;
        EXPECT_FLOAT_EQ(rect.x0, 0.0f);
        EXPECT_FLOAT_EQ(rect.x1, test.width != 0 ? 1.0f : 0.0f);
    }
}
