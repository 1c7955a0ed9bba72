/*
 * Keeps a background scene going with two jobs in each Update. One steps through the ships, a
 * single ship per call with shown_ as the cursor, so a ship past its limit is moved back only when
 * its turn comes. The other is paced by damageTimer_, whatever the first one found.
 */
#include "game/app/MenuFlyby.h"

#include "game/world/GameEntity.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "core/RuntimeRandom.h"

namespace
{
    // Where an ordinary ship comes round again: x 9 - (0..17), y 7 - (0..13),
    // z -5 - (0..29).
    constexpr std::int32_t kFlybyStartX = 9;
    constexpr std::int32_t kFlybySpreadX = 18;
    constexpr std::int32_t kFlybyStartY = 7;
    constexpr std::int32_t kFlybySpreadY = 14;
    constexpr std::int32_t kFlybyStartZ = -5;
    constexpr std::int32_t kFlybySpreadZ = 30;

    float FlybyOffset(std::int32_t start, std::int32_t spread, RuntimeRandom& random)
    {
        const auto drawn = static_cast<std::int32_t>(random.Next() % static_cast<std::uint32_t>(spread));
        return static_cast<float>(start - drawn);
    }
}

void MenuFlyby::Update(float seconds, WorldObjects& world, RuntimeRandom& random)
{
    Ship* ship = world.FindNextTarget(shown_, kShownParties);
    // Stored even when it is null, so the next search is then given null to start from.
    shown_ = ship;
    if (ship != nullptr && ship->GetEntity() != nullptr)
    {
        const bool capital = ship->GetClass() == kCapitalClass;
        if (ship->GetEntity()->position.z > (capital ? kCapitalRecycleZ : kRecycleZ))
            PutBack(*ship, random);
    }
    damageTimer_ -= seconds;
    if (damageTimer_ > 0.0f)
        return;
    // Set anew rather than added to, so a long frame does not catch up: one of 1 s deals a single
    // hit, not five.
    damageTimer_ = kDamageSeconds;
    if (Ship* worn = world.FindNearestUnclassed(kDamagePoint, kDamagedParties, kDamageReach))
        worn->ApplyDamage(worn->GetEntity()->position, kDamage, false, false);
}

void MenuFlyby::Reset()
{
    // Without this, the address of a ship that is gone could match a ship of the next world.
    shown_ = nullptr;
    damageTimer_ = kDamageSeconds;
}

void MenuFlyby::PutBack(Ship& ship, RuntimeRandom& random)
{
    Vector4 position = ship.GetEntity()->position;
    if (ship.GetClass() == kCapitalClass)
    {
        // A capital ship keeps its x and y and only steps back along z: from 1210 it goes to -90.
        position.z -= kCapitalStepBack;
    }
    else
    {
        position.x = FlybyOffset(kFlybyStartX, kFlybySpreadX, random);
        position.y = FlybyOffset(kFlybyStartY, kFlybySpreadY, random);
        position.z = FlybyOffset(kFlybyStartZ, kFlybySpreadZ, random);
    }
    ship.SetPosition(position);
}
