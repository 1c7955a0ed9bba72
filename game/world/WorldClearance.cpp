#include "game/world/WorldClearance.h"

#include "game/world/EffectPool.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

WorldClearance::WorldClearance(EffectPool& explosions, WorldObjects& world, SpecialObjectPools& specialObjects,
                               FleetManager& fleets, ShipRegistry& registry)
    : explosions_(explosions), world_(world), specialObjects_(specialObjects), fleets_(fleets), registry_(registry)
{
}

WorldClearance WorldClearance::FromInstances()
{
    return WorldClearance(EffectPool::Instance(), WorldObjects::Instance(), SpecialObjectPools::Instance(),
                          FleetManager::Instance(), ShipRegistry::Instance());
}

void WorldClearance::Run(Player& player) const
{
    explosions_.HideAll();
    world_.HideAll();
    world_.Reset();
    specialObjects_.Reset();
    // After the world's reset, so the fleets see which of their ships died.
    fleets_.LeaveWorld();
    // The fleets have just let go of their dead; the world and the player
    // let go of theirs as the registry deletes them.
    registry_.RemoveDead(player.GetShip(), [this, &player](const Ship& gone) {
        world_.ForgetShip(gone);
        player.ForgetShip(gone);
    });
}
