/*
 * Plays the leaderboard and statistics screens from request to shown result. SetUp writes the two
 * definition files into the sandbox, builds the interface in memory and registers the listeners. A
 * test then makes a request and polls with WaitUntil until the answer appears in the listeners'
 * flags or, after a merge or take call on the test thread, in the screen's own rows. The flags are
 * shared with the worker, so each wait on one starts by clearing it before the request is made.
 */
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include "game/app/AchievementButtons.h"
#include "game/app/CampaignList.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/LeaderboardScreens.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"

#include "services/OnlineService.h"
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The id 3 is also the one the scores are written under and the number the campaign is parsed
// with; the three must agree for the board to find its rows.
const char* const kServiceScreensLeaderboards = "<FILE type='CNFG'><Leaderboard id='STR: 3' n='STR: Third'/></FILE>";
// The second achievement is the one a test unlocks; the first stays unearned, so both button
// states can be seen.
const char* const kServiceScreensAchievements =
    "<FILE type='CNFG'>"
    "<Achievement id='STR: 1' n='STR: First' d='STR: d1' l='STR: ' f='BOL: 0' e='I32: 0'/>"
    "<Achievement id='STR: 2' n='STR: Second' d='STR: d2' l='STR: locked' f='BOL: 0' e='I32: 0'/>"
    "</FILE>";

// The leaderboard and statistics screens over the real online service, whose
// worker answers into the game's listeners; the main thread polls as the
// frame would.
class ServiceScreensTest : public SaveFolderSandbox
{
protected:
    void SetUp() override
    {
        SaveFolderSandbox::SetUp();
        WriteFile(RootPath("LIVE/LEADERBOARDS.TML"), kServiceScreensLeaderboards);
        WriteFile(RootPath("LIVE/ACHIEVEMENTS.TML"), kServiceScreensAchievements);
        std::vector<ParameterElement> elements{{"SCREEN", {{"ID", LeaderboardScreens::kListScreen}}},
                                               {"SCREEN", {{"ID", LeaderboardScreens::kBoardScreen}}},
                                               {"SCREEN", {{"ID", AchievementButtons::kScreen}}}};
        // The list and the board carry the same actions 22 to 31, so a button is found by its
        // action within one screen, not across the interface.
        for (std::int32_t action = 22; action <= 31; ++action)
        {
            elements.push_back(
                {"BUTTON", {{"ID", action}, {"scrID", LeaderboardScreens::kListScreen}, {"action", action}}});
            elements.push_back(
                {"BUTTON", {{"ID", action}, {"scrID", LeaderboardScreens::kBoardScreen}, {"action", action}}});
        }
        for (std::int32_t action = 431; action <= 432; ++action)
            elements.push_back(
                {"BUTTON", {{"ID", action}, {"scrID", AchievementButtons::kScreen}, {"action", action}}});
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
        const std::vector<std::uint8_t> campaign = WriteParameterDocument(
            {{"Data", {{"Name", std::string("translateThird")}, {"UseLeaderboards", 1}}}}, false);
        campaigns.ParseBytes(campaign.data(), campaign.size(), false, 3);
        listeners.Register();
    }
    void TearDown() override
    {
        // The listeners leave while the services still exist. As fixture members they are
        // destroyed after TearDown, so they outlive both services.
        listeners.Unregister();
        OnlineService::DestroyInstance();
        PlatformServices::DestroyInstance();
    }

    void WriteScore(const char* user, std::int64_t score)
    {
        LeaderboardRow row;
        row.userName = String(user);
        row.score = score;
        // Cleared before the request: clearing it afterwards could wipe out an answer the worker
        // had already given, and not clearing it would let the previous score's answer end this
        // wait.
        listeners.scoreResultFlag.store(0);
        ASSERT_EQ(OnlineService::Instance()->WriteScore(row, String("3")), 1);
        ASSERT_TRUE(WaitUntil([&] { return listeners.scoreResultFlag.load() != 0; }));
        EXPECT_EQ(listeners.scoreResult.load(), 1);
    }
    template <typename Done>
    static bool WaitUntil(Done done)
    {
        // The limit turns an answer that never comes into a failed assertion instead of a hang.
        // The predicate runs again after each pause, so callers may let it do work such as merging
        // rows.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A test's screen objects are built on these members and live on its stack, so they are gone
    // before the members are.
    InterfaceManager interface;
    GameServiceListeners listeners;
    CampaignList campaigns;
};
} // namespace

TEST_F(ServiceScreensTest, TheBoardShowsTheScoresTheServiceReadsOnItsWorker)
{
    // Written in the order 30, 90, 50, so the expected 90, 50, 30 cannot come from the order of
    // writing.
    WriteScore("CARL", 30);
    WriteScore("ANNA", 90);
    WriteScore("BRUNO", 50);
    LeaderboardScreens screens(interface, listeners, campaigns, OnlineService::Instance());
    screens.HandleAction(ActionIds::kLeaderboardList);
    screens.HandleAction(31);
    ASSERT_EQ(screens.GetChosenLeaderboard(), 3);

    interface.ShowScreen(LeaderboardScreens::kBoardScreen, true);
    screens.HandleAction(LeaderboardScreens::kTopScoresAction);
    // The merge belongs inside the predicate: rows delivered between two polls are taken over by
    // the next try, on the test thread.
    ASSERT_TRUE(WaitUntil([&] {
        screens.MergeLeaderboardRows();
        return !screens.GetShownRows().empty();
    }));
    const std::vector<LeaderboardRow>& rows = screens.GetShownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0].userName.CStr(), "ANNA");
    EXPECT_STREQ(rows[1].userName.CStr(), "BRUNO");
    EXPECT_STREQ(rows[2].userName.CStr(), "CARL");
    const InterfaceScreen& board = *interface.FindScreen(LeaderboardScreens::kBoardScreen);
    EXPECT_EQ(WideTextOf(board.FindButtonByAction(22)->caption).substr(0, 7), u"1. ANNA");
    // Three rows fill the buttons of actions 22 to 24, which makes 25 the first one without a row,
    // and it is hidden.
    EXPECT_EQ(board.FindButtonByAction(25)->shown, 0);
}

TEST_F(ServiceScreensTest, TheStatisticsScreenEnablesTheAchievementsEarned)
{
    OnlineService* online = OnlineService::Instance();
    listeners.achievementEvent.store(0);
    ASSERT_EQ(online->UnlockAchievement(String("2")), 1);
    ASSERT_TRUE(WaitUntil([&] { return listeners.achievementEvent.load() != 0; }));

    AchievementButtons buttons(interface, listeners, online);
    interface.ShowScreen(AchievementButtons::kScreen, true);
    buttons.RequestAchievements();
    ASSERT_TRUE(WaitUntil([&] {
        buttons.TakeDeliveredAchievements();
        return !buttons.GetShown().empty();
    }));
    const InterfaceScreen& screen = *interface.FindScreen(AchievementButtons::kScreen);
    // Buttons follow the order of the definition file: 431 stands for id 1, still locked, and 432
    // for id 2, just unlocked.
    EXPECT_EQ(screen.FindButtonByAction(431)->disabled, 1);
    EXPECT_EQ(screen.FindButtonByAction(432)->disabled, 0);
}
