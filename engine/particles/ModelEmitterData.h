#pragma once

#include "particles/ParticleAssets.h"
#include "particles/ParticleCurveSet.h"

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

#include "core/RefCounted.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

// What a particle looks like and how it moves, in file order. "H" and "V"
// mark values that a screen-space effect scales by the horizontal or the
// vertical screen factor.
struct ModelEmitterFields
{
    static constexpr std::size_t kCurvePairs = 14;

    String name;
    String name2;
    float lifeSeconds = 0.0f;
    // Stored from minor version 5 on, else computed from lifeSeconds.
    std::int32_t lifeFrames = 0;
    // 0 relative to the emitter, 1 absolute, 2 relative with the rotation
    // replaced when the emitter faces the camera.
    std::int32_t space = 0;
    // 0 model, 1 billboard, 2 rotated quad, 3 flat quad, 4 nothing, 5 trail,
    // 6 screen-space streak, 7 camera-aligned strip, 8 motion-aligned billboard.
    std::int32_t particleType = 0;
    // A path, optionally followed by '?' and an animation name.
    String modelName;
    float spriteWidth = 0.0f;  // H
    float spriteHeight = 0.0f; // V
    float zOffset = 0.0f;      // H
    float offsetX = 0.0f;      // H
    float offsetY = 0.0f;      // V
    bool offsetScaled = false;
    float ribbonWidth = 0.0f; // H
    float sheetStepV = 0.0f;
    // One value in the file: trailMode in its low half, sheetStepU x 100
    // in its high half.
    std::uint16_t trailMode = 0;
    float sheetStepU = 1.0f;
    std::vector<String> textureNames;
    std::int32_t uvMode = 0;
    std::int32_t uvValue = 0;
    std::int32_t sheetColumns = 0;
    std::int32_t sheetRows = 0;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
    std::int32_t animMode = 0;
    bool randomStartFrame = false;
    bool pingPong = false;
    float uvRect[4] = {};
    bool alphaBlend = false;
    float spriteValue4 = 0.0f;
    bool afterFinalCopy = false;
    bool unlit = false;
    float animFps = 0.0f;
    bool flipU = false;
    bool flipV = false;
    std::int32_t uvRotation = 0;
    std::int32_t colourRandomMode = 0;
    bool separateRandom[3] = {};
    std::int32_t curveDriven = 0;
    float gravity = 0.0f;     // H
    float speedFactor = 0.0f; // H
    float turbulence = 0.0f;  // H
    float constantVelocity[3] = {}; // H, V, V
    float windFactor = 0.0f;
    bool yawFromVelocity = false;
    bool pitchFromVelocity = false;
    bool rollFromCurve = false;
    bool killOutside = false;
    bool onGround = false;
    bool lift = false;
    float tripleA[3] = {};
    bool tripleFlagA = false;
    float tripleB[3] = {};
    bool tripleFlagB = false;
    float tripleC[3] = {};
    bool tripleFlagC = false;
    // 0-2 position offset, 3-5 size x, y, z, 6-9 red, green, blue, alpha,
    // 10-12 rotation (12 the roll), 13 speed factor over life.
    ParticleCurveSet<kCurvePairs> curves;
    // Bit 0 no position curves, 1 no rotation curve, 2 no size curves,
    // 3 no colour curves, 4 no speed-over-life curve.
    std::int32_t flags = 0;
    std::int32_t layer = 0;
    bool depthFaded = false;
    bool spriteFlag = false;
};

// Bits of ModelEmitterFields::flags shared by spawning, stepping and placement.
constexpr std::int32_t kNoPositionCurves = 1 << 0;
constexpr std::int32_t kNoRotationCurve = 1 << 1;
constexpr std::int32_t kNoSizeCurves = 1 << 2;
constexpr std::int32_t kNoSpeedOverLife = 1 << 4;

// A particle definition of an effect, shared by every instance playing it,
// with what its references loaded: the model of a model particle, or the
// textures of a sprite.
class ModelEmitterData final : public RefCounted, public ModelEmitterFields
{
public:
    using Fields = ModelEmitterFields;

    ModelEmitterData() = default;
    explicit ModelEmitterData(const ModelEmitterFields& fields) : ModelEmitterFields(fields) {}
    ~ModelEmitterData() override;
    ModelEmitterData(const ModelEmitterData&) = delete;
    ModelEmitterData& operator=(const ModelEmitterData&) = delete;

    // The first sprite frame: its texture name (empty without one), its
    // size at the start of life and its texture rectangle. False, with
    // nothing written, for a model particle.
    bool GetFirstFrame(String& texture, float& width, float& height, float& ua, float& va, float& ub,
                       float& vb) const;
    // The sprite's texture rectangle: the uv rectangle, else the sheet cell
    // of the first frame, else the whole texture; flipped as asked.
    void GetFirstFrameRect(float& ua, float& va, float& ub, float& vb) const;

    void ClearModels();

    // Owned.
    std::vector<ParticleModel*> models;
    // One per texture name, or the white texture for a sprite without one.
    std::vector<RefHolder<DAL_Texture2D>> textures;
};
