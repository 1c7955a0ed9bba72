/*
 * Decides what a carrier sells, what it costs and whether a ship has been upgraded far enough for
 * its achievement. The functions keep no state: they work on parameter records and numbers that
 * the caller passes in.
 */
#include "game/app/UpgradeRules.h"

#include "game/world/ParameterRecords.h"

#include <algorithm>
#include <limits>

namespace
{
    bool IsLastLevel(const UpgradeInfo& level)
    {
        return level.nextUpgradeId <= 0;
    }
}

bool UpgradeRules::IsOffered(const UpgradeInfo& level, std::int32_t carrierFlags)
{
    return (level.upgradesFlag & carrierFlags) != 0;
}

// The product is formed in double and its fraction dropped: a cost of 1001 at factor 0.5 gives
// 500.5 and so 500.
std::int32_t UpgradeRules::PriceOf(const UpgradeInfo& level, float priceFactor)
{
    // Both come from data: a price beyond the integers, or no number at
    // all, is never affordable.
    const double price = static_cast<double>(level.cost) * priceFactor;
    // The negated comparison also catches a NaN, since every comparison with one is false.
    if (!(price < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::max(price, static_cast<double>(std::numeric_limits<std::int32_t>::min())));
}

bool UpgradeRules::CanBuy(std::int32_t price, std::int32_t cash)
{
    return price <= cash;
}

std::int32_t UpgradeRules::FullUpgradeAchievement(std::int32_t shipRecordId, const ShipUpgradeParts& parts)
{
    std::int32_t achievement = 0;
    if (shipRecordId == kFirstAchievementShip)
        achievement = kFirstShipAchievement;
    else if (shipRecordId == kSecondAchievementShip)
        achievement = kSecondShipAchievement;
    // Shield, engines and scanner must be present, while a missing flare cannon does not count
    // against the ship.
    if (achievement == 0 || !parts.shield || !parts.engines || !parts.scanner)
        return 0;
    if (!IsLastLevel(parts.shield->upgrade) || !IsLastLevel(parts.engines->upgrade) ||
        !IsLastLevel(parts.scanner->upgrade) || (parts.flareCannon && !IsLastLevel(parts.flareCannon->upgrade)))
        return 0;
    std::size_t lastCannons = 0;
    for (const CannonParams* cannon : parts.cannons)
    {
        // Empty turrets and cannons with a further level are passed over, as only the number of
        // finished cannons matters.
        if (cannon && IsLastLevel(cannon->upgrade))
            ++lastCannons;
    }
    return lastCannons >= kAchievementCannons ? achievement : 0;
}
