#pragma once

#include <cstdint>
#include <vector>

struct CannonParams;
struct EnginesParams;
struct FlareCannonParams;
struct ScannerParams;
struct ShieldParams;
struct UpgradeInfo;

// The parts of a ship that can be bought better, as their parameter records;
// null where the ship has no such part.
struct ShipUpgradeParts
{
    const ShieldParams* shield = nullptr;
    const EnginesParams* engines = nullptr;
    const FlareCannonParams* flareCannon = nullptr;
    const ScannerParams* scanner = nullptr;
    // The records of the ship's turrets in turret order.
    std::vector<const CannonParams*> cannons;
};

// The trading rules of a carrier's upgrade shop.
namespace UpgradeRules
{
    // Ships that earn an achievement once every part is at its last level.
    constexpr std::int32_t kFirstAchievementShip = 1101;
    constexpr std::int32_t kFirstShipAchievement = 29;
    constexpr std::int32_t kSecondAchievementShip = 1201;
    constexpr std::int32_t kSecondShipAchievement = 30;
    constexpr std::size_t kAchievementCannons = 3;

    // A carrier offers a level whose "upgradesFlag" shares a bit with its own.
    bool IsOffered(const UpgradeInfo& level, std::int32_t carrierFlags);
    // The level's cost times the carrier's price factor, truncated.
    std::int32_t PriceOf(const UpgradeInfo& level, float priceFactor);
    // A key, the pad or the same frame can fire a buy button that is shown
    // disabled, so the purchase itself checks the cash.
    bool CanBuy(std::int32_t price, std::int32_t cash);
    // The achievement the ship type earns with all its parts at their last
    // level (at least three cannons among them); 0 for none.
    std::int32_t FullUpgradeAchievement(std::int32_t shipRecordId, const ShipUpgradeParts& parts);
}
