#pragma once

#include <cstdint>

class Missile;
class SpaceObject;
struct ShipParams;

// What projectiles ask of a ship they come from or hit: its party, how much
// a hit may take before friendly fire would hurt, its record, and the
// warning of a homing missile fired at it.
class CombatShip
{
public:
    // The ship answering for a space object that is a ship; null otherwise.
    static CombatShip* Of(SpaceObject* object);

    virtual std::int32_t GetParty() const = 0;
    // The hit points of the part a shooter aims at: engine part, turret or
    // else the hull.
    virtual float GetTargetedPartHitPoints() const = 0;
    virtual float GetShieldHitPoints() const = 0;
    virtual const ShipParams& GetShipParams() const = 0;
    virtual void OnMissileLaunched(Missile& missile) = 0;

protected:
    ~CombatShip() = default;
};
