#pragma once

#include <cstdint>

class Game;

// A chapter's score to its campaign's leaderboard: the check, the
// submission and its failure notice. Main thread only.
class ScoreActions
{
public:
    explicit ScoreActions(Game& game) : game_(game) {}

    // A chapter's score to its campaign's leaderboard (start actions 14 and
    // 15, every frame's update). A campaign without one goes back to the main
    // menu.
    bool CheckCampaignLeaderboard();
    void StartScoreSubmission();
    void SubmitScore();
    void ShowScoreSubmissionFailed();
    void Update();

private:
    Game& game_;
};
