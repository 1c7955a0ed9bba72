#pragma once

#include "game/world/Bullet.h"

#include <cstdint>

class CachedEffect;
class Flare;
class SpaceObject;

// A guided projectile: it flies straight for its record's "idle" seconds,
// then steers toward its decoy flare or its target, and explodes when its
// life ends. Its mode is the record's "tactic" while in flight. A missile
// with a model of its own trails the record's cached effect behind it.
class Missile : public Bullet
{
public:
    // Does not home.
    static constexpr std::int32_t kModeUnguided = 100;
    // Homes, warns its target ship and can be decoyed by flares.
    static constexpr std::int32_t kModeHoming = 101;
    // Picks its own target just after launch, then homes.
    static constexpr std::int32_t kModeAcquiring = 103;
    // Counts as homing for the HUD and the AI but is never decoyed.
    static constexpr std::int32_t kModeUndecoyable = 104;
    // Missiles touch with this radius.
    static constexpr float kHitRadius = 0.3f;
    // A decoyed missile and its flare end together this near.
    static constexpr float kDecoyReach = 2.0f;
    // An acquiring missile looks for targets around this far ahead of it,
    // up to the range.
    static constexpr float kAcquireAhead = 50.0f;
    static constexpr float kAcquireRange = 200.0f;

    Missile() = default;
    ~Missile() override;

    // Launches as a bullet aimed at the target, then homes on it when the
    // target lives, warning a target ship of a homing missile.
    void Fire(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
              SpaceObject* target, std::int32_t missileId);
    void Update(float seconds) override;
    // Free again through Reset.
    void Release() override;
    // Unguided, without target or decoy, and free.
    void Reset();
    bool IsMissile() const override { return true; }
    // A homing missile follows the flare instead of its target.
    void Decoy(Flare* flare) override;
    // Turns toward the aim point by at most the turn rate and flies on.
    void Steer(float seconds);

    SpaceObject* GetTarget() const { return target_; }
    Flare* GetDecoy() const { return decoy_; }
    // The effect trailing the missile while in flight, else null.
    const CachedEffect* GetTrail() const { return trail_; }
    std::int32_t GetMode() const { return mode_; }
    // A warned ship may take the homing away.
    void SetMode(std::int32_t mode) { mode_ = mode; }
    float GetTurnRate() const { return turnRate_; }
    // The trail shows and hides with the missile's own entity.
    void ShowTrail(bool shown);

private:
    // The record's explosion where the missile is, then free.
    void Explode();
    bool FliesStraight() const;
    void TakeTrail();
    void PlaceTrail();
    void ReleaseTrail();

    SpaceObject* target_ = nullptr;
    Flare* decoy_ = nullptr;
    std::int32_t mode_ = kModeUnguided;
    float turnRate_ = 0.0f;
    // Borrowed from the effect cache while in flight, else null.
    CachedEffect* trail_ = nullptr;
};
