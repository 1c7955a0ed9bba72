#pragma once

#include "core/Matrix4.h"

#include <cstdint>
#include <span>
#include <vector>

class ModelEmitterData;
class ParticleEmitterData;

// A model a model particle shows, as far as spawning needs it.
class ParticleModel
{
public:
    virtual ~ParticleModel() = default;

    virtual bool HasAnimation() const = 0;
    virtual bool HasModelResource() const = 0;
    // Block until loaded; they report no failure.
    virtual void WaitModelLoaded() = 0;
    virtual void WaitAnimationLoaded() = 0;
    // The model's per-frame update, which binds a loaded model.
    virtual void Update() = 0;
    // Last minus first frame of the animation.
    virtual std::int32_t AnimationFrameSpan() const = 0;

    // What placing a model particle before the model pass writes.
    // Model instances and model objects carry an animation time.
    virtual bool HasAnimationTime() const = 0;
    virtual float AnimationTime() const = 0;
    // A model instance's animation waiting to be reset; never for others.
    virtual bool HasPendingReset() const = 0;
    // Sets the time, marks the animation as changed and clears a pending
    // reset.
    virtual void SetAnimationTime(float time) = 0;
    virtual void SetLocalMatrix(const Matrix4& matrix) = 0;
    virtual void SetActive() = 0;
};

// The points of an emitter's texture mask in an image of width x height,
// with one colour per point when the emitter takes mask colours.
struct ParticleMaskPoints
{
    struct Point
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Point> points;
    std::vector<std::uint32_t> colours;
};

// The loaded resources of an effect's definitions: its particle models and
// its emitters' masks.
class ParticleAssets
{
public:
    virtual ~ParticleAssets() = default;

    virtual std::span<ParticleModel* const> ModelsOf(const ModelEmitterData& definition) const = 0;
    // Null when the emitter has no mask.
    virtual const ParticleMaskPoints* MaskOf(const ParticleEmitterData& emitter) const = 0;
};
