/*
 * Decides in one pass whether docking can be offered: the ship's own state is tested first, then
 * the world is searched once around a point ahead of its nose.
 */
#include "game/app/NearbyCarrier.h"

#include "game/world/DockingBay.h"
#include "game/world/GameEntity.h"
#include "game/world/PartyRelations.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"

Ship* NearbyCarrier::Find(const Ship& ship, bool dialogPlaying, const WorldObjects& world,
                          const PartyRelations& relations)
{
    const ShipEngines* engines = ship.GetEngines();
    if (dialogPlaying || ship.GetThrottle() >= kThrottleLimit || (engines != nullptr && engines->IsLocked()) ||
        ship.GetAiState() != Ship::kFreeFlightState || !ship.CanDock() || !ship.IsAlive())
        return nullptr;
    const GameEntity* entity = ship.GetEntity();
    if (entity == nullptr)
        return nullptr;
    // At position x = 100 with a forward of (1, 0, 0) the search centres on x = 110.
    const Vector4 ahead = Vector4Sum(entity->position, Vector4Scaled(entity->forward, kAheadDistance));
    Ship* carrier =
        world.FindNearestCarrier(ahead, relations.PartiesWithRelation(kPlayerParty, kFriendlyRelation), kSearchRadius);
    // Only the nearest carrier is looked at: when its bay is full the answer is null, even with
    // another one in range.
    if (carrier == nullptr || !carrier->IsAlive() || !carrier->GetDockingBay()->HasFreeSlot())
        return nullptr;
    return carrier;
}
