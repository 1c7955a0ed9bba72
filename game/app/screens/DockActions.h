#pragma once

#include <cstdint>

class Game;

// The docking, upgrade and cargo screens: their start actions, the buy
// actions and the switch to the next docked ship. Main thread only.
class DockActions
{
public:
    explicit DockActions(Game& game) : game_(game) {}

    // The general actions of the docking and cargo screens.
    void Handle(std::int32_t action);
    // The start actions of the trading, docking and score screens.
    void RunStartAction(std::int32_t action);
    bool HandleUpgradeAction();
    // The player takes the next living ship of their side in the bay.
    void SwitchToNextDockedShip();
    // The docked player's ship backs out of the hangar.
    void UndockPlayer();

private:
    Game& game_;
};
