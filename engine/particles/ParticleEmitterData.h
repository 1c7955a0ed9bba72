#pragma once

#include "particles/ParticleAssets.h"
#include "particles/ParticleCurveSet.h"

#include "core/RefCounted.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

class TextureMask;

// Where, when and how many particles an emitter emits, in file order. "H"
// and "V" mark values that a screen-space effect scales by the horizontal or
// the vertical screen factor.
struct ParticleEmitterFields
{
    static constexpr std::size_t kCurvePairs = 22;
    // The first of the three shape size pairs of curves.
    static constexpr std::size_t kShapeSizePair = 15;

    String name;
    String name2;
    float lifeSeconds = 0.0f;
    // Stored from minor version 5 on, else computed from lifeSeconds.
    std::int32_t lifeFrames = 0;
    // 0 the effect origin, 1 the owner, 2 a locator of the owner's parent,
    // 3 only that locator's position.
    std::int32_t attachKind = 0;
    std::vector<String> locatorNames;
    // Emission shape: 0 direction, 1 box, 2 rectangle or texture mask, 3 point.
    std::int32_t kind = 0;
    float radius = 0.0f; // H
    float shapeValues[4] = {};
    float extentValues[3] = {}; // H, V, V
    std::int32_t boxFaceMask = 0;
    float flatValues[2] = {}; // H, V
    String maskTexture;
    bool maskTransparent = false;
    bool maskColours = false;
    bool faceCameraYaw = false;
    bool faceCameraPitch = false;
    bool sunOriented = false;
    bool emitterOnGround = false;
    bool emitterLift = false;
    bool emitterFlags[3] = {};
    bool placesLight = false;
    // Bit 3 a spot light, bit 4 the light casts shadows.
    std::int32_t lightFlags = 0;
    float lightInnerFactor = 0.0f;
    float lightOuterFactor = 0.0f;
    float lightConeAngle = 0.0f;
    float lightValue = 0.0f;
    float lightBrightness = 0.0f;
    float lightScale = 0.0f;
    String lightText;
    float extraValues[3] = {};
    bool extraFlag1 = false;
    // 0 or 1: the second timeline lasts the whole life, else life / this.
    float periodDivisor = 0.0f;
    float extraValues2[3] = {};
    bool extraFlag2 = false;
    float extraValues3[5] = {};
    bool streakFollowsEmitter = false;
    bool atOffsetPoint = false;
    bool fixedSeed = false;
    std::int32_t seed = 0;
    float pulseStrength = 0.0f;
    float pulseSeconds = 0.0f;
    // Position, angle, third, size and direction draw their own numbers.
    bool separateRandom[5] = {};
    // 0-2 position offset (H, V, V), 3-5 angle offset, 6 particles per step,
    // 7 start speed, 8 size, 9 life factor, 10-14 light strength, red,
    // green, blue and intensity, 15-17 shape size, 18-21 yaw minimum and
    // maximum, pitch minimum and maximum.
    ParticleCurveSet<kCurvePairs> curves;
    std::int32_t spawnFlags = 0;
};

// Bits of spawnFlags: offsets taken in world space rather than the emitter's.
constexpr std::int32_t kOffsetWorldPosition = 1 << 0;
constexpr std::int32_t kOffsetWorldAngles = 1 << 1;
// A direction emitter lets its particles go at its radius, not within the
// shape's sizes.
constexpr std::int32_t kRadiusOnly = 1 << 3;

// An emitter of an effect definition, shared by every instance playing it.
class ParticleEmitterData final : public RefCounted, public ParticleEmitterFields
{
public:
    using Fields = ParticleEmitterFields;

    ParticleEmitterData() = default;
    explicit ParticleEmitterData(const ParticleEmitterFields& fields) : ParticleEmitterFields(fields) {}
    ~ParticleEmitterData() override;
    ParticleEmitterData(const ParticleEmitterData&) = delete;
    ParticleEmitterData& operator=(const ParticleEmitterData&) = delete;

    // Holds the shared mask (one use of it) and the points emission reads;
    // null lets go of the mask held before.
    void SetTextureMask(TextureMask* mask);
    // Null without a mask.
    const ParticleMaskPoints* GetMaskPoints() const { return textureMask_ != nullptr ? &maskPoints_ : nullptr; }
    const TextureMask* GetTextureMask() const { return textureMask_; }

private:
    TextureMask* textureMask_ = nullptr;
    ParticleMaskPoints maskPoints_;
};
