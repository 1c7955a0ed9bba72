#include "game/app/screens/DockActions.h"

#include "game/app/DockedShips.h"
#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/app/ScreenWork.h"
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
        game_.GetCarrierDocking().ShowScreenFromMap(ScreenId::kDocked);
    else if (action == ActionIds::kSwitchShip)
        SwitchToNextDockedShip();
    else if (action == ActionIds::kUndock)
        UndockPlayer();
    else if ((action == ActionIds::kSellOne || action == ActionIds::kSellAll) && game_.player_ &&
             CarrierTrade::SellCargo(action == ActionIds::kSellAll, *game_.player_))
        game_.GetCarrierDocking().RefreshCargoSale();
}

void DockActions::UndockPlayer()
{
    Ship* ship = game_.player_ ? game_.player_->GetShip() : nullptr;
    if (ship == nullptr || ship->GetAiState() != Ship::kDockedState)
        return;
    ship->Undock();
    if (game_.sounds_)
        game_.sounds_->PlaySound(kDockUndockSound);
}

void DockActions::RunStartAction(std::int32_t action)
{
    switch (action)
    {
    case StartActionIds::kUpgrades:
        game_.GetCarrierDocking().RefreshUpgrades();
        break;
    case StartActionIds::kCargoSale:
        game_.GetCarrierDocking().RefreshCargoSale();
        break;
    case StartActionIds::kLeaderboardCheck:
        game_.scoreActions_.CheckCampaignLeaderboard();
        break;
    case StartActionIds::kScoreSubmission:
        game_.scoreActions_.StartScoreSubmission();
        break;
    case StartActionIds::kDockScreen:
        game_.GetCarrierDocking().RefreshDockScreen();
        break;
    default:
        break;
    }
}

bool DockActions::HandleUpgradeAction()
{
    InterfaceManager& interface = InterfaceManager::Instance();
    if (!game_.player_ || game_.GetCurrentScreenId() != CarrierTrade::kUpgradesScreen ||
        !game_.carrierTrade_.BuyUpgrade(interface.pendingAction, *game_.player_, ParameterDatabase::Instance()))
        return false;
    interface.startAction = StartActionIds::kUpgrades;
    return true;
}

void DockActions::SwitchToNextDockedShip()
{
    const Ship* ship = game_.player_ ? game_.player_->GetShip() : nullptr;
    Ship* next = ship ? DockedShips::FindOtherDockedShip(*ship, WorldObjects::Instance().GetShips()) : nullptr;
    if (!next)
        return;
    game_.player_->TakeShip(*next);
    game_.GetCarrierDocking().RefreshDockScreen();
}
