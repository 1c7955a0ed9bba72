/*
 * Sends the player's points to the chosen campaign's leaderboard and has ScoreSubmission show how
 * that goes. StartScoreSubmission leads through the campaign check and the sending notice to
 * SubmitScore, and Update then keeps the submission informed of the screen.
 */
#include "game/app/screens/ScoreActions.h"

#include "game/app/CampaignList.h"
#include "game/app/GameParts.h"
#include "game/app/ScoreSubmission.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Player.h"

#include "core/HostNames.h"
#include "services/LeaderboardRow.h"
#include "services/OnlineService.h"

#include <cstdio>

bool ScoreActions::CheckCampaignLeaderboard()
{
    // A campaign of 0 or below is not looked up and ends like an unknown one: back at the main
    // menu.
    const Campaign* chosen = state_.campaign > 0 ? CampaignList::Instance().FindCampaign(state_.campaign) : nullptr;
    if (chosen && chosen->useLeaderboards != 0)
        return true;
    state_.returnToMainMenu();
    return false;
}

void ScoreActions::StartScoreSubmission()
{
    ScoreSubmission& submission = state_.submission();
    // A failure still waiting to be shown takes this call; no new score is sent.
    if (submission.TakeFailureToShow())
        submission.ShowFailed();
    else if (CheckCampaignLeaderboard() && submission.ShowSending())
        SubmitScore();
}

void ScoreActions::SubmitScore()
{
    LeaderboardRow row;
    row.userName = GetUserName();
    row.score = state_.parts.player ? state_.parts.player->GetPoints() : 0;
    char leaderboard[16];
    // The leaderboard's name is the campaign number in decimal, so campaign 3 writes to "3".
    std::snprintf(leaderboard, sizeof leaderboard, "%d", state_.campaign);
    ScoreSubmission& submission = state_.submission();
    // Set before the request, so that a refusal below has the last word.
    submission.SetSending();
    // A request the service does not take would never be answered.
    OnlineService* service = OnlineService::Instance();
    if (!service || service->WriteScore(row, String(leaderboard)) == 0)
        submission.ShowFailed();
}

void ScoreActions::ShowScoreSubmissionFailed()
{
    state_.submission().ShowFailed();
}

void ScoreActions::Update()
{
    state_.submission().Update(state_.currentScreenId(), InterfaceManager::Instance().pendingAction != 0);
}
