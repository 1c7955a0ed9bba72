/*
 * Checks how a delivered achievement list ends up on the buttons and the text field of the
 * statistics screen, and how translation keys in such texts are resolved. A list travels in steps:
 * Deliver hands an event to the listeners, TakeDeliveredAchievements fetches it from there, and
 * the buttons change if the screen is shown, or else at the next RefreshAchievementButtons. The
 * translation table is shared by the whole program, so a test loads the entries it needs first.
 */
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/AchievementButtons.h"
#include "game/app/GameServiceListeners.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "services/OnlineEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
AchievementInfo AchievementsTestEntry(const char* id, const char16_t* name, const char16_t* description,
                                      const char16_t* locked, bool earned)
{
    AchievementInfo achievement;
    achievement.id = String(id);
    achievement.name = WString(name);
    achievement.description = WString(description);
    achievement.lockedDescription = WString(locked);
    achievement.earned = earned;
    return achievement;
}

// The statistics screen with the buttons of achievements 1 to 3, a stray
// button of action 430 and the description field.
class AchievementButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ParameterElement> elements{{"SCREEN", {{"ID", AchievementButtons::kScreen}}},
                                               {"SCREEN", {{"ID", 1}}},
                                               {"TEXTFIELD", {{"ID", 3}, {"scrID", AchievementButtons::kScreen}}}};
        // The button of achievement n has action 430 + n, so 431 to 433 belong to achievements 1
        // to 3. ID and action are the same number here.
        for (std::int32_t action = 430; action <= 433; ++action)
            elements.push_back(
                {"BUTTON", {{"ID", action}, {"scrID", AchievementButtons::kScreen}, {"action", action}}});
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
        // The screen has to be shown, as lists taken while another one is up do not reach the
        // buttons.
        interface.ShowScreen(AchievementButtons::kScreen, true);
    }

    // This only leaves the list with the listeners; nothing on the screen changes until the
    // buttons take it.
    void Deliver(std::vector<AchievementInfo> achievements)
    {
        AchievementListEvent event;
        event.achievements = std::move(achievements);
        event.result = 1;
        listeners.OnAchievementsRead(&event);
    }
    InterfaceButton& Button(std::int32_t action) const
    {
        // Neither lookup is checked, so the action must be one of 430 to 433, the buttons that
        // SetUp creates.
        return *interface.FindScreen(AchievementButtons::kScreen)->FindButtonByAction(action);
    }
    std::u16string Text() const
    {
        return WideTextOf(interface.FindScreen(AchievementButtons::kScreen)->FindTextField(3)->text);
    }

    InterfaceManager interface;
    GameServiceListeners listeners;
    AchievementButtons buttons{interface, listeners, nullptr};
};
} // namespace

TEST_F(AchievementButtonsTest, EnablesTheEarnedOnesAndShowsTheirTexts)
{
    const std::vector<std::uint8_t> lan =
        LanFileWriter::Write({{"translateAchPilotName", u"Pilot"}, {"translateAchPilotText", u"Fly once"}});
    ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    // The buttons start in the state opposite to the one expected, so the checks show that the
    // request itself disables them until a list arrives.
    for (std::int32_t action = 431; action <= 433; ++action)
        Button(action).disabled = 0;
    Button(430).disabled = 1;
    buttons.RequestAchievements();
    for (std::int32_t action = 431; action <= 433; ++action)
        EXPECT_EQ(Button(action).disabled, 1) << action;

    // Achievement 1 carries translation keys and is earned, 2 is locked with a text of its own, 3
    // is locked without one, and 0 is earned but has no button.
    Deliver({AchievementsTestEntry("1", u"translateAchPilotName", u"translateAchPilotText", u"Secret", true),
             AchievementsTestEntry("2", u"Ace", u"Ten kills", u"Keep flying", false),
             AchievementsTestEntry("3", u"Veteran", u"All chapters", u"", false),
             AchievementsTestEntry("0", u"Stray", u"", u"", true)});
    buttons.TakeDeliveredAchievements();
    EXPECT_EQ(Button(431).disabled, 0);
    EXPECT_EQ(Button(432).disabled, 1);
    EXPECT_EQ(Button(433).disabled, 1);
    // Number 0 has no button: the stray one of action 430 is not it.
    EXPECT_EQ(Button(430).disabled, 1);

    // The name and the description are each looked up as keys, then joined by a line break.
    buttons.ShowAchievementText(431);
    EXPECT_EQ(Text(), u"Pilot\nFly once");
    // Not earned: the locked text, or the description without one.
    buttons.ShowAchievementText(432);
    EXPECT_EQ(Text(), u"Ace\nKeep flying");
    buttons.ShowAchievementText(433);
    EXPECT_EQ(Text(), u"Veteran\nAll chapters");
    // Action 440 would be achievement 10, which is not in the list, so the field keeps the text
    // shown before.
    buttons.ShowAchievementText(440);
    EXPECT_EQ(Text(), u"Veteran\nAll chapters");

    // Off the statistics screen a new list waits for the next refresh.
    interface.ShowScreen(1, true);
    Deliver({AchievementsTestEntry("2", u"Ace", u"Ten kills", u"", true)});
    buttons.TakeDeliveredAchievements();
    // The list has been taken, but the button still shows the old state. The refresh below needs
    // no new delivery to enable it.
    EXPECT_EQ(Button(432).disabled, 1);
    interface.ShowScreen(AchievementButtons::kScreen, true);
    buttons.RefreshAchievementButtons();
    EXPECT_EQ(Button(432).disabled, 0);
}

TEST(AchievementTexts, TranslatesOnlyKnownKeys)
{
    const std::vector<std::uint8_t> lan = LanFileWriter::Write({{"translateAchKnown", u"Known"}});
    ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    // A text is replaced only if it is a key found in the table. An unknown key and the bare
    // prefix stay as they are and return false, so the screen shows the raw text.
    const struct
    {
        const char16_t* text;
        const char16_t* shown;
        bool translated;
    } cases[] = {
        {u"translateAchKnown", u"Known", true},
        {u"translateAchUnknown", u"translateAchUnknown", false},
        {u"translate", u"translate", false},
        {u"Plain text here", u"Plain text here", false},
    };
    for (const auto& entry : cases)
    {
        WString text(entry.text);
        EXPECT_EQ(TranslateIfKey(text), entry.translated);
        EXPECT_EQ(WideTextOf(text), std::u16string(entry.shown));
    }
    String narrow;
    // Narrowing keeps the low byte of a character: U+0142 becomes 0x42, which is "B". The expected
    // literal is split so that its last B is not read as another hex digit.
    NarrowFromWide(WString(u"A\u0142B"), narrow);
    EXPECT_EQ(std::string(narrow.CStr(), narrow.Length()), std::string("A\x42" "B"));
}
