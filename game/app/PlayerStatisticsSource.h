#pragma once

#include "game/app/StatisticsScreen.h"

#include <vector>

class Player;
class Ship;

// What the statistics screen shows, read from the world's ships and the
// player: the player's side's docked ships by the ship owning their bay
// (lowest ship ID first, equal IDs in world order), the ship flown when it
// is not among them, the cash, the points, the time played and the kills.
PlayerStatistics GatherPlayerStatistics(const std::vector<Ship*>& ships, const Player& player);
