/*
 * Connects the docked player's ship, the carrier's bay and the trading screens. Both refresh
 * methods and both trades look the carrier up anew through DockedShips, so nothing about it is
 * kept between calls except priceFactor_. RefreshUpgrades takes that factor from the bay and
 * BuyUpgrade charges with it, so the refresh must come first for a purchase to cost what the
 * screen shows. PartsOf gives the ship's current records to the screen, the purchase and the
 * achievement check, while cargo sales leave the arithmetic to CargoSale.
 */
#include "game/app/CarrierTrade.h"

#include "game/app/CargoSale.h"
#include "game/app/DockedShips.h"
#include "game/app/UpgradeScreen.h"
#include "game/world/DockingBay.h"
#include "game/world/FlareLauncher.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
    // The level the buy action would put in: its record's upgrade block, or
    // null when the part is missing or at its last level.
    const UpgradeInfo* CarrierTradeNextLevel(std::int32_t action, const ShipUpgradeParts& parts,
                                             const ParameterDatabase& records)
    {
        // Each case goes from the fitted part's record to the one its nextUpgradeId names. A
        // missing part or a failed lookup gives null, which BuyUpgrade takes as nothing to buy.
        switch (action)
        {
        case CarrierTrade::kBuyShieldAction:
        {
            const ShieldParams* next = parts.shield ? records.FindShield(parts.shield->upgrade.nextUpgradeId) : nullptr;
            return next ? &next->upgrade : nullptr;
        }
        case CarrierTrade::kBuyEnginesAction:
        {
            const EnginesParams* next =
                parts.engines ? records.FindEngines(parts.engines->upgrade.nextUpgradeId) : nullptr;
            return next ? &next->upgrade : nullptr;
        }
        case CarrierTrade::kBuyScannerAction:
        {
            const ScannerParams* next =
                parts.scanner ? records.FindScanner(parts.scanner->upgrade.nextUpgradeId) : nullptr;
            return next ? &next->upgrade : nullptr;
        }
        case CarrierTrade::kBuyFlareCannonAction:
        {
            const FlareCannonParams* next =
                parts.flareCannon ? records.FindFlareCannon(parts.flareCannon->upgrade.nextUpgradeId) : nullptr;
            return next ? &next->upgrade : nullptr;
        }
        default:
        {
            // Cannon rows lie a fixed number of actions apart, so the distance from the first
            // row's action gives the cannon's index: two row steps on is index 2. The row may lie
            // past the ship's cannons, hence the size check below.
            const auto cannon = static_cast<std::size_t>((action - CarrierTrade::kBuyFirstCannonAction) /
                                                         ActionIds::kUpgradeRowActions);
            const CannonParams* current = cannon < parts.cannons.size() ? parts.cannons[cannon] : nullptr;
            const CannonParams* next = current ? records.FindCannon(current->upgrade.nextUpgradeId) : nullptr;
            return next ? &next->upgrade : nullptr;
        }
        }
    }

    bool CarrierTradeIsBuyAction(std::int32_t action)
    {
        // Within the range, only actions a whole number of row steps from the shield's buy action
        // pass, which leaves out the other actions of a row.
        return action >= CarrierTrade::kBuyShieldAction && action <= CarrierTrade::kBuyLastCannonAction &&
               (action - CarrierTrade::kBuyShieldAction) % ActionIds::kUpgradeRowActions == 0;
    }
} // namespace

ShipUpgradeParts CarrierTrade::PartsOf(const Ship& ship, const ParameterDatabase& records)
{
    ShipUpgradeParts parts;
    parts.shield = ship.GetShield() ? ship.GetShield()->GetParams() : nullptr;
    parts.engines = records.FindEngines(ship.GetEnginesId());
    parts.flareCannon = ship.GetFlareLauncher() ? ship.GetFlareLauncher()->GetParams() : nullptr;
    parts.scanner = ship.GetScannerId() > 0 ? records.FindScanner(ship.GetScannerId()) : nullptr;
    // An empty turret keeps its place as null, so that an index in cannons is also the turret's
    // index, which the screen rows and ReplaceCannon count on.
    for (const auto& turret : ship.GetTurrets())
        parts.cannons.push_back(turret ? turret->GetParams() : nullptr);
    return parts;
}

void CarrierTrade::RefreshUpgrades(const InterfaceScreen& screen, const Player& player,
                                   const ParameterDatabase& records)
{
    const Ship* ship = player.GetShip();
    const Ship* carrier = ship ? DockedShips::FindDockedCarrier(*ship) : nullptr;
    // Away from a carrier the earlier factor stays, 1 at the start.
    if (carrier)
        priceFactor_ = carrier->GetDockingBay()->GetUpgradePrice();
    const UpgradeTerms terms{player.GetCash(), priceFactor_, carrier ? carrier->GetParams().upgrade.upgradesFlag : 0};
    const UpgradeScreen view(screen, records, terms);
    const ShipUpgradeParts parts = ship ? PartsOf(*ship, records) : ShipUpgradeParts();
    view.ShowShield(parts.shield);
    view.ShowEngines(parts.engines);
    view.ShowScanner(parts.scanner);
    view.ShowFlareCannon(parts.flareCannon);
    // Each row is shown, with null for those past the ship's last cannon.
    for (std::int32_t row = 0; row < UpgradeScreen::kCannonRows; ++row)
    {
        const auto index = static_cast<std::size_t>(row);
        view.ShowCannon(row, index < parts.cannons.size() ? parts.cannons[index] : nullptr);
    }
    view.ShowCash();
}

// True means the action was one of the buy actions, not that something was bought: refusals return
// true too, with ship and cash unchanged.
bool CarrierTrade::BuyUpgrade(std::int32_t action, Player& player, const ParameterDatabase& records)
{
    if (!CarrierTradeIsBuyAction(action))
        return false;
    Ship* ship = player.GetShip();
    const Ship* carrier = ship ? DockedShips::FindDockedCarrier(*ship) : nullptr;
    if (!carrier)
        return true;
    const ShipUpgradeParts parts = PartsOf(*ship, records);
    const UpgradeInfo* next = CarrierTradeNextLevel(action, parts, records);
    if (!next || !UpgradeRules::IsOffered(*next, carrier->GetParams().upgrade.upgradesFlag))
        return true;
    const std::int32_t price = UpgradeRules::PriceOf(*next, priceFactor_);
    if (!UpgradeRules::CanBuy(price, player.GetCash()))
        return true;

    // A next level was found, so the part it was reached from is not null and a cannon's index is
    // in range. parts still holds the records from before the change, so nextUpgradeId names the
    // level just priced.
    switch (action)
    {
    case kBuyShieldAction:
        ship->GetShield()->SetRecord(parts.shield->upgrade.nextUpgradeId);
        break;
    case kBuyEnginesAction:
        ship->SetEngines(parts.engines->upgrade.nextUpgradeId);
        break;
    case kBuyScannerAction:
        ship->SetScannerId(parts.scanner->upgrade.nextUpgradeId);
        break;
    case kBuyFlareCannonAction:
        ship->SetFlareCannon(parts.flareCannon->upgrade.nextUpgradeId);
        break;
    default:
    {
        const std::int32_t cannon = (action - kBuyFirstCannonAction) / ActionIds::kUpgradeRowActions;
        ship->ReplaceCannon(cannon, parts.cannons[static_cast<std::size_t>(cannon)]->upgrade.nextUpgradeId);
        break;
    }
    }
    // A price from data may be negative; the cash stays within the integers.
    const std::int64_t cash = static_cast<std::int64_t>(player.GetCash()) - price;
    player.SetCash(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(cash, 0, std::numeric_limits<std::int32_t>::max())));

    // The parts are read again, because the records taken before the purchase lack the new level.
    const std::int32_t achievement =
        UpgradeRules::FullUpgradeAchievement(ship->GetParams().object.id, PartsOf(*ship, records));
    if (achievement != 0 && earn_)
        earn_(achievement);
    return true;
}

void CarrierTrade::RefreshCargoSale(const InterfaceScreen& screen, const Player& player)
{
    const Ship* ship = player.GetShip();
    const Ship* carrier = ship ? DockedShips::FindDockedCarrier(*ship) : nullptr;
    // Without a carrier the price is empty rather than 0, which makes Show grey the sell buttons
    // even with cargo aboard.
    CargoSale::Show(screen, ship ? ship->GetStorage() : 0,
                    carrier ? std::optional(carrier->GetDockingBay()->GetSalvagePrice()) : std::nullopt,
                    player.GetCash());
}

bool CarrierTrade::SellCargo(bool all, Player& player)
{
    Ship* ship = player.GetShip();
    const Ship* carrier = ship ? DockedShips::FindDockedCarrier(*ship) : nullptr;
    if (!carrier)
        return false;
    DockingBay& bay = *carrier->GetDockingBay();
    // Sell works on these copies; ship, player and bay are written only after it succeeds.
    std::int32_t cargo = ship->GetStorage();
    std::int32_t cash = player.GetCash();
    CargoMarket market{bay.GetSalvagePrice(), bay.GetSalvageSold()};
    if (!CargoSale::Sell(all, cargo, cash, market))
        return false;
    // AddStorage is given a change, not a total: selling 1 of 3 units passes -1.
    ship->AddStorage(cargo - ship->GetStorage());
    player.SetCash(cash);
    bay.SetSalvagePrice(market.unitPrice);
    bay.SetSalvageSold(market.boughtCount);
    return true;
}
