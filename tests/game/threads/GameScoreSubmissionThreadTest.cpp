#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/SaveManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenWork.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"

#include "services/OnlineService.h"
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Screens by number, remembering what the game showed.
class ScoreRunScreens : public GameScreens
{
public:
    std::int32_t GetCurrentScreenId() const override { return current; }
    void ShowScreen(std::int32_t screenId, bool) override
    {
        shown.push_back(screenId);
        current = screenId;
    }
    void Update(float) override {}
    void UpdateNavigation(float) override {}
    void Draw() override {}

    std::int32_t current = 0;
    std::vector<std::int32_t> shown;
};

// The game sending a chapter's score of campaign 3 through the real online
// service, whose worker answers into the game's listeners; campaign 2 keeps
// no leaderboard.
class GameScoreSubmissionTest : public SaveFolderSandbox
{
protected:
    void SetUp() override
    {
        SaveFolderSandbox::SetUp();
        WriteFile(RootPath("LIVE/ACHIEVEMENTS.TML"),
                  "<FILE type='CNFG'><Achievement id='STR: 1' n='STR: First' d='STR: d1' l='STR: ' f='BOL: 0' "
                  "e='I32: 0'/></FILE>");
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(
            {{"SCREEN", {{"ID", ScoreSubmission::kScreen}, {"start_action", 15}}},
             {"TEXTFIELD", {{"ID", ScoreSubmission::kTextField}, {"scrID", ScoreSubmission::kScreen}}},
             {"BUTTON", {{"ID", ScoreSubmission::kRetryButton}, {"scrID", ScoreSubmission::kScreen}}},
             {"BUTTON", {{"ID", ScoreSubmission::kGiveUpButton}, {"scrID", ScoreSubmission::kScreen}}}},
            false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(InterfaceManager::Instance().ReadFile(bytes.data(), bytes.size(), placement));
        for (const auto& [number, flagged] : {std::pair{2, 0}, std::pair{3, 1}})
        {
            const std::vector<std::uint8_t> campaign = WriteParameterDocument(
                {{"Data", {{"Name", std::string("translateCampaign")}, {"UseLeaderboards", flagged}}}}, false);
            CampaignList::Instance().ParseBytes(campaign.data(), campaign.size(), false, number);
        }
        game.SetScreens(&screens);
    }
    // The way back to the main menu made the save manager, which listens to
    // the services: it goes first, as at the game's shutdown, and takes them
    // with it; left behind, it would listen to services gone for good.
    void TearDown() override
    {
        game.GetListeners().Unregister();
        OnlineService::DestroyInstance();
        SaveManager::DestroyInstance();
        PlatformServices::DestroyInstance();
        CampaignList::Instance().Clear();
        InterfaceManager::Instance().Clear();
    }

    // The service reads its lists when it starts, with the leaderboard of
    // campaign 3 or without any.
    void StartService(bool leaderboards)
    {
        if (leaderboards)
            WriteFile(RootPath("LIVE/LEADERBOARDS.TML"),
                      "<FILE type='CNFG'><Leaderboard id='STR: 3' n='STR: Third'/></FILE>");
        game.GetListeners().Register();
    }

    // The score screen shows: its start action runs in the next dispatch.
    void ShowScoreScreen()
    {
        screens.current = ScoreSubmission::kScreen;
        InterfaceManager::Instance().startAction = 15;
        game.HandleScreenActions();
    }

    // Dispatches until the submission leaves its sending state.
    bool DispatchUntilAnswered()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (game.GetScoreSubmission().GetState() == ScoreSubmission::kSending)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            game.HandleScreenActions();
        }
        return true;
    }

    ScoreRunScreens screens;
    Game game;
};
} // namespace

TEST_F(GameScoreSubmissionTest, AScoreTheBoardTakesLeadsBackToTheMainMenu)
{
    StartService(true);
    game.campaign = 3;
    ShowScoreScreen();
    EXPECT_EQ(game.GetScoreSubmission().GetState(), ScoreSubmission::kSending);
    EXPECT_TRUE(screens.shown.empty());

    ASSERT_TRUE(DispatchUntilAnswered());
    EXPECT_EQ(game.GetScoreSubmission().GetState(), ScoreSubmission::kIdle);
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kMainMenu});
    EXPECT_EQ(InterfaceManager::Instance().pendingAction, 0);
}

TEST_F(GameScoreSubmissionTest, AFailedWriteIsShownAndOfferedAgainOnTheNextScreen)
{
    // Without a leaderboard list the service cannot write the score.
    StartService(false);
    game.campaign = 3;
    ShowScoreScreen();
    ASSERT_TRUE(DispatchUntilAnswered());
    EXPECT_EQ(game.GetScoreSubmission().GetState(), ScoreSubmission::kFailed);
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScoreSubmission::kScreen);
    EXPECT_EQ(WideTextOf(screen->FindTextField(ScoreSubmission::kTextField)->text), u"translateTxtSendScoreFailed");
    EXPECT_EQ(screen->FindButton(ScoreSubmission::kRetryButton)->shown, 1);

    screens.current = ScreenId::kFlight;
    game.HandleScreenActions();
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScoreSubmission::kScreen});
    // Shown again, the screen offers the failure without sending.
    ShowScoreScreen();
    EXPECT_EQ(game.GetScoreSubmission().GetState(), ScoreSubmission::kFailed);
    EXPECT_FALSE(game.GetScoreSubmission().TakeFailureToShow());
}

TEST_F(GameScoreSubmissionTest, ACampaignWithoutALeaderboardGoesStraightBackToTheMainMenu)
{
    StartService(true);
    for (const std::int32_t campaign : {2, 0, 9})
    {
        screens.shown.clear();
        game.campaign = campaign;
        ShowScoreScreen();
        EXPECT_EQ(game.GetScoreSubmission().GetState(), ScoreSubmission::kIdle) << campaign;
        EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kMainMenu}) << campaign;
    }
}
