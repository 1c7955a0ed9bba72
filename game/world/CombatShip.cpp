/*
 * Finds a space object's combat interface by dynamic cast, null for non-ships.
 */
#include "game/world/CombatShip.h"

#include "game/world/SpaceObject.h"

CombatShip* CombatShip::Of(SpaceObject* object)
{
    if (object == nullptr || !object->IsShip())
        return nullptr;
    return dynamic_cast<CombatShip*>(object);
}
