#pragma once

#include <vector>

class Ship;

// The carriers and bays around the player's docked ship, as the docking,
// upgrade, cargo and statistics screens ask about them.
namespace DockedShips
{
    // The carrier the ship is parked at: its carrier while the ship is docked
    // and that carrier has a bay; null otherwise.
    Ship* FindDockedCarrier(const Ship& ship);
    // The ship whose bay a docked ship is listed under: its carrier's bay,
    // else the ship's own bay; null when it has neither.
    const Ship* FindBayOwner(const Ship& ship);
    // Another living ship of the player's side parked in the same bay as the
    // ship, looked for from the place after the ship's own round to the one
    // before it; null when the ship holds no place there or none is parked.
    // Only ships of the list are found, so the one found is in the world.
    Ship* FindOtherDockedShip(const Ship& ship, const std::vector<Ship*>& ships);
}
