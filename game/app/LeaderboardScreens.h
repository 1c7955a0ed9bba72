#pragma once

#include "game/interface/ActionIds.h"

#include "services/LeaderboardRow.h"

#include <cstdint>
#include <vector>

class CampaignList;
class GameServiceListeners;
class InterfaceManager;
class OnlineService;
class RuntimeRandom;

// The list of campaigns that keep leaderboards and the leaderboard itself,
// read from the online service a page of ten rows at a time. The service
// answers on its worker; the rows it delivers are taken over on the main
// thread, sorted by rank.
class LeaderboardScreens
{
public:
    static constexpr std::int32_t kListScreen = 23;
    static constexpr std::int32_t kBoardScreen = 25;
    static constexpr std::int32_t kListWindow = 1;
    // From the first row's action on: the list's campaign buttons and the
    // board's rows.
    static constexpr std::int32_t kRowCount = 10;
    static constexpr std::int32_t kBestScoreAction = 32;
    static constexpr std::int32_t kTopScoresAction = 33;
    static constexpr std::int32_t kNearbyScoresAction = 34;

    // online may be null: nothing is asked then.
    LeaderboardScreens(InterfaceManager& interface, GameServiceListeners& listeners, const CampaignList& campaigns,
                       OnlineService* online);

    // Actions 21..36; false for any other.
    bool HandleAction(std::int32_t action);
    // Fills the list screen with the flagged campaigns, bottom-aligned, and
    // fits its window around them.
    void ShowLeaderboardList();
    // A campaign button of the list: the leaderboard to read next.
    void ChooseLeaderboard(std::int32_t action);
    // Actions 32..34: discards what is shown and asks for the rows.
    void RequestLeaderboard(std::int32_t viewAction);
    // Every frame: takes the delivered rows over while the board shows.
    void MergeLeaderboardRows();
    void DrawLeaderboard(std::int32_t pageOffset);
    void ScrollLeaderboard(std::int32_t step);
    // n rows of random capital names, ranks and scores, delivered as if the
    // service had read them.
    void FillTestLeaderboard(std::int32_t count, RuntimeRandom& random);

    const std::vector<LeaderboardRow>& GetShownRows() const { return shownRows_; }
    std::int32_t GetPageOffset() const { return pageOffset_; }
    std::int32_t GetChosenLeaderboard() const { return chosenLeaderboard_; }
    std::int32_t GetHiddenButtons() const { return hiddenButtons_; }

private:
    // The state line of the first row while nothing is listed; null for none.
    const char* GetStateKey() const;

    InterfaceManager& interface_;
    GameServiceListeners& listeners_;
    const CampaignList& campaigns_;
    OnlineService* online_;
    std::vector<LeaderboardRow> shownRows_;
    bool resultArrived_ = false;
    bool failed_ = false;
    std::int32_t pageOffset_ = 0;
    std::int32_t chosenLeaderboard_ = 0;
    std::int32_t viewAction_ = 0;
    std::int32_t hiddenButtons_ = 0;
    std::vector<std::int32_t> campaignNumbers_;
};
