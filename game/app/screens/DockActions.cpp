/*
 * Handles what the player does while docked at a carrier: switching ships, undocking, selling
 * cargo and buying upgrades. A change to the ship or cargo is followed by a refresh of the screen
 * that shows it. An upgrade instead leaves a start action in the interface manager, which
 * RunStartAction maps to the upgrades refresh. The object holds references to the docking, trade
 * and score parts and does not own them.
 */
#include "game/app/screens/DockActions.h"

#include "game/app/CarrierTrade.h"
#include "game/app/DockedShips.h"
#include "game/app/GameParts.h"
#include "game/app/GameSoundManager.h"
#include "game/app/ScreenWork.h"
#include "game/app/mission/CarrierDocking.h"
#include "game/app/screens/ScoreActions.h"
#include "game/interface/ActionIds.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

namespace
{
    constexpr std::int32_t kDockUndockSound = 106;
}

void DockActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kDockFromMap)
        state_.carrierDocking.ShowScreenFromMap(ScreenId::kDocked);
    else if (action == ActionIds::kSwitchShip)
        SwitchToNextDockedShip();
    else if (action == ActionIds::kUndock)
        UndockPlayer();
    else if ((action == ActionIds::kSellOne || action == ActionIds::kSellAll) && state_.parts.player &&
             CarrierTrade::SellCargo(action == ActionIds::kSellAll, *state_.parts.player))
        state_.carrierDocking.RefreshCargoSale();
}

void DockActions::UndockPlayer()
{
    Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    // Undocking needs a ship in the docked state, so a repeated action after the ship has left
    // that state neither undocks again nor replays the sound.
    if (ship == nullptr || ship->GetAiState() != Ship::kDockedState)
        return;
    ship->Undock();
    if (state_.parts.sounds)
        state_.parts.sounds->PlaySound(kDockUndockSound);
}

void DockActions::RunStartAction(std::int32_t action)
{
    switch (action)
    {
    case StartActionIds::kUpgrades:
        state_.carrierDocking.RefreshUpgrades();
        break;
    case StartActionIds::kCargoSale:
        state_.carrierDocking.RefreshCargoSale();
        break;
    case StartActionIds::kLeaderboardCheck:
        state_.scoreActions.CheckCampaignLeaderboard();
        break;
    case StartActionIds::kScoreSubmission:
        state_.scoreActions.StartScoreSubmission();
        break;
    case StartActionIds::kDockScreen:
        state_.carrierDocking.RefreshDockScreen();
        break;
    default:
        break;
    }
}

// Takes its action from the interface's pendingAction and not from a parameter, so it must run
// while that value is still set. The purchase is tried last, after the player and the screen have
// been checked, since BuyUpgrade may change the ship. False means that nothing was bought and
// startAction was left alone.
bool DockActions::HandleUpgradeAction()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    if (!state_.parts.player || state_.currentScreenId() != CarrierTrade::kUpgradesScreen ||
        !state_.carrierTrade.BuyUpgrade(interface.pendingAction, *state_.parts.player, ParameterDatabase::Instance()))
        return false;
    interface.startAction = StartActionIds::kUpgrades;
    return true;
}

void DockActions::SwitchToNextDockedShip()
{
    const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    // A found ship implies that the player exists, which is why the player is used below without
    // another test. With no other docked ship the current one is kept and nothing is refreshed.
    Ship* next = ship ? DockedShips::FindOtherDockedShip(*ship, WorldObjects::Instance().GetShips()) : nullptr;
    if (!next)
        return;
    state_.parts.player->TakeShip(*next);
    state_.carrierDocking.RefreshDockScreen();
}
