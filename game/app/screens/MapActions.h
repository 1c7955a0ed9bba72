#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class CarrierDocking;
struct GameParts;
class InterfaceScreen;

// The strategic map's screens: its opening, the pick on it and the jump
// order, the panel's ship list and info, and the map view buttons. Main
// thread only.
class MapActions
{
public:
    // What the map uses of the game: the player, the mouse cursor it
    // centres (its height runs to the aspect), the docking screens a quest
    // pick opens, and the screens to show.
    struct State
    {
        const GameParts& parts;
        float& cursorX;
        float& cursorY;
        const float& aspect;
        CarrierDocking& docking;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
    };

    explicit MapActions(State state) : state_(std::move(state)) {}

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
    State state_;
};
