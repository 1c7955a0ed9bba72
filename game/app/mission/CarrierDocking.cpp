/*
 * Links the docking, trade and flight screens to the player's ship and the carriers around it. The
 * player and the ship are looked up again at each call, since either may be absent; the answers
 * then are no other ship, no cargo and no carrier. UpdateNearbyCarrier, run each mission frame,
 * writes the shared nearby carrier, while the refresh methods push the present state into
 * whichever screen they serve.
 */
#include "game/app/mission/CarrierDocking.h"

#include "game/app/CarrierTrade.h"
#include "game/app/DialogPlayer.h"
#include "game/app/DockedShips.h"
#include "game/app/FlightPrompt.h"
#include "game/app/GameParts.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/NearbyCarrier.h"
#include "game/app/PilotRadio.h"
#include "game/app/flight/HyperjumpFlight.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include <algorithm>
#include <iterator>

void CarrierDocking::RefreshUpgrades()
{
    // The trade fills in the screen that is current at the time of the call, so the upgrades
    // screen must already be showing.
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(state_.currentScreenId());
    if (screen && state_.parts.player)
        state_.carrierTrade.RefreshUpgrades(*screen, *state_.parts.player, ParameterDatabase::Instance());
}

void CarrierDocking::RefreshCargoSale()
{
    const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(state_.currentScreenId());
    if (screen && state_.parts.player)
        CarrierTrade::RefreshCargoSale(*screen, *state_.parts.player);
}

void CarrierDocking::RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits)
{
    MenuScreenTexts(InterfaceManager::Instance()).RefreshDockScreen(otherDockedShip, cargoUnits);
}

void CarrierDocking::RefreshDockScreen()
{
    // Without a ship this passes false and 0, the same as an empty bay and an empty hold.
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    RefreshDockScreen(HasOtherDockedShip(), ship ? ship->GetStorage() : 0);
}

void CarrierDocking::ShowScreenFromMap(std::int32_t kind) const
{
    const bool closesMap =
        std::find(std::begin(kMapScreenKinds), std::end(kMapScreenKinds), kind) != std::end(kMapScreenKinds);
    // The map closes before the new screen is shown. Kind 12 closes the map and shows screen 12,
    // kind 9 shows screen 9 with the map left as it is, and kind 7 does neither.
    if (closesMap)
        StrategicMap::Instance().Close(false);
    if (closesMap || kind == kMapPlainScreenKind)
        state_.showScreen(kind, false);
}

void CarrierDocking::StartDockingApproach(Ship& carrier)
{
    if (Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr)
    {
        // The order is given at the ship's own position, with the carrier as its target. The radio
        // message belongs to the order: with no ship there is neither.
        ship->SetOrder(state_.parts.player->GetShipPosition(), Ship::kOrderDock, &carrier, 0.0f);
        PilotRadio::Instance().PlayMessage(RadioMessage::kDockingStart, RadioMessage::kShipVoice);
    }
}

bool CarrierDocking::HasOtherDockedShip() const
{
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    return ship && DockedShips::FindOtherDockedShip(*ship, WorldObjects::Instance().GetShips());
}

bool CarrierDocking::HasCargo() const
{
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    return ship && ship->GetStorage() > 0;
}

void CarrierDocking::UpdateNearbyCarrier(float seconds)
{
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    if (ship != nullptr && ship->GetAiState() == Ship::kJumpState)
    {
        // A jumping ship gets no carrier search. The early return leaves nearbyCarrier as the last
        // search set it.
        state_.hyperjumpFlight.Update(seconds);
        return;
    }
    // Written anew each step, null included, so that a carrier out of reach is not offered any
    // longer. The pointer owns nothing.
    state_.nearbyCarrier = ship != nullptr ? NearbyCarrier::Find(*ship, DialogPlayer::Instance().IsActive(),
                                                                 WorldObjects::Instance(), PartyRelations::Instance())
                                           : nullptr;
}

WString CarrierDocking::PromptKeyText() const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const InterfaceScreen* flight = interface.FindScreen(ScreenId::kFlight);
    // Found by its action, so the prompt follows whatever keys that button holds. Without the
    // flight screen or the button the text is empty.
    const InterfaceButton* button = flight ? flight->FindButtonByAction(ActionIds::kContext) : nullptr;
    if (button == nullptr)
        return WString();
    return FlightPromptKeyText(button->padButton, button->keyboardButton, interface.IsPadConnected(),
                               interface.GetKeyboard() != nullptr);
}
