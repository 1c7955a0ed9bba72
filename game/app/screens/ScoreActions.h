#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class ScoreSubmission;
struct GameParts;

// A chapter's score to its campaign's leaderboard: the check, the
// submission and its failure notice. Main thread only.
class ScoreActions
{
public:
    // What the score's way to the leaderboard uses of the game: the player's
    // points, the chosen campaign, the submission's notices (made on first
    // use), the way back to the main menu and the screen shown.
    struct State
    {
        const GameParts& parts;
        const std::int32_t& campaign;
        std::function<ScoreSubmission&()> submission;
        std::function<void()> returnToMainMenu;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit ScoreActions(State state) : state_(std::move(state)) {}

    // A chapter's score to its campaign's leaderboard (start actions 14 and
    // 15, every frame's update). A campaign without one goes back to the main
    // menu.
    bool CheckCampaignLeaderboard();
    void StartScoreSubmission();
    void SubmitScore();
    void ShowScoreSubmissionFailed();
    void Update();

private:
    State state_;
};
