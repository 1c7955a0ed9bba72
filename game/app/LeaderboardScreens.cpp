/*
 * Drives two screens: a list that offers the campaigns with leaderboards, and a board that shows
 * the rows of the chosen one. HandleAction routes button actions: a list row sets the chosen
 * campaign number, a view action clears the board and sends a request for that number, and the
 * page actions move through rows already held. The answer comes back through the listeners, where
 * MergeLeaderboardRows, polled each frame, collects it, sorts it and redraws. ShowLeaderboardList
 * has to run before a row is chosen, because the mapping from button to campaign is built there.
 */
#include "game/app/LeaderboardScreens.h"

#include "game/app/CampaignList.h"
#include "game/app/GameServiceListeners.h"
#include "game/app/MarkupLine.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/FigureText.h"

#include "core/RuntimeRandom.h"
#include "services/LeaderboardRequest.h"
#include "services/OnlineEvents.h"
#include "services/OnlineService.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace
{
constexpr std::int32_t kLeaderboardLastRowAction = ActionIds::kFirstLeaderboardRow + LeaderboardScreens::kRowCount - 1;

// Ties a view button's action to the highest rank and the view kind its request asks for; every
// request starts at rank 1, so the best score view asks for a single rank.
struct LeaderboardView
{
    std::int32_t action;
    std::int32_t lastRank;
    std::int32_t viewKind;
};

constexpr LeaderboardView kLeaderboardViews[] = {
    {LeaderboardScreens::kBestScoreAction, 1, 2},
    {LeaderboardScreens::kTopScoresAction, 200, 1},
    {LeaderboardScreens::kNearbyScoresAction, 100, 0},
};
} // namespace

LeaderboardScreens::LeaderboardScreens(InterfaceManager& interface, GameServiceListeners& listeners,
                                       const CampaignList& campaigns, OnlineService* online)
    : interface_(interface), listeners_(listeners), campaigns_(campaigns), online_(online)
{
}

// An action in these ranges counts as handled even when nothing changes, such as a row pressed on
// the board screen or a page step past the end.
bool LeaderboardScreens::HandleAction(std::int32_t action)
{
    if (action == ActionIds::kLeaderboardList)
        ShowLeaderboardList();
    else if (action >= ActionIds::kFirstLeaderboardRow && action <= kLeaderboardLastRowAction)
    {
        // On the board itself a row only answers on an online platform.
        if (interface_.GetCurrentScreenId() != kBoardScreen)
            ChooseLeaderboard(action);
    }
    else if (action >= kBestScoreAction && action <= kNearbyScoresAction)
        RequestLeaderboard(action);
    else if (action == ActionIds::kPreviousPage)
        ScrollLeaderboard(-kRowCount);
    else if (action == ActionIds::kNextPage)
        ScrollLeaderboard(kRowCount);
    else
        return false;
    return true;
}

void LeaderboardScreens::ShowLeaderboardList()
{
    InterfaceScreen* screen = interface_.FindScreen(kListScreen);
    if (!screen)
        return;
    std::int32_t flagged = 0;
    for (std::int32_t position = 0; position < campaigns_.Count(); ++position)
        flagged += campaigns_.Get(position)->useLeaderboards != 0 ? 1 : 0;

    bool firstShownBefore = false;
    float y0 = 0.0f;
    // Measured before any button is hidden or shown: y0 is where the topmost visible button stood
    // until now, and the window is later resized by the distance to the new topmost one.
    for (std::int32_t action = ActionIds::kFirstLeaderboardRow;
         action <= kLeaderboardLastRowAction && !firstShownBefore; ++action)
    {
        const InterfaceButton* button = screen->FindButtonByAction(action);
        if (button && button->shown)
        {
            y0 = button->y;
            firstShownBefore = true;
        }
    }
    // More flagged campaigns than buttons: the first ten are offered.
    hiddenButtons_ = std::max(0, kRowCount - flagged);
    // Slots are hidden from the top, so the used ones end at the last button: 3 flagged campaigns
    // hide slots 0 to 6 and fill 7, 8 and 9.
    for (std::int32_t slot = 0; slot < hiddenButtons_; ++slot)
    {
        if (InterfaceButton* button = screen->FindButtonByAction(ActionIds::kFirstLeaderboardRow + slot))
        {
            button->Hide();
            button->disabled = 1;
        }
    }
    campaignNumbers_.clear();
    bool firstShownAfter = false;
    float y1 = 0.0f;
    for (std::int32_t position = 0; position < campaigns_.Count(); ++position)
    {
        const Campaign& campaign = *campaigns_.Get(position);
        const auto slot = hiddenButtons_ + static_cast<std::int32_t>(campaignNumbers_.size());
        if (campaign.useLeaderboards == 0 || slot >= kRowCount)
            continue;
        // Stored even when the button is missing: the next slot is counted from this vector's
        // size, and ChooseLeaderboard relies on entry n belonging to slot hiddenButtons_ + n.
        campaignNumbers_.push_back(campaign.number);
        InterfaceButton* button = screen->FindButtonByAction(ActionIds::kFirstLeaderboardRow + slot);
        if (!button)
            continue;
        button->Show();
        button->disabled = 0;
        button->SetText(campaign.name);
        if (!firstShownAfter)
        {
            y1 = button->y;
            firstShownAfter = true;
        }
    }
    const InterfaceWindow* window = screen->FindWindow(kListWindow);
    if (window && firstShownBefore && firstShownAfter && y0 != y1)
    {
        // Height and y change by opposite amounts, so their sum, the far edge, stays put. If the
        // top button moves from y 300 to 220, grow is 80 and a window at y 280 with height 200
        // becomes y 200 with height 280. Fewer campaigns than before give a negative grow and
        // shrink it.
        const float grow = y0 - y1;
        interface_.SetWindowHeight(kListScreen, kListWindow, window->h + grow);
        interface_.SetWindowY(kListScreen, kListWindow, window->y - grow);
    }
}

void LeaderboardScreens::ChooseLeaderboard(std::int32_t action)
{
    // With 7 hidden buttons the ninth row button gives 8 - 7 = 1, the second flagged campaign. An
    // index outside the list falls back to the first campaign, flagged or not; without campaigns
    // the earlier choice stays.
    const std::int32_t index = action - ActionIds::kFirstLeaderboardRow - hiddenButtons_;
    if (index >= 0 && index < static_cast<std::int32_t>(campaignNumbers_.size()))
        chosenLeaderboard_ = campaignNumbers_[static_cast<std::size_t>(index)];
    else if (campaigns_.Count() > 0)
        chosenLeaderboard_ = campaigns_.Get(0)->number;
}

void LeaderboardScreens::RequestLeaderboard(std::int32_t viewAction)
{
    viewAction_ = viewAction;
    if (const InterfaceScreen* screen = interface_.FindScreen(kBoardScreen))
    {
        for (const std::int32_t action : {ActionIds::kPreviousPage, ActionIds::kNextPage})
        {
            if (InterfaceButton* button = screen->FindButtonByAction(action))
                button->disabled = 1;
        }
    }
    // The old state goes before the redraw, because GetStateKey reads it: with no result yet, the
    // first row shows the waiting text. Rows delivered but not yet taken are dropped too, so they
    // cannot appear under the new view.
    listeners_.DiscardLeaderboardRows();
    shownRows_.clear();
    resultArrived_ = false;
    failed_ = false;
    DrawLeaderboard(0);

    const auto view = std::find_if(std::begin(kLeaderboardViews), std::end(kLeaderboardViews),
                                   [viewAction](const LeaderboardView& entry) { return entry.action == viewAction; });
    if (!online_ || view == std::end(kLeaderboardViews))
        return;
    // A 32-bit number needs at most 11 characters and the terminator, so 16 bytes hold any
    // campaign number.
    char id[16];
    std::snprintf(id, sizeof(id), "%d", chosenLeaderboard_);
    LeaderboardRequest request;
    request.leaderboardId = String(id);
    request.firstRank = 1;
    request.lastRank = view->lastRank;
    request.viewKind = view->viewKind;
    request.period = LeaderboardRequest::kAllTime;
    online_->ReadLeaderboard(request);
}

void LeaderboardScreens::MergeLeaderboardRows()
{
    // While another screen is current nothing is taken, and a waiting result is left with the
    // listeners.
    if (interface_.GetCurrentScreenId() != kBoardScreen)
        return;
    std::vector<LeaderboardRow> delivered;
    // Zero means there is no answer yet and leaves the board as it is; any other value except
    // kRowsDelivered counts as a failure.
    const std::int32_t result = listeners_.TakeLeaderboardRows(delivered);
    if (result == 0)
        return;
    resultArrived_ = true;
    failed_ = result != GameServiceListeners::kRowsDelivered;
    // Ordered by rank; rows of one rank keep the order they came in.
    std::stable_sort(delivered.begin(), delivered.end(),
                     [](const LeaderboardRow& left, const LeaderboardRow& right) { return left.rank < right.rank; });
    shownRows_.swap(delivered);
    DrawLeaderboard(0);
}

void LeaderboardScreens::DrawLeaderboard(std::int32_t pageOffset)
{
    pageOffset_ = pageOffset;
    const InterfaceScreen* screen = interface_.FindScreen(kBoardScreen);
    if (!screen)
        return;
    const auto rowCount = static_cast<std::int32_t>(shownRows_.size());
    for (std::int32_t action = ActionIds::kFirstLeaderboardRow; action <= kLeaderboardLastRowAction; ++action)
    {
        InterfaceButton* button = screen->FindButtonByAction(action);
        if (!button)
            continue;
        // At page offset 10 the third row button shows entry 12. Buttons past the last entry are
        // both hidden and disabled.
        const std::int32_t index = pageOffset + action - ActionIds::kFirstLeaderboardRow;
        if (index < 0 || index >= rowCount)
        {
            button->Hide();
            button->disabled = 1;
            continue;
        }
        const LeaderboardRow& row = shownRows_[static_cast<std::size_t>(index)];
        WString left = FigureText::WideWhole(static_cast<std::int32_t>(row.rank));
        left.Append(u". ", 2);
        const WString name(row.userName);
        left.Append(name.CStr(), name.Length());
        button->Show();
        button->disabled = 0;
        button->caption = MarkupLine(button->font, button->CaptionWidth(), left,
                                     FigureText::WideWhole(static_cast<std::int32_t>(row.score)));
    }
    InterfaceButton* first = screen->FindButtonByAction(ActionIds::kFirstLeaderboardRow);
    const char* stateKey = GetStateKey();
    // Has to follow the row loop, which hides the first button when it has no entry. The button is
    // shown again to carry the state text, but disabled so that it cannot be chosen.
    if (pageOffset == 0 && first && stateKey && GetTranslationTable().HasKey(stateKey))
    {
        first->Show();
        first->disabled = 1;
        first->caption = Translate(stateKey);
    }
    if (InterfaceButton* previous = screen->FindButtonByAction(ActionIds::kPreviousPage))
        previous->disabled = pageOffset <= 0 ? 1 : 0;
    // With 20 rows, offset 10 is the last page because 10 + 10 reaches 20; a 21st row would keep
    // the button enabled.
    if (InterfaceButton* next = screen->FindButtonByAction(ActionIds::kNextPage))
        next->disabled = pageOffset + kRowCount >= rowCount ? 1 : 0;
}

// Going back is clamped to offset 0; going forward needs at least one row at the new offset. From
// offset 10 a further step is refused with 20 rows and shows a single row with 21.
void LeaderboardScreens::ScrollLeaderboard(std::int32_t step)
{
    if (step < 0)
    {
        if (pageOffset_ > 0)
            DrawLeaderboard(std::max(0, pageOffset_ + step));
    }
    else if (pageOffset_ + step < static_cast<std::int32_t>(shownRows_.size()))
        DrawLeaderboard(pageOffset_ + step);
}

void LeaderboardScreens::FillTestLeaderboard(std::int32_t count, RuntimeRandom& random)
{
    LeaderboardRowEvent event;
    event.result = 1;
    std::vector<std::int64_t> ranks;
    for (std::int32_t rank = 1; rank <= count; ++rank)
        ranks.push_back(rank);
    for (std::int32_t index = 0; index < count; ++index)
    {
        LeaderboardRow row;
        // The picked rank is removed, so each rank from 1 to count is used once. One rank goes per
        // turn, which leaves at least one to pick from and keeps the divisor above zero.
        const std::size_t pick = random.Next() % ranks.size();
        row.rank = ranks[pick];
        ranks.erase(ranks.begin() + static_cast<std::ptrdiff_t>(pick));
        const std::uint32_t length = random.Next() % 20 + 5;
        std::string name;
        for (std::uint32_t letter = 0; letter < length; ++letter)
            name.push_back(static_cast<char>('A' + random.Next() % 25));
        row.userName = String(name.c_str());
        // Scores follow the order of creation, not the rank: the first row gets 20 to 29, the
        // second 30 to 39, and so on.
        row.score = static_cast<std::int64_t>(random.Next() % 10 + 20 + 10 * static_cast<std::uint32_t>(index));
        event.rows.push_back(row);
    }
    listeners_.OnLeaderboardRead(&event);
}

const char* LeaderboardScreens::GetStateKey() const
{
    // The order matters: before a result arrives the list is empty too, and a failed read must not
    // be reported as an empty leaderboard.
    if (!resultArrived_)
        return "translateGettingLeaderboard";
    if (failed_)
        return "translateFailedToGetLeaderboard";
    if (shownRows_.empty())
        return "translateLeaderboardIsEmpty";
    return nullptr;
}
