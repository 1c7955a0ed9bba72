/*
 * Checks the campaign list and the paged score board of LeaderboardScreens against two small
 * screens built in memory. The fixture writes both screens into one parameter document and reads
 * it into the interface that the class under test changes. Scores come in through the listeners or
 * a test filler, wait until MergeLeaderboardRows runs with the board as the current screen, and
 * are then read back from the row buttons' captions and flags. A test therefore shows the board,
 * requests, delivers and merges in that order; without the merge the buttons keep their old
 * captions.
 */
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/LeaderboardScreens.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "core/RuntimeRandom.h"
#include "services/OnlineEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Sizes are fractions of 1920 pixels, so one row of 50 pixels is 50 / 1920, about 0.026, in the
// window's units.
constexpr float kBoardTestPixel = 1.0f / 1920.0f;
constexpr float kBoardTestRowPixels = 50.0f;

// Ten row buttons stacked from y = 100 pixels, the page arrows below.
std::vector<ParameterElement> BoardTestScreen(std::int32_t screenId)
{
    // Each window and button names its screen in scrID, so the list and the board can repeat the
    // same IDs within one document.
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", screenId}}},
                                           {"WINDOW",
                                            {{"ID", LeaderboardScreens::kListWindow},
                                             {"scrID", screenId},
                                             {"y", 0.1f},
                                             {"size_x_pix", 800.0f},
                                             {"size_y_pix", 600.0f}}}};
    // Row n answers to kFirstLeaderboardRow + n. The tests write these actions as plain numbers,
    // 22 for the top row to 31 for the bottom one at y = 550 pixels.
    for (std::int32_t row = 0; row < LeaderboardScreens::kRowCount; ++row)
        elements.push_back({"BUTTON",
                            {{"ID", 100 + row},
                             {"scrID", screenId},
                             {"action", ActionIds::kFirstLeaderboardRow + row},
                             {"visible", 1},
                             {"y_pix", 100.0f + kBoardTestRowPixels * static_cast<float>(row)},
                             {"size_x_pix", 800.0f},
                             {"size_y_pix", kBoardTestRowPixels}}});
    for (const std::int32_t action : {ActionIds::kPreviousPage, ActionIds::kNextPage})
        elements.push_back({"BUTTON", {{"ID", 200 + action}, {"scrID", screenId}, {"action", action}, {"visible", 1}}});
    return elements;
}

LeaderboardRow BoardTestRow(std::int64_t rank, const char* name, std::int64_t score)
{
    LeaderboardRow row;
    row.rank = rank;
    row.userName = String(name);
    row.score = score;
    return row;
}

// Runs LeaderboardScreens on the interface, listener and campaign classes themselves, without
// mocks, so the tests read their results from the same buttons and windows that it changes.
class LeaderboardScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ParameterElement> elements = BoardTestScreen(LeaderboardScreens::kListScreen);
        const std::vector<ParameterElement> board = BoardTestScreen(LeaderboardScreens::kBoardScreen);
        elements.insert(elements.end(), board.begin(), board.end());
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
        // The pixel must be the constant the tests use for their expected sizes, or the window
        // arithmetic in the list test would no longer match.
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = kBoardTestPixel;
        // A failed read ends the test here, before Row could dereference a screen that was not
        // found.
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
    }

    // The number is passed beside the document, not written in it, and GetChosenLeaderboard later
    // answers with it. Numbers may have gaps, as 1, 2, 4, 5 and 7 do below.
    void AddCampaign(std::int32_t number, const std::string& name, bool leaderboards)
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(
            {{"Data", {{"Name", name}, {"UseLeaderboards", leaderboards ? 1 : 0}}}}, false);
        campaigns.ParseBytes(bytes.data(), bytes.size(), false, number);
    }
    // The screen and the action must be among those BoardTestScreen built, because both lookups
    // are dereferenced directly.
    InterfaceButton& Row(std::int32_t screenId, std::int32_t action) const
    {
        return *interface.FindScreen(screenId)->FindButtonByAction(action);
    }
    // The rows shown on the board, each as its caption's left part.
    std::vector<std::u16string> ShownRows() const
    {
        std::vector<std::u16string> shown;
        for (std::int32_t row = 0; row < LeaderboardScreens::kRowCount; ++row)
        {
            const InterfaceButton& button =
                Row(LeaderboardScreens::kBoardScreen, ActionIds::kFirstLeaderboardRow + row);
            // Hidden buttons are skipped, so the size of the result is the number of rows in view:
            // a last page of two rows gives two entries.
            if (!button.shown)
                continue;
            const std::u16string caption = WideTextOf(button.caption);
            // Rank and name come first, and U+E001 opens the markup that leads to the score. The
            // cut leaves "1. ANNA"; in a caption without the mark find returns npos and substr
            // keeps the whole text.
            shown.push_back(caption.substr(0, caption.find(u'\uE001')));
        }
        return shown;
    }
    // Plays the service's answer. The event is a local that ends with the call, so a listener has
    // to copy what it wants to keep. The tests use result 1 for a read that worked and 2 for one
    // that failed.
    void Deliver(const std::vector<LeaderboardRow>& rows, std::int32_t result = 1)
    {
        LeaderboardRowEvent event;
        event.rows = rows;
        event.result = result;
        listeners.OnLeaderboardRead(&event);
    }
    std::uint8_t PageDisabled(std::int32_t action) const
    {
        return Row(LeaderboardScreens::kBoardScreen, action).disabled;
    }

    InterfaceManager interface;
    GameServiceListeners listeners;
    CampaignList campaigns;
    // Declared last because it is built from the three members above: members are constructed in
    // order of declaration and destroyed in reverse, so those three outlive it.
    LeaderboardScreens screens{interface, listeners, campaigns, nullptr};
};
} // namespace

TEST_F(LeaderboardScreensTest, OffersTheFlaggedCampaignsInTheLastButtonsAndFitsTheWindow)
{
    AddCampaign(1, "translateFirst", false);
    AddCampaign(2, "translateSecond", true);
    AddCampaign(4, "translateFourth", true);
    AddCampaign(5, "translateFifth", false);
    AddCampaign(7, "translateSeventh", true);
    const InterfaceWindow& window =
        *interface.FindScreen(LeaderboardScreens::kListScreen)->FindWindow(LeaderboardScreens::kListWindow);
    // The window is held by reference and changes when the list is shown, so its starting position
    // and height are copied first.
    const float windowY = window.y;
    const float windowH = window.h;

    ASSERT_TRUE(screens.HandleAction(ActionIds::kLeaderboardList));
    // Ten buttons less the three flagged campaigns 2, 4 and 7 leave seven hidden, those with
    // actions 22 to 28.
    EXPECT_EQ(screens.GetHiddenButtons(), 7);
    for (std::int32_t action = 22; action <= 28; ++action)
    {
        EXPECT_EQ(Row(LeaderboardScreens::kListScreen, action).shown, 0) << action;
        EXPECT_EQ(Row(LeaderboardScreens::kListScreen, action).disabled, 1) << action;
    }
    EXPECT_EQ(WideTextOf(Row(LeaderboardScreens::kListScreen, 29).caption), u"translateSecond");
    EXPECT_EQ(WideTextOf(Row(LeaderboardScreens::kListScreen, 30).caption), u"translateFourth");
    EXPECT_EQ(WideTextOf(Row(LeaderboardScreens::kListScreen, 31).caption), u"translateSeventh");
    // Seven rows fewer: the window's top comes down by as much.
    const float shrink = 7.0f * kBoardTestRowPixels * kBoardTestPixel;
    // Seven rows of 50 pixels are 350 / 1920, about 0.182. The top moves down by this and the
    // height shrinks by the same, so the bottom edge stays where it was.
    EXPECT_NEAR(window.y, windowY + shrink, 1e-5f);
    EXPECT_NEAR(window.h, windowH - shrink, 1e-5f);
    // Shown again, nothing moves further.
    screens.ShowLeaderboardList();
    EXPECT_NEAR(window.y, windowY + shrink, 1e-5f);

    // The choice is the campaign's number, not its place: button 29 is the first one offered and
    // gives 2, button 31 is the third and gives 7.
    screens.HandleAction(29);
    EXPECT_EQ(screens.GetChosenLeaderboard(), 2);
    screens.HandleAction(31);
    EXPECT_EQ(screens.GetChosenLeaderboard(), 7);
    // A hidden button falls back on the first campaign of the list.
    screens.HandleAction(22);
    // Campaign 1 carries no leaderboard flag, so the fallback goes by the list's order alone.
    EXPECT_EQ(screens.GetChosenLeaderboard(), 1);
}

TEST_F(LeaderboardScreensTest, PagesTwelveRowsByTenWithTheArrowButtons)
{
    // The board has to be current before the merge, otherwise the rows would stay waiting and
    // GetShownRows would be empty.
    interface.ShowScreen(LeaderboardScreens::kBoardScreen, true);
    RuntimeRandom random;
    screens.RequestLeaderboard(LeaderboardScreens::kTopScoresAction);
    screens.FillTestLeaderboard(12, random);
    screens.MergeLeaderboardRows();

    const std::vector<LeaderboardRow>& rows = screens.GetShownRows();
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
        EXPECT_EQ(rows[index].rank, static_cast<std::int64_t>(index + 1));
        const std::uint32_t length = rows[index].userName.Length();
        EXPECT_TRUE(length >= 5 && length <= 24) << length;
        EXPECT_EQ(rows[index].userName.CStr()[0] >= 'A' && rows[index].userName.CStr()[0] <= 'Y', true);
    }
    std::vector<std::u16string> shown = ShownRows();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[0].substr(0, 3), u"1. ");
    EXPECT_EQ(shown[9].substr(0, 4), u"10. ");
    EXPECT_EQ(PageDisabled(ActionIds::kPreviousPage), 1);
    EXPECT_EQ(PageDisabled(ActionIds::kNextPage), 0);

    screens.HandleAction(ActionIds::kNextPage);
    // The offset counts rows, not pages: one step adds ten, and of the twelve rows two remain,
    // ranks 11 and 12.
    EXPECT_EQ(screens.GetPageOffset(), 10);
    shown = ShownRows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 4), u"11. ");
    EXPECT_EQ(shown[1].substr(0, 4), u"12. ");
    // Actions 22 and 23 hold those two rows; the eight buttons after them must not stay enabled
    // from the full page before.
    for (std::int32_t action = 24; action <= 31; ++action)
        EXPECT_EQ(Row(LeaderboardScreens::kBoardScreen, action).disabled, 1) << action;
    EXPECT_EQ(PageDisabled(ActionIds::kPreviousPage), 0);
    EXPECT_EQ(PageDisabled(ActionIds::kNextPage), 1);
    // Past the last page nothing moves.
    screens.HandleAction(ActionIds::kNextPage);
    EXPECT_EQ(screens.GetPageOffset(), 10);

    screens.HandleAction(ActionIds::kPreviousPage);
    EXPECT_EQ(screens.GetPageOffset(), 0);
    EXPECT_EQ(ShownRows().size(), 10u);
}

TEST_F(LeaderboardScreensTest, ShowsRowsByRankWithTheScoreRightAligned)
{
    interface.ShowScreen(LeaderboardScreens::kBoardScreen, true);
    screens.RequestLeaderboard(LeaderboardScreens::kBestScoreAction);
    // The rows come out of order and two share rank 2. BRUNO precedes BETTY both in the delivery
    // and by score, and must also do so on the board.
    Deliver({BoardTestRow(3, "CARL", 30), BoardTestRow(1, "ANNA", 12090), BoardTestRow(2, "BRUNO", 50),
             BoardTestRow(2, "BETTY", 40)});
    // Off the board the rows wait.
    interface.ShowScreen(LeaderboardScreens::kListScreen, true);
    // This merge must neither show the rows nor lose them, as the same delivery is picked up by
    // the merge after the board returns.
    screens.MergeLeaderboardRows();
    EXPECT_TRUE(screens.GetShownRows().empty());
    interface.ShowScreen(LeaderboardScreens::kBoardScreen, true);
    screens.MergeLeaderboardRows();

    EXPECT_EQ(ShownRows(), (std::vector<std::u16string>{u"1. ANNA", u"2. BRUNO", u"2. BETTY", u"3. CARL"}));
    const InterfaceButton& first = Row(LeaderboardScreens::kBoardScreen, 22);
    const std::u16string caption = WideTextOf(first.caption);
    // The score follows the last mark, so rfind is needed: the first one only opens the space tag.
    // 12090 is grouped in threes as "12 090".
    EXPECT_EQ(caption.substr(caption.rfind(u'\uE001') + 1), u"12 090");
    EXPECT_NE(caption.find(u"\uE001space="), std::u16string::npos);
}

TEST_F(LeaderboardScreensTest, TheFirstRowTellsTheReadsStateWhenItsTextIsKnown)
{
    const std::vector<std::uint8_t> lan = LanFileWriter::Write({{"translateGettingLeaderboard", u"Reading"},
                                                                 {"translateFailedToGetLeaderboard", u"Failed"},
                                                                 {"translateLeaderboardIsEmpty", u"Empty"}});
    // The texts must be in the shared table before the request, since RequestLeaderboard sets the
    // caption itself and it is checked before a merge.
    ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    interface.ShowScreen(LeaderboardScreens::kBoardScreen, true);
    const InterfaceButton& first = Row(LeaderboardScreens::kBoardScreen, 22);

    screens.RequestLeaderboard(LeaderboardScreens::kNearbyScoresAction);
    EXPECT_EQ(WideTextOf(first.caption), u"Reading");
    // The message borrows the first row's button: it is shown, but disabled so that it cannot be
    // pressed like a score.
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(first.disabled, 1);

    Deliver({}, 2);
    screens.MergeLeaderboardRows();
    EXPECT_EQ(WideTextOf(first.caption), u"Failed");

    // A new request forgets an answer that came in meanwhile.
    Deliver({BoardTestRow(1, "ANNA", 90)});
    screens.RequestLeaderboard(LeaderboardScreens::kNearbyScoresAction);
    screens.MergeLeaderboardRows();
    EXPECT_EQ(WideTextOf(first.caption), u"Reading");

    // An answer without rows that succeeded reads as empty, while the same empty list with result
    // 2 above read as failed.
    Deliver({});
    screens.MergeLeaderboardRows();
    EXPECT_EQ(WideTextOf(first.caption), u"Empty");
}
