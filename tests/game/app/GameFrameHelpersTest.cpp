/*
 * Checks small pieces of the game's frame by calling them with plain values: how long the saving
 * notice stays up, how a screenshot is named, which music or flight prompt wins, and how the
 * command line fills its settings. Times, dates and seeded random numbers are passed in, so
 * results don't depend on the moment. Prompt texts come from the shared translation table, so a
 * test assigns an entry before asking for its text.
 */
#include "game/app/CommandLine.h"
#include "game/app/FlightPrompt.h"
#include "game/app/MusicChoice.h"
#include "game/app/SavingNotice.h"
#include "game/app/ScreenshotName.h"
#include "game/interface/TranslationTable.h"

#include "core/RuntimeRandom.h"

#include "support/WideTextOf.h"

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
    // The count runs from the call that first sees the hold, here 0.5, not from the last saving at
    // 0.0: 3.9 is 3.4 s in and still shows the notice, 4.1 is 3.6 s in and does not.
    EXPECT_TRUE(notice.IsShown(0, hold, 0.5));
    EXPECT_TRUE(notice.IsShown(0, hold, 3.9));
    EXPECT_FALSE(notice.IsShown(0, hold, 4.1));
    // The notice itself clears the caller's hold once the time has run out.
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
    // std::tm counts years from 1900 and months from 0, so 112 and 2 come out as 2012.03.
    time.tm_year = 112;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_STREQ(ScreenshotName(String("PC1"), time).CStr(), "[PC1]_2012.03.07_09.05.03.bmp");
    // Slashes, backslash, colon and space drop out with nothing in their place; dots, dash and
    // underscore stay.
    EXPECT_STREQ(ScreenshotName(String("../a b/c\\d:e.lan-1_x"), time).CStr(),
                 "[..abcde.lan-1_x]_2012.03.07_09.05.03.bmp");
    EXPECT_STREQ(ScreenshotName(String(), time).CStr(), "[]_2012.03.07_09.05.03.bmp");
}

TEST(GameMusicChoice, MenuShipAndBattleMusic)
{
    RuntimeRandom random(5);
    // Seeded alike, replay foretells the draws of random. It is stepped just where a draw is
    // expected, so choices without chance (0, the menu music, track 40) must not draw, or the two
    // fall out of step.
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
    // Living hostiles outweigh the ship's own track 40, and the draw now starts at 11 instead of
    // 1.
    EXPECT_EQ(ChooseMusicId(inputs, random), 11 + static_cast<std::int32_t>(replay.Next() % 8));
}

TEST(GameFlightPrompt, DialogThenPauseThenDockThenAutopilot)
{
    struct Case
    {
        FlightPromptState state;
        FlightPrompt prompt;
    };
    // The flags stand in order of rank and each row clears one more from the front, so every
    // prompt is seen to win over those after it.
    const Case cases[] = {
        {{true, true, true, true}, FlightPrompt::kSkipDialogue},
        {{false, true, true, true}, FlightPrompt::kPauseText},
        {{false, false, true, true}, FlightPrompt::kDock},
        {{false, false, false, true}, FlightPrompt::kAutopilot},
        {{false, false, false, false}, FlightPrompt::kNone},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ChooseFlightPrompt(test.state), test.prompt);

    GetTranslationTable().Entry("translateHUDPressToDock").Assign(WString(u"Press {0} to dock"));
    EXPECT_EQ(WideTextOf(FlightPromptText(FlightPrompt::kDock, WString(u"E"))), u"Press E to dock");
    EXPECT_EQ(WideTextOf(FlightPromptText(FlightPrompt::kDock, WString())), u"Press  to dock");
    EXPECT_TRUE(FlightPromptText(FlightPrompt::kNone, WString(u"E")).IsEmpty());
}

TEST(GameFlightPrompt, TheKeyTextNamesTheSticksPressOnAPadElseTheTranslatedKey)
{
    GetTranslationTable().Entry("translateTolvVK_SPACE").Assign(WString(u"Space"));
    constexpr std::int32_t kStickPress = 14;
    constexpr std::int32_t kSpace = 32;
    struct Case
    {
        std::int32_t padControl;
        std::int32_t keyCode;
        bool padConnected;
        bool keyboardPresent;
        const char16_t* text;
    };
    const Case cases[] = {
        {kStickPress, kSpace, true, true, u"<!XBPad_Key_LS_Press!>"},
        // With a pad another control names no key, not even the keyboard's.
        {11, kSpace, true, true, u""},
        {kStickPress, kSpace, false, true, u"Space"},
        {kStickPress, kSpace, false, false, u""},
        {kStickPress, 0, false, true, u""},
        // A key the name table lacks.
        {kStickPress, 7, false, true, u""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(WideTextOf(FlightPromptKeyText(test.padControl, test.keyCode, test.padConnected, test.keyboardPresent)),
                  test.text)
            << test.padControl << ' ' << test.keyCode << ' ' << test.padConnected << test.keyboardPresent;
}

TEST(GameCommandLine, SwitchesTakeTheirValues)
{
    std::int32_t width = 1, height = 2, stats = 3, dp = 4;
    String folder("old");
    // The lone x belongs to no switch and is stepped over, and -2 counts as the value of -dp
    // despite its dash.
    const char* all[] = {"velmora", "-width", "800", "x", "-height", "600", "-stats", "7", "-ssdir", "shots", "-dp", "-2"};
    ParseCommandLine(12, all, width, height, stats, folder, dp);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(stats, 7);
    EXPECT_STREQ(folder.CStr(), "shots");
    EXPECT_EQ(dp, -2);

    // A width alone leaves the size; a switch without a value is passed over.
    const char* partial[] = {"velmora", "-width", "1024", "-height", "tall", "-dp"};
    ParseCommandLine(6, partial, width, height, stats, folder, dp);
    // With "tall" as the height, 1024 is dropped too: the size changes as a pair. The numbers
    // expected here are those left by the first parse.
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(dp, -2);
}
