#pragma once

#include "game/app/ScreenWork.h"

#include "core/WString.h"

#include <cstdint>
#include <functional>
#include <utility>

class CarrierTrade;
class HyperjumpFlight;
class Ship;
struct GameParts;

// Trading with and docking at the carriers of the mission: the upgrades
// screen (start action 4) and the cargo sale (start action 6), the docking
// screen, the approach the dialogs start, and the carrier the flight screens
// offer. Main thread only.
class CarrierDocking
{
public:
    // What docking uses of the game: the player, the carrier's trade, the
    // nearby carrier it finds, the jump that flies instead, and the screens.
    struct State
    {
        const GameParts& parts;
        CarrierTrade& carrierTrade;
        Ship*& nearbyCarrier;
        HyperjumpFlight& hyperjumpFlight;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit CarrierDocking(State state) : state_(std::move(state)) {}

    void RefreshUpgrades();
    void RefreshCargoSale();
    // The docking screen's buttons, given whether another ship waits in the
    // carrier and the cargo units of the player's ship.
    static void RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits);
    // The ship switch waits for another ship of the player's side in the
    // bay, the cargo sale for cargo.
    void RefreshDockScreen();
    // Kinds 5 and 12 show that screen, 9 screen 9; the others nothing.
    void ShowScreenFromMap(std::int32_t kind) const;
    void StartDockingApproach(Ship& carrier);
    bool HasOtherDockedShip() const;
    bool HasCargo() const;
    // Step of the mission frame: the jumped ship's hyperjump, or else the
    // carrier the player may dock at now, which the flight screens offer and
    // the context action docks at.
    void UpdateNearbyCarrier(float seconds);
    // The key the flight screens' prompts name: that of the context button.
    WString PromptKeyText() const;

private:
    // The map's kinds of screen it shows as they are.
    static constexpr std::int32_t kMapScreenKinds[] = {ScreenId::kDocked, 12};
    static constexpr std::int32_t kMapPlainScreenKind = 9;

    State state_;
};
