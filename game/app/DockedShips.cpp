/*
 * Answers who shares a docking bay with a ship by following the ship's carrier pointer to the
 * carrier's bay. The functions change nothing, and a missing carrier, bay or place gives null.
 */
#include "game/app/DockedShips.h"

#include "game/world/DockingBay.h"
#include "game/world/Ship.h"

#include <algorithm>
#include <cstddef>

namespace
{
    constexpr std::int32_t kDockedShipsPlayerParty = 0;

    Ship* DockedShipsOccupantOf(const BayOccupant* occupant, const std::vector<Ship*>& ships)
    {
        if (occupant == nullptr)
            return nullptr;
        const auto found = std::find_if(ships.begin(), ships.end(), [occupant](const Ship* ship) {
            // Compared as BayOccupant, the type the bay hands out. The occupant is never cast down
            // to Ship, so one that is not in the list simply gives null.
            return ship != nullptr && static_cast<const BayOccupant*>(ship) == occupant;
        });
        return found != ships.end() ? *found : nullptr;
    }
}

Ship* DockedShips::FindDockedCarrier(const Ship& ship)
{
    Ship* carrier = ship.GetCarrier();
    if (ship.GetAiState() != Ship::kDockedState || carrier == nullptr || carrier->GetDockingBay() == nullptr)
        return nullptr;
    return carrier;
}

const Ship* DockedShips::FindBayOwner(const Ship& ship)
{
    const Ship* carrier = ship.GetCarrier();
    if (carrier != nullptr && carrier->GetDockingBay() != nullptr)
        return carrier;
    return ship.GetDockingBay() != nullptr ? &ship : nullptr;
}

Ship* DockedShips::FindOtherDockedShip(const Ship& ship, const std::vector<Ship*>& ships)
{
    const Ship* carrier = ship.GetCarrier();
    const DockingBay* bay = carrier != nullptr ? carrier->GetDockingBay() : nullptr;
    const std::int32_t own = bay != nullptr ? bay->SlotOf(&ship) : -1;
    if (own < 0)
        return nullptr;
    const auto places = static_cast<std::int32_t>(bay->GetPlaceCount());
    for (std::int32_t step = 1; step < places; ++step)
    {
        // The remainder wraps the search round the bay: with 4 places and the ship in place 2, the
        // places looked at are 3, 0 and 1.
        Ship* other = DockedShipsOccupantOf(bay->GetSlotShip((own + step) % places), ships);
        if (other != nullptr && other != &ship && other->IsAlive() && other->GetParty() == kDockedShipsPlayerParty)
            return other;
    }
    return nullptr;
}
