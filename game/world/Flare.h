#pragma once

#include "game/world/Bullet.h"

#include <cstdint>

class Missile;
class SpaceObject;

// A decoy that flies and hits like a bullet; the missile it was launched
// against follows it instead of its target.
class Flare : public Bullet
{
public:
    // Flares leave their ship this far above its forward axis.
    static constexpr float kLaunchPitch = 0.7853982f;

    Flare() = default;
    ~Flare() override = default;

    bool IsFlare() const override { return true; }
    // Fires the flare of the MISSILE record pitched up from the direction,
    // decoying the missile when one is given.
    void Launch(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
                Missile* missile, std::int32_t flareMissileId);
};
