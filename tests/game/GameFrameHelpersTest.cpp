/*
 * Checks three small helpers: how long a saving notice stays up, how a screenshot's file name is
 * built, and which music ID is chosen for a given state. Times, dates and random seeds are passed
 * in, so the results do not hang on the clock.
 */
#include "game/app/MusicChoice.h"
#include "game/app/SavingNotice.h"
#include "game/app/ScreenshotName.h"

#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <string>

TEST(GameSavingNotice, HoldsThreeAndAHalfSecondsAfterSavingStops)
{
    SavingNotice notice;
    std::atomic<std::int32_t> hold{0};
    EXPECT_FALSE(notice.IsShown(0, hold, 0.0));
    EXPECT_TRUE(notice.IsShown(1, hold, 0.0));
    // Saving stops after 0.5 s.
    hold = 1;
    // The count starts with this call, at 0.5 s, so the notice ends at 0.5 + 3.5 = 4.0: 3.9 still
    // shows, 4.1 does not, and running out sets hold back to 0.
    EXPECT_TRUE(notice.IsShown(0, hold, 0.5));
    EXPECT_TRUE(notice.IsShown(0, hold, 3.9));
    EXPECT_FALSE(notice.IsShown(0, hold, 4.1));
    EXPECT_EQ(hold.load(), 0);
    EXPECT_FALSE(notice.IsShown(0, hold, 4.2));

    // A new hold starts its own count.
    hold = 1;
    EXPECT_TRUE(notice.IsShown(0, hold, 10.0));
    EXPECT_TRUE(notice.IsShown(0, hold, 13.4));
}

TEST(GameScreenshotName, CarriesTheDateAndAFileSafeHostName)
{
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 112 and 2 mean March 2012.
    time.tm_year = 112;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_STREQ(ScreenshotName(String("PC1"), time).CStr(), "[PC1]_2012.03.07_09.05.03.bmp");
    EXPECT_STREQ(ScreenshotName(String("../a b/c\\d:e.lan-1_x"), time).CStr(),
                 "[..abcde.lan-1_x]_2012.03.07_09.05.03.bmp");
    EXPECT_STREQ(ScreenshotName(String(), time).CStr(), "[]_2012.03.07_09.05.03.bmp");
}

TEST(GameMusicChoice, MenuShipAndBattleMusic)
{
    RuntimeRandom random(5);
    // Seeded like random, so it repeats the same draws. The two stay in step only while the menu
    // and ship cases take no number from the generator.
    RuntimeRandom replay(5);
    MusicChoiceInputs inputs;
    inputs.keepPlaying = true;
    inputs.musicPlaying = true;
    inputs.menuScene = true;
    EXPECT_EQ(ChooseMusicId(inputs, random), 0);
    inputs.musicPlaying = false;
    EXPECT_EQ(ChooseMusicId(inputs, random), kMenuMusicId);

    inputs.menuScene = false;
    inputs.highestShipMusicId = 40;
    inputs.playingMusicId = 2;
    // Kept music passes over the ships' own track.
    EXPECT_EQ(ChooseMusicId(inputs, random), 1 + static_cast<std::int32_t>(replay.Next() % 8));
    inputs.keepPlaying = false;
    EXPECT_EQ(ChooseMusicId(inputs, random), 40);
    inputs.playingMusicId = 40;
    inputs.hostilesAlive = true;
    EXPECT_EQ(ChooseMusicId(inputs, random), 11 + static_cast<std::int32_t>(replay.Next() % 8));
}
