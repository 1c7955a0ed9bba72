/*
 * Fires the flare as a bullet and, only if that worked, pitches it up and draws the missile onto
 * it; otherwise the missile keeps its target.
 */
#include "game/world/Flare.h"

#include "game/world/GameEntity.h"
#include "game/world/Missile.h"

void Flare::Launch(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
                   Missile* missile, std::int32_t flareMissileId)
{
    Fire(position, direction, up, owner, nullptr, flareMissileId);
    if (!IsInFlight())
        return;
    GameEntity* entity = GetEntity();
    entity->RotateAroundSide(kLaunchPitch);
    entity->UpdateWorldMatrix();
    if (missile != nullptr)
        missile->Decoy(this);
}
