#pragma once

#include "game/app/UpgradeRules.h"
#include "game/interface/ActionIds.h"

#include <cstdint>
#include <functional>
#include <utility>

class InterfaceScreen;
class ParameterDatabase;
class Player;
class Ship;

// What the player trades with the carrier their ship is docked at: better
// levels of the ship's parts bought with the cash, and the cargo units sold
// at the carrier's price. The upgrade prices carry the price factor of the
// last carrier whose upgrades were shown.
class CarrierTrade
{
public:
    static constexpr std::int32_t kUpgradesScreen = 19;
    // The buy buttons' actions of the rows.
    static constexpr std::int32_t kBuyShieldAction = ActionIds::kShieldUpgradeRow + ActionIds::kUpgradeBuy;
    static constexpr std::int32_t kBuyEnginesAction = ActionIds::kEnginesUpgradeRow + ActionIds::kUpgradeBuy;
    static constexpr std::int32_t kBuyScannerAction = ActionIds::kScannerUpgradeRow + ActionIds::kUpgradeBuy;
    static constexpr std::int32_t kBuyFlareCannonAction = ActionIds::kFlareCannonUpgradeRow + ActionIds::kUpgradeBuy;
    static constexpr std::int32_t kBuyFirstCannonAction = ActionIds::kFirstCannonUpgradeRow + ActionIds::kUpgradeBuy;
    static constexpr std::int32_t kBuyLastCannonAction =
        kBuyFirstCannonAction + (ActionIds::kCannonUpgradeRows - 1) * ActionIds::kUpgradeRowActions;

    using AchievementSink = std::function<void(std::int32_t achievement)>;

    explicit CarrierTrade(AchievementSink earn) : earn_(std::move(earn)) {}

    // The parts of the player's ship on the screen's rows, with the cash;
    // docked at a carrier with a bay, that bay's price factor is taken.
    void RefreshUpgrades(const InterfaceScreen& screen, const Player& player, const ParameterDatabase& records);
    // A buy action puts the part's next level in and takes its price from
    // the cash; false for any other action. A level the carrier does not
    // offer or the cash does not cover is refused, as a key or the pad can
    // fire the button while it is hidden or disabled.
    bool BuyUpgrade(std::int32_t action, Player& player, const ParameterDatabase& records);
    // The ship's cargo units, the carrier's unit price ($0 away from one)
    // and the cash.
    static void RefreshCargoSale(const InterfaceScreen& screen, const Player& player);
    // One unit or all of them to the carrier's bay; false, with nothing
    // changed, away from a carrier or without cargo.
    static bool SellCargo(bool all, Player& player);

    // The ship's upgradable parts as their records.
    static ShipUpgradeParts PartsOf(const Ship& ship, const ParameterDatabase& records);
    float GetPriceFactor() const { return priceFactor_; }

private:
    AchievementSink earn_;
    float priceFactor_ = 1.0f;
};
