/*
 * Answers a missile warning with one flare from the world's pool, aimed along the ship's own axes,
 * and the cannon's sound.
 */
#include "game/world/FlareLauncher.h"

#include "game/world/Flare.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterRecords.h"
#include "game/world/ProjectileWorld.h"
#include "game/world/SpaceObject.h"

void FlareLauncher::Init(const FlareCannonParams* params, SpaceObject* ship)
{
    params_ = params;
    ship_ = ship;
    flaresLeft_ = params ? params->maxShots : 0;
}

void FlareLauncher::OnIncomingMissile(Missile& missile)
{
    const GameEntity* shipEntity = ship_ ? ship_->GetEntity() : nullptr;
    if (flaresLeft_ <= 0 || params_ == nullptr || shipEntity == nullptr)
        return;
    // The shot is spent before a flare is acquired, so the count drops and the sound plays even
    // when the pool gives none.
    --flaresLeft_;
    ProjectileWorld* world = Bullet::GetWorld();
    if (Flare* flare = world ? world->AcquireFlare() : nullptr)
        flare->Launch(shipEntity->position, shipEntity->forward, shipEntity->up, ship_, &missile, params_->flareId);
    if (WorldSoundPlayer* sounds = Bullet::GetSoundPlayer())
        sounds->PlaySoundAt(shipEntity->position, shipEntity->forward, params_->soundId);
}
