#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <vector>

class Flare;
class SpaceObject;

// What projectiles ask of the world they fly in: its objects, whether it is
// on screen, a flare from its pool and a target search for missiles that
// pick their own.
class ProjectileWorld
{
public:
    // Every object of the world, in its master order.
    virtual const std::vector<SpaceObject*>& GetObjects() const = 0;
    virtual bool IsShown() const = 0;
    // A flare of the world's pool, to be launched at once; null when there
    // is none.
    virtual Flare* AcquireFlare() = 0;
    // The nearest living ship of a party in the mask within maxDistance of
    // the point, the search spread over several calls; null when none.
    virtual SpaceObject* FindNearestTargetStaggered(const Vector4& point, std::uint8_t partyMask,
                                                    float maxDistance) = 0;

protected:
    ~ProjectileWorld() = default;
};
