/*
 * Builds the statistics in one pass over the world's ships and a few reads of the player. Docked
 * ships are first paired with the owner of their bay, then sorted and turned into names, and on
 * the way it is noted whether the flown ship was among them.
 */
#include "game/app/PlayerStatisticsSource.h"

#include "game/app/DockedShips.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"

#include <algorithm>
#include <utility>

PlayerStatistics GatherPlayerStatistics(const std::vector<Ship*>& ships, const Player& player)
{
    std::vector<std::pair<const Ship*, const Ship*>> docked;
    for (const Ship* ship : ships)
    {
        if (ship == nullptr || ship->GetParty() != 0 || ship->GetAiState() != Ship::kDockedState)
            continue;
        // A docked ship whose bay owner is not found is left out of the list; if it is the one
        // flown, it is reported as the flown ship below.
        if (const Ship* owner = DockedShips::FindBayOwner(*ship))
            docked.emplace_back(ship, owner);
    }
    // The stable sort keeps ships of one owner together in world order: owners 7, 3, 7 become 3,
    // 7, 7.
    std::stable_sort(docked.begin(), docked.end(), [](const auto& left, const auto& right) {
        return left.second->GetShipId() < right.second->GetShipId();
    });

    PlayerStatistics statistics;
    const Ship* flown = player.GetShip();
    bool flownListed = false;
    for (const auto& [ship, owner] : docked)
    {
        statistics.dockedShips.push_back({ship->GetTargetedPartName(false), owner->GetTargetedPartName(false)});
        flownListed = flownListed || ship == flown;
    }
    // A fighter shot down is no ship of the player's any more.
    if (flown != nullptr && flown->IsAlive() && !flownListed)
    {
        statistics.flyingOtherShip = true;
        statistics.flownShip = flown->GetTargetedPartName(false);
    }
    statistics.cash = player.GetCash();
    statistics.points = player.GetPoints();
    statistics.playTime = player.GetStats().FormatPlayTime();
    for (const auto& [statsIndex, count] : player.GetStats().GetKillCounts())
        statistics.kills.push_back({statsIndex, count});
    return statistics;
}
