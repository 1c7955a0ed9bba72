#include "support/DemoSetGameTest.h"

#include "game/app/AchievementButtons.h"
#include "game/app/StatisticsScreen.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TextLayout.h"

#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr std::int32_t kGameOverStatisticsButton = 51;

// Every line of the field that holds a right-aligned value (a markup gap)
// spans the field's width: its label was not broken off onto a line above.
void ExpectValueLinesSpanTheField(const InterfaceTextField& field)
{
    const TextLayout* layout = field.GetLayout();
    ASSERT_NE(layout, nullptr);
    const auto& words = layout->GetWords();
    const auto& widths = layout->GetWidths();
    for (const TextLayout::Line& line : layout->GetLines())
    {
        bool valueLine = false;
        float used = line.gap * static_cast<float>(line.last - line.first);
        for (std::uint32_t word = line.first; word <= line.last; ++word)
        {
            used += widths[word];
            valueLine = valueLine || words[word].find(u'\uE001') != std::u16string::npos;
        }
        if (valueLine)
            EXPECT_GT(used, 0.98f * field.w) << std::string(words[line.first].begin(), words[line.first].end());
    }
}
} // namespace

// The statistics of a first chapter, reached from its game-over screen.
class DemoSetStatisticsTest : public DemoSetGameTest
{
protected:
    // The screen the player reads them on: its fonts are measured at its
    // size.
    void StartGameRenderer() override { ASSERT_TRUE(StartRenderer(DAL_DEVICE_DX11, 1280, 720)); }

    // The main menu's Statistics in a game just started in that language:
    // what its two fields show.
    void OpenTheStatisticsFromTheMainMenu(std::int32_t language, std::u16string& main, std::u16string& kills)
    {
        StartTheGame();
        RunToTheMainMenu(language);
        ASSERT_TRUE(
            ClickButton([](const InterfaceButton& button) { return button.transition == StatisticsScreen::kScreen; }));
        ASSERT_TRUE(WaitForScreen(StatisticsScreen::kScreen, 20));
        const InterfaceScreen& screen = *InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
        main = ShownWords(*screen.FindTextField(StatisticsScreen::kMainField));
        kills = ShownWords(*screen.FindTextField(StatisticsScreen::kKillsField));
    }
};

// Won: the fighter the player flies is listed under the ships, every line
// of both texts stays one line (the value right-aligned beside its label),
// and every achievement's name fits its button.
TEST_F(DemoSetStatisticsTest, TheStatisticsOfAWonChapterListTheFighterAndFitTheirLinesAndButtons)
{
    Ship* flown = FlyTheFirstChapter();
    ASSERT_NE(flown, nullptr);
    flown->SetImmune(true);
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    for (Ship* raider : Raiders())
        raider->Destroy();
    ASSERT_TRUE(WaitForScreen(kGameOverScreen, 30 * 30, kFlightFrameSeconds));
    ASSERT_TRUE(ClickButtonId(kGameOverStatisticsButton));
    ASSERT_TRUE(WaitForScreen(StatisticsScreen::kScreen, 20));
    const InterfaceScreen& screen = *InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);

    const InterfaceTextField* main = screen.FindTextField(StatisticsScreen::kMainField);
    ASSERT_NE(main, nullptr);
    const std::u16string shown = ShownWords(*main);
    EXPECT_EQ(shown.find(u"Your ships: Flying now:"), 0u) << std::string(shown.begin(), shown.end());
    EXPECT_NE(shown.find(u"Falcon"), std::u16string::npos);

    for (const std::int32_t id : {StatisticsScreen::kMainField, StatisticsScreen::kKillsField})
    {
        const InterfaceTextField* field = screen.FindTextField(id);
        ASSERT_NE(field, nullptr);
        ExpectValueLinesSpanTheField(*field);
    }

    std::size_t achievements = 0;
    for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
    {
        const InterfaceButton& button = *screen.buttons.GetAt(index);
        if (button.action < ActionIds::kFirstAchievement || button.action > AchievementButtons::kLastAction)
            continue;
        ++achievements;
        const Text2D* font = button.font;
        ASSERT_NE(font, nullptr);
        EXPECT_LE(font->GetWidthWide(button.caption, -1), button.CaptionWidth())
            << std::string(button.text.CStr());
    }
    EXPECT_GT(achievements, 0u);
}

// A fighter shot down is the player's no more: the ships line says there is
// none rather than showing it as flown.
TEST_F(DemoSetStatisticsTest, TheShipsLineSaysNoneOnceTheFighterIsShotDown)
{
    Ship* flown = FlyTheFirstChapter();
    ASSERT_NE(flown, nullptr);
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    flown->Destroy();
    ASSERT_TRUE(WaitForScreen(kGameOverScreen, 30 * 30, kFlightFrameSeconds));
    ASSERT_TRUE(ClickButtonId(kGameOverStatisticsButton));
    ASSERT_TRUE(WaitForScreen(StatisticsScreen::kScreen, 20));
    const InterfaceScreen& screen = *InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
    const std::u16string shown = ShownWords(*screen.FindTextField(StatisticsScreen::kMainField));
    EXPECT_EQ(shown.find(u"Your ships: none Credits:"), 0u) << std::string(shown.begin(), shown.end());
}

// Before any chapter is started or loaded, the main menu's statistics are of
// no game: the screen says so, where it showed a fresh game's zeros ("$0",
// "none yet") beside the achievements a player had earned in earlier runs.
TEST_F(DemoSetStatisticsTest, TheMainMenusStatisticsBeforeAnyGameSayThatNoGameIsLoaded)
{
    std::u16string main;
    std::u16string kills;
    ASSERT_NO_FATAL_FAILURE(OpenTheStatisticsFromTheMainMenu(0, main, kills));
    EXPECT_EQ(main.find(u"No game is loaded yet."), 0u) << std::string(main.begin(), main.end());
    EXPECT_EQ(main.find(u'$'), std::u16string::npos);
    EXPECT_EQ(kills.find_first_not_of(u' '), std::u16string::npos);
}

TEST_F(DemoSetStatisticsTest, InGermanTheMainMenusStatisticsBeforeAnyGameSayThatNoGameIsLoaded)
{
    std::u16string main;
    std::u16string kills;
    ASSERT_NO_FATAL_FAILURE(OpenTheStatisticsFromTheMainMenu(1, main, kills));
    EXPECT_EQ(main.find(u"Noch ist kein Spiel geladen."), 0u);
    EXPECT_EQ(main.find(u'$'), std::u16string::npos);
    EXPECT_EQ(kills.find_first_not_of(u' '), std::u16string::npos);
}
