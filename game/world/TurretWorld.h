#pragma once

#include "core/Vector4.h"

#include <cstdint>

class Bullet;
class Missile;
class SpaceObject;

// What a turret asks of the world around it: the ships it may aim at, the
// projectiles it fires, the player's controls and the sounds it makes.
class TurretWorld
{
public:
    enum class AmmunitionCall
    {
        kHalfLeft,
        kEmpty
    };

    // The nearest alive, selectable ship of a party in the mask nearer than
    // maxDistance; with aheadOnly only ships on the side of point that
    // direction faces. Null when none qualifies.
    virtual SpaceObject* FindNearestTargetAhead(const Vector4& point, const Vector4& direction,
                                                std::uint8_t partyMask, float maxDistance, bool aheadOnly) = 0;
    // A projectile of the world's pools, to be fired at once; null when the
    // world has none.
    virtual Bullet* AcquireBullet() = 0;
    virtual Missile* AcquireMissile() = 0;
    // How fast a ship's engines drive it along its forward axis.
    virtual float GetEngineSpeed(const SpaceObject& ship) const = 0;
    // The player's lock-on holds its target.
    virtual bool IsPlayerLockedOn() const = 0;
    // The player's ship has its target in the weapon's sights: the lock-on
    // starts; out of them it is dropped.
    virtual void KeepPlayerLockOn(bool inSights) = 0;
    // Pad players get some aim assistance.
    virtual bool IsPadConnected() const = 0;
    // The player's targeted part goes back to the hull.
    virtual void ResetPlayerTargetedPart() = 0;
    // A magazine of the player's that does not reload has fallen to half or
    // has just run out: the pilot says so.
    virtual void CallPlayerAmmunition(AmmunitionCall call) = 0;
    virtual void PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId) = 0;

protected:
    ~TurretWorld() = default;
};
