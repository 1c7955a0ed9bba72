#pragma once

#include "game/world/EnginePart.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/Vector4.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CachedEffect;
class EffectPool;
class EffectPools;
class EngineOwner;
class GameEntity;
struct EnginesParams;

// A ship's propulsion, built from an ENGINES record: it turns the demanded
// throttle into the current one and a speed, keeps the power that feeds the
// boost, runs the boost and the hyperjump mode, shows the exhaust, boost and
// steering effects at the model's ENGINE1.. dummies, plays the engine loops
// of ships off the player's side and owns the engine parts whose loss slows
// the ship. Effects are borrowed from the effect cache and given back. Main
// thread only.
class ShipEngines
{
public:
    static constexpr float kBoostPowerFraction = 0.2f;
    static constexpr float kJumpThrottle = 100.0f;
    static constexpr float kMinJumpRange = 10.0f;
    static constexpr float kPartHitRange = 7.0f;
    static constexpr float kMinRotateSpeed = 0.1f;
    // Over the rotate speed: the roll a lost part adds each frame.
    static constexpr float kLostPartJolt = 0.1f;
    // Below this throttle the exhaust is hidden.
    static constexpr float kExhaustThrottle = 0.05f;
    // Above this throttle the loops play even without "alwaysPlaySND".
    static constexpr float kLoopThrottle = 0.1f;
    // A steering effect starts above the first rate and stops below the
    // second, so it does not flicker at the edge.
    static constexpr float kSteeringStartRate = 0.3f;
    static constexpr float kSteeringKeepRate = 0.1f;
    static constexpr int kSteeringEffects = 4;

    // The effect cache, the explosions and the sounds outlive the engines.
    ShipEngines(EffectPools& effects, EffectPool& explosions, WorldSoundPlayer& sounds);
    ~ShipEngines();
    ShipEngines(const ShipEngines&) = delete;
    ShipEngines& operator=(const ShipEngines&) = delete;

    // The record stays the database's: the rotate-speed floor writes into
    // it. The ship and its entity own the engines and outlive them.
    // savedHitPoints are the parts' hit points of a restored save, in
    // part order; a value of -1 or less leaves that part whole.
    void Init(EnginesParams& record, float shipScale, const GameEntity& shipEntity, EngineOwner& ship,
              std::span<const float> savedHitPoints);

    float GetSpeed() const;
    float GetMaxSpeed() const;
    // 0 for a record without power.
    float GetPowerFraction() const;
    // Returns the part above "maxPower", which is cut off.
    float AddPower(float amount);
    float GetPower() const { return power_; }
    void SetPower(float value) { power_ = value; }
    float GetJumpRange() const;
    // 0 while locked.
    float GetCurrentJumpRange() const;
    std::int32_t GetEnginesId() const;
    const EnginesParams* GetRecord() const { return record_; }

    std::int32_t GetPartCount() const { return static_cast<std::int32_t>(parts_.size()); }
    // 0 outside the parts.
    float GetPartHitPoints(std::int32_t index) const;
    std::int32_t CountLivingParts() const;
    // The n-th living part's model; null when there is none.
    GameEntity* GetLivingPartModel(std::int32_t n) const;
    float GetLivingPartHitPoints(std::int32_t n) const;
    // Hit points over the record's "HP"; 0 without the part or its "HP".
    float GetLivingPartFraction(std::int32_t n) const;

    // Ignored while boosting or jumping; 0 when locked or negative; at most 1.
    void SetThrottle(float value);
    void SetDemandedThrottle(float value) { demandedThrottle_ = value; }
    float GetThrottle() const { return throttle_; }
    float GetDemandedThrottle() const { return demandedThrottle_; }
    // Docked: no throttle and no demand.
    void Stop() { throttle_ = demandedThrottle_ = 0.0f; }
    float GetHealth() const { return health_; }
    // Added to the ship's roll input once a part has been lost.
    float GetTurnJolt() const { return turnJolt_; }
    bool IsBoosting() const { return boosting_; }
    bool IsJumping() const { return jumping_; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    // Disabled engines give no speed until enabled again.
    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }

    void ToggleBoost();
    void StartJump();
    void EndJump();
    void Update(float dt);
    // True when the hit destroyed a part.
    bool ApplyDamage(const Vector4& hitPoint, float damage);
    void Place(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp);

    void ShowAll();
    void HideAll();
    void ShowExhaust();
    void HideExhaust();
    void StartBoostEffects();
    void StopBoostEffects();
    void StopAllEffects();
    void DestroyParts();

    const std::vector<ShipFrameSpot>& GetDummies() const { return dummies_; }
    // One per "FX%d" entry, null where the cache had none.
    const std::vector<CachedEffect*>& GetExhaustEffects() const { return exhaust_; }
    const std::vector<CachedEffect*>& GetBoostEffects() const { return boost_; }
    // Empty unless the record names a steering effect.
    const std::vector<CachedEffect*>& GetSteeringEffects() const { return steering_; }
    bool IsSteeringEffectOn(std::size_t index) const { return index < steeringOn_.size() && steeringOn_[index]; }
    const LoopSoundHandle& GetEngineVoice() const { return engineVoice_; }
    const LoopSoundHandle& GetDamagedVoice() const { return damagedVoice_; }

private:
    void ReadDummies(const GameEntity& shipEntity);
    void TakeSteeringEffects();
    void RestoreHitPoints(std::span<const float> saved);
    void UpdateSteering();
    void SetSteeringEffect(std::size_t index, float rate);
    void UpdateThrottle(float dt);
    void UpdatePower(float dt);
    void UpdateLoopSounds();
    // The boost record's "bFX%d" for the i-th boost effect, 0 past the list.
    std::int32_t BoostEffectId(std::int32_t index) const;
    CachedEffect* TakeEffect(std::int32_t effectCacheId) const;
    Vector4 EngineVelocity(const Vector4& forward) const;
    void PlayIfSet(std::int32_t soundId);
    void UpdateHealth();
    static void ReleaseAll(std::vector<CachedEffect*>& effects);

    EffectPools& effects_;
    EffectPool& explosions_;
    WorldSoundPlayer& sounds_;
    EnginesParams* record_ = nullptr;
    const GameEntity* shipEntity_ = nullptr;
    EngineOwner* ship_ = nullptr;
    float power_ = 0.0f;
    float health_ = 1.0f;
    float scale_ = 0.0f;
    float throttle_ = 0.0f;
    float demandedThrottle_ = 0.0f;
    bool boosting_ = false;
    bool jumping_ = false;
    bool locked_ = false;
    bool disabled_ = false;
    std::vector<std::unique_ptr<EnginePart>> parts_;
    std::vector<CachedEffect*> exhaust_;
    std::vector<CachedEffect*> boost_;
    std::vector<CachedEffect*> steering_;
    std::vector<bool> steeringOn_;
    std::vector<ShipFrameSpot> dummies_;
    LoopSoundHandle engineVoice_;
    LoopSoundHandle damagedVoice_;
    float turnJolt_ = 0.0f;
};
