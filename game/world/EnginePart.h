#pragma once

#include "game/world/ShipFrameSpot.h"

#include "core/Vector4.h"

#include <cstdint>
#include <memory>

class CachedEffect;
class EffectPool;
class EffectPools;
class GameEntity;
struct ShipElementParams;

// A destructible piece of a ship's engines, built from a SHIP_ELEMENT
// record: its model, an effect borrowed from the effect cache and its hit
// points. Destroyed, it explodes and takes its destroyed look. Main thread
// only.
class EnginePart
{
public:
    // The effect cache and the explosions outlive the part.
    EnginePart(EffectPools& effects, EffectPool& explosions);
    ~EnginePart();
    EnginePart(const EnginePart&) = delete;
    EnginePart& operator=(const EnginePart&) = delete;

    // Without the record or its mesh the part has no model and 0 hit points.
    void Init(const ShipFrameSpot& spot, std::int32_t elementId);
    void Place(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp);
    // For a restored save: at 0 or less the destroyed look comes at once,
    // without explosion.
    void SetHitPoints(float value);
    // False when the part was already dead; true otherwise, also for the
    // hit that destroys it.
    bool ApplyDamage(float damage);
    void Show();
    void Hide();

    bool IsAlive() const { return model_ != nullptr && hitPoints_ > 0.0f; }
    float GetHitPoints() const { return hitPoints_; }
    // Null without a model.
    GameEntity* GetModel() const { return model_.get(); }
    const ShipElementParams* GetRecord() const { return record_; }
    CachedEffect* GetEffect() const { return effect_; }

    // Turn between two debris pieces, about the model's forward axis. The
    // data was tuned with this many radians, not a quarter turn.
    static constexpr float kDebrisRoll = 90.0f;

private:
    // The pieces of the record's SHIPPARTS leave the model into the world.
    void ThrowDebris();
    // The destroyed mesh (when given) replaces the model, the destroyed
    // effect (when given) the effect.
    void TakeDestroyedLook();
    void SetModel(const char* mesh);
    void TakeEffect(std::int32_t effectCacheId);
    void ReleaseEffect();

    EffectPools& effects_;
    EffectPool& explosions_;
    ShipFrameSpot spot_;
    const ShipElementParams* record_ = nullptr;
    std::unique_ptr<GameEntity> model_;
    CachedEffect* effect_ = nullptr;
    float hitPoints_ = 0.0f;
};
