#include "game/world/WorldClearance.h"

#include "game/world/EffectPool.h"
#include "game/world/FleetManager.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

WorldClearance::WorldClearance(EffectPool& explosions, WorldObjects& world, SpecialObjectPools& specialObjects,
                               FleetManager& fleets)
    : explosions_(explosions), world_(world), specialObjects_(specialObjects), fleets_(fleets)
{
}

WorldClearance WorldClearance::FromInstances()
{
    return WorldClearance(EffectPool::Instance(), WorldObjects::Instance(), SpecialObjectPools::Instance(),
                          FleetManager::Instance());
}

void WorldClearance::Run() const
{
    explosions_.HideAll();
    world_.HideAll();
    world_.Reset();
    specialObjects_.Reset();
    // After the world's reset, so the fleets see which of their ships died.
    fleets_.LeaveWorld();
}
