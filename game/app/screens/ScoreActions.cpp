#include "game/app/screens/ScoreActions.h"

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/ScoreSubmission.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"

#include "core/HostNames.h"
#include "services/OnlineService.h"

#include <cstdio>

bool ScoreActions::CheckCampaignLeaderboard()
{
    const Campaign* chosen = game_.campaign > 0 ? CampaignList::Instance().FindCampaign(game_.campaign) : nullptr;
    if (chosen && chosen->useLeaderboards != 0)
        return true;
    game_.ReturnToMainMenu();
    return false;
}

void ScoreActions::StartScoreSubmission()
{
    ScoreSubmission& submission = game_.GetScoreSubmission();
    if (submission.TakeFailureToShow())
        submission.ShowFailed();
    else if (CheckCampaignLeaderboard() && submission.ShowSending())
        SubmitScore();
}

void ScoreActions::SubmitScore()
{
    LeaderboardRow row;
    row.userName = GetUserName();
    row.score = game_.player_ ? game_.player_->GetPoints() : 0;
    char leaderboard[16];
    std::snprintf(leaderboard, sizeof leaderboard, "%d", game_.campaign);
    ScoreSubmission& submission = game_.GetScoreSubmission();
    submission.SetSending();
    // A request the service does not take would never be answered.
    OnlineService* service = OnlineService::Instance();
    if (!service || service->WriteScore(row, String(leaderboard)) == 0)
        submission.ShowFailed();
}

void ScoreActions::ShowScoreSubmissionFailed()
{
    game_.GetScoreSubmission().ShowFailed();
}

void ScoreActions::Update()
{
    game_.GetScoreSubmission().Update(game_.GetCurrentScreenId(), InterfaceManager::Instance().pendingAction != 0);
}
