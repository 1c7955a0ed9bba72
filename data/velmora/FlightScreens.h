#pragma once

#include "game/app/ScreenWork.h"

// The screens of the full interface file around flight: the flight screen
// with the buttons that carry the player's commands (3), the map panel (4),
// the hangar (5) with upgrades (19) and cargo (40), the quest log (11) and
// quest details (12), the game menu (2), cutscenes (29), movies (30) and the
// storage notices (39, 41).

class InterfaceFileBuilder;

class FlightScreens
{
public:
    static constexpr int kFlight = 3;
    static constexpr int kMapPanel = 4;
    static constexpr int kDocked = 5;
    // Below every screen it opens, so that their back buttons return to it;
    // the game does no mission work on it: the flight waits.
    static constexpr int kGameMenu = ScreenId::kGameMenu;

    static void AddTo(InterfaceFileBuilder& file);
};
