#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class CarrierDocking;
class CarrierTrade;
class ScoreActions;
struct GameParts;

// The docking, upgrade and cargo screens: their start actions, the buy
// actions and the switch to the next docked ship. Main thread only.
class DockActions
{
public:
    // What the screens use of the game: the player and the sounds, the
    // carrier's docking and trade, the score actions their start actions
    // run, and the screen shown.
    struct State
    {
        const GameParts& parts;
        CarrierDocking& carrierDocking;
        CarrierTrade& carrierTrade;
        ScoreActions& scoreActions;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit DockActions(State state) : state_(std::move(state)) {}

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
    State state_;
};
