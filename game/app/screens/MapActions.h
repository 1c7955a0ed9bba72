#pragma once

#include <cstdint>

class Game;
class InterfaceScreen;

// The strategic map's screens: its opening, the pick on it and the jump
// order, the panel's ship list and info, and the map view buttons. Main
// thread only.
class MapActions
{
public:
    explicit MapActions(Game& game) : game_(game) {}

    void Handle(std::int32_t action);
    // Actions 6 and 50 close the map panel letting it slide away and open it
    // at once; action 52 closes it at once before the quest log fills.
    void HandleViewAction(std::int32_t action);
    // The strategic map: its opening (start action 10), the pick on it
    // (action 9) and the jump order (action 7); the map panel's ship list.
    void OpenMap();
    void OpenMapInfo();
    void RefreshMapShipList();
    void PickOnMap();
    void OrderHyperjump();
    // The map panel's jump button follows whether the jump is allowed.
    static void ShowJumpButton(InterfaceScreen* screen, bool shown);

private:
    Game& game_;
};
