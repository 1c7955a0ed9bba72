/*
 * Checks the texts and button states that MenuScreenTexts puts on the game over, briefing, dock,
 * credits and exit warning screens. Each test writes an interface file with just the elements it
 * needs, loads it, calls one method and reads the fields or buttons back. Translations come from
 * the shared table, and a key without a translation is usually shown as the key itself, so many
 * expected texts are key names. Elements are looked up after Load, since they do not exist before
 * it.
 */
#include "support/LanFileWriter.h"
#include "support/ParameterFolderTest.h"
#include "support/WideTextOf.h"

#include "game/app/MenuScreenTexts.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    ParameterElement MenuButton(std::int32_t id, std::int32_t screenId, std::int32_t action)
    {
        return {"BUTTON", {{"ID", id}, {"scrID", screenId}, {"action", action}}};
    }

    // A scrolling field also gets a width and the attributes that make it multiline and
    // scrollable; the credits test relies on these for the field's layout.
    ParameterElement MenuTextField(std::int32_t id, std::int32_t screenId, bool scrolling = false)
    {
        ParameterElement field{"TEXTFIELD", {{"ID", id}, {"scrID", screenId}, {"size_y_pix", 540.0f}}};
        if (scrolling)
        {
            field.attributes.push_back({"multiline", 2});
            field.attributes.push_back({"scrollable", 1});
            field.attributes.push_back({"size_x_pix", 1920.0f});
        }
        return field;
    }

    // The menu screens from interface files the test writes.
    class MenuScreenTextsTest : public ParameterFolderTest
    {
    protected:
        // The interface is a member and would otherwise live past the base class's TearDown, so it
        // is emptied while the folder fixture is still up.
        void TearDown() override
        {
            interface.Clear();
            ParameterFolderTest::TearDown();
        }

        void Load(const std::vector<ParameterElement>& elements)
        {
            PutDocument("Parameters/Interface1.bml", elements);
            interface.Load(0.5625f, false);
        }

        InterfaceManager interface;
        MenuScreenTexts texts{interface};
    };
}

// An ending with a title of its own (a won mission) shows it; the others
// keep the common title.
TEST_F(MenuScreenTextsTest, GameOverTextTakesTheKeyOfItsEndingInTwoDigitsAndItsOwnTitleWhenThereIsOne)
{
    Load({{"SCREEN", {{"ID", MenuScreenTexts::kGameOverScreen}}},
          MenuTextField(MenuScreenTexts::kLongTextField, MenuScreenTexts::kGameOverScreen),
          MenuTextField(MenuScreenTexts::kGameOverTitleField, MenuScreenTexts::kGameOverScreen)});
    // Only ending 3 gets a title of its own, and no ending gets a translated text, so the text
    // fields below show their keys.
    const std::vector<std::uint8_t> lan = LanFileWriter::Write({{"translateTxtGameOverTitle03", u"Mission accomplished"}});
    ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    const InterfaceScreen& screen = *interface.FindScreen(MenuScreenTexts::kGameOverScreen);
    const InterfaceTextField& field = *screen.FindTextField(MenuScreenTexts::kLongTextField);
    const InterfaceTextField& title = *screen.FindTextField(MenuScreenTexts::kGameOverTitleField);
    // The ending is padded to two digits, 3 giving "03". The last case is the smallest 32-bit
    // value, written as a subtraction because 2147483648 does not fit an int; its eleven
    // characters must come out whole. Running 12 after 3 also shows that the earlier title is
    // replaced.
    const struct
    {
        std::int32_t ending;
        const char16_t* text;
        const char16_t* title;
    } cases[] = {{3, u"translateTxtGameOver03", u"Mission accomplished"},
                 {12, u"translateTxtGameOver12", u"translateTxtGameOverTitle"},
                 {-2147483647 - 1, u"translateTxtGameOver-2147483648", u"translateTxtGameOverTitle"}};
    for (const auto& expected : cases)
    {
        texts.SetGameOverText(expected.ending);
        EXPECT_EQ(WideTextOf(field.text), expected.text);
        EXPECT_EQ(WideTextOf(title.text), expected.title);
    }
}

TEST_F(MenuScreenTextsTest, StartButtonIsDisabledWhileTheMissionLoads)
{
    // No screen is loaded yet: the first call has to pass without effect, and the second reports
    // that it found no button.
    texts.SetGameOverText(3);
    EXPECT_FALSE(texts.SetStartButtonReady(true));

    Load({{"SCREEN", {{"ID", MenuScreenTexts::kBriefingScreen}}},
          MenuButton(1, MenuScreenTexts::kBriefingScreen, ActionIds::kStartMission)});
    const InterfaceButton& button = *interface.FindScreen(MenuScreenTexts::kBriefingScreen)->FindButton(1);
    // The result tells whether the button was found, not whether it is ready, so it is true for
    // both states.
    EXPECT_TRUE(texts.SetStartButtonReady(false));
    EXPECT_EQ(button.disabled, 1);
    EXPECT_EQ(WideTextOf(button.caption), u"translateLoading");
    EXPECT_TRUE(texts.SetStartButtonReady(true));
    EXPECT_EQ(button.disabled, 0);
    EXPECT_EQ(WideTextOf(button.caption), u"translateBtnStart");
}

TEST_F(MenuScreenTextsTest, DockScreenOffersOnlyWhatTheCarrierAndTheCargoAllow)
{
    Load({{"SCREEN", {{"ID", MenuScreenTexts::kDockScreen}}},
          MenuButton(1, MenuScreenTexts::kDockScreen, ActionIds::kSwitchShip),
          MenuButton(2, MenuScreenTexts::kDockScreen, ActionIds::kCargo)});
    const InterfaceScreen& screen = *interface.FindScreen(MenuScreenTexts::kDockScreen);
    // The two buttons are independent: the other ship decides only the first, the cargo only the
    // second. A cargo of -5 counts as none, just like 0.
    const struct
    {
        bool otherShip;
        std::int32_t cargo;
        std::uint8_t switchDisabled;
        std::uint8_t cargoDisabled;
    } cases[] = {{true, 1, 0, 0}, {false, 0, 1, 1}, {true, -5, 0, 1}, {false, 40, 1, 0}};
    for (const auto& entry : cases)
    {
        texts.RefreshDockScreen(entry.otherShip, entry.cargo);
        EXPECT_EQ(screen.FindButton(1)->disabled, entry.switchDisabled) << entry.otherShip << " " << entry.cargo;
        EXPECT_EQ(screen.FindButton(2)->disabled, entry.cargoDisabled) << entry.otherShip << " " << entry.cargo;
    }
}

TEST_F(MenuScreenTextsTest, CreditsAreReadAsUtf8WithOrWithoutAByteOrderMark)
{
    constexpr std::int32_t kRollScreen = 40;
    constexpr std::int32_t kLineScreen = 41;
    // Both screens carry a field with the same ID, so which one is filled depends only on the
    // current screen.
    Load({{"SCREEN", {{"ID", kRollScreen}}},
          MenuTextField(MenuScreenTexts::kLongTextField, kRollScreen, true),
          {"SCREEN", {{"ID", kLineScreen}}},
          MenuTextField(MenuScreenTexts::kLongTextField, kLineScreen)});
    const InterfaceTextField& roll = *interface.FindScreen(kRollScreen)->FindTextField(MenuScreenTexts::kLongTextField);
    const InterfaceTextField& line = *interface.FindScreen(kLineScreen)->FindTextField(MenuScreenTexts::kLongTextField);

    interface.ShowScreen(kRollScreen, true);
    // The second pass puts the UTF-8 mark in front of the same text. If it were kept, the first
    // word would start with an extra character and the word lists would differ.
    for (const std::string bom : {"", "\xEF\xBB\xBF"})
    {
        Put("Localisation/Common/credits.txt", bom + "Zesp\xC3\xB3\xC5\x82 Velmora");
        texts.ShowCredits();
        // The layout is checked first because the following lines dereference it.
        ASSERT_NE(roll.GetLayout(), nullptr);
        EXPECT_EQ(roll.GetLayout()->GetWords(), (std::vector<std::u16string>{u"Zespół", u"Velmora"}));
        // The roll starts below the field's bottom edge.
        EXPECT_FLOAT_EQ(roll.GetLayout()->GetScrollStart(), roll.h);
        EXPECT_TRUE(roll.GetLayout()->IsCulled());
    }

    // Only the current screen's field takes them.
    interface.ShowScreen(kLineScreen, true);
    // The earlier calls ran with the roll screen current, so this field must still be empty;
    // changing screens alone does not fill it either.
    EXPECT_TRUE(line.text.IsEmpty());
    texts.ShowCredits();
    // The file from the last pass, with its mark, is still in place, so this also shows the mark
    // being dropped in a field that does not scroll.
    EXPECT_EQ(WideTextOf(line.text), u"Zespół Velmora");
}

TEST_F(MenuScreenTextsTest, ExitWarningShowsOnlyWhenTheLanguageHasIt)
{
    Load({{"SCREEN", {{"ID", MenuScreenTexts::kExitWarningScreen}}},
          MenuTextField(MenuScreenTexts::kExitWarningField, MenuScreenTexts::kExitWarningScreen)});
    const InterfaceTextField& field = *interface.FindScreen(MenuScreenTexts::kExitWarningScreen)
                                           ->FindTextField(MenuScreenTexts::kExitWarningField);
    // The table is shared, so the test first makes sure that the key is absent; otherwise the
    // empty field below would prove nothing.
    ASSERT_FALSE(GetTranslationTable().HasKey(MenuScreenTexts::kExitWarningKey));
    texts.ShowExitWarning();
    // Unlike the other texts, an untranslated warning leaves the field empty instead of showing
    // its key.
    EXPECT_TRUE(field.text.IsEmpty());

    const std::vector<std::uint8_t> lan =
        LanFileWriter::Write({{MenuScreenTexts::kExitWarningKey, u"Progress since the last save is lost."}});
    ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    texts.ShowExitWarning();
    EXPECT_EQ(WideTextOf(field.text), u"Progress since the last save is lost.");
}
