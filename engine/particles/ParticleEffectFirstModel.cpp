/*
 * Picks, from the definitions alone and without a running effect, the first entry of an effect
 * that would show a model, and works out where that model stands as a particle born at frame 0.
 * GetFirstModelTransform walks the entries in order and stops at the first that passes its checks.
 * It builds the emitter's and the particle's placement on the shared particle matrix stack and
 * composes them there, so its pushes and pops must stay in balance. DrawsTrails is a separate
 * question answered by the first definition.
 */
#include "particles/ParticleCurves.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleModelName.h"
#include "particles/ParticleOrientation.h"

#include "core/VectorMath.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kFirstModelParticle = 0;
constexpr std::int32_t kFirstModelTrail = 5;
// The emission-rate pair of an emitter and its two curves.
constexpr std::size_t kFirstModelRatePair = 6;
// Curves lie in pairs, pair n holding curves 2n and 2n + 1, so pair 6 is curves 12 and 13.
constexpr std::size_t kFirstModelRateBase = 12;
constexpr std::size_t kFirstModelRateRange = 13;
// Translation x, y, z and yaw, pitch, roll of an emitter and of a particle.
constexpr std::size_t kFirstModelPlace[3] = {0, 2, 4};
constexpr std::size_t kFirstModelEmitterTurn[3] = {6, 8, 10};
// A particle keeps its turn at other indices than an emitter, while kFirstModelPlace serves both.
constexpr std::size_t kFirstModelParticleTurn[3] = {20, 22, 24};

bool HasPositiveSample(const ParticleCurve& curve)
{
    return std::any_of(curve.samples.begin(), curve.samples.end(), [](float sample) { return sample > 0.0f; });
}

// A fixed pair with a constant base is decided by that constant, where a value other than 0
// counts. Otherwise the samples decide, and the range curve has a say only when the pair is not
// fixed: base samples 0, 0 with range samples 0, 3 emit when it varies but not when it is fixed.
bool EmitsAtAll(const ParticleEmitterData& emitter)
{
    const auto& curves = emitter.curves.curves;
    const bool fixed = emitter.curves.fixedPairs[kFirstModelRatePair];
    const ParticleCurve& base = curves[kFirstModelRateBase];
    if (fixed && base.isConstant != 0)
        return base.constantValue != 0.0f;
    return HasPositiveSample(base) || (!fixed && HasPositiveSample(curves[kFirstModelRateRange]));
}

// Writes the placement into the current particle matrix.
void SetFirstModelPlacement(float x, float y, float z, float yaw, float pitch, float roll)
{
    // Overwrites the top of the stack in place, so the caller must have pushed an entry of its own
    // first.
    Matrix4& current = GetParticleMatrix();
    current = IdentityMatrix();
    current.rows[3] = {x, y, z, 1.0f};
    SetParticleRotation(yaw, pitch, roll);
}
} // namespace

bool ParticleEffectData::GetFirstModelTransform(String& text, Matrix4& matrix) const
{
    text.Clear();
    matrix = IdentityMatrix();
    for (const RefHolder<EmitterEntry>& entry : entries)
    {
        // Both indices are checked here because the lines below use them unchecked; a negative
        // index passes over the entry.
        if (entry->emitterIndex < 0 || static_cast<std::size_t>(entry->emitterIndex) >= emitters.size() ||
            entry->modelEmitterIndex < 0 ||
            static_cast<std::size_t>(entry->modelEmitterIndex) >= modelEmitters.size() || entry->skip)
            continue;
        const ParticleEmitterData& emitter = *emitters[static_cast<std::size_t>(entry->emitterIndex)];
        const ModelEmitterData& particle = *modelEmitters[static_cast<std::size_t>(entry->modelEmitterIndex)];
        if (particle.particleType != kFirstModelParticle || particle.modelName.IsEmpty() || !EmitsAtAll(emitter))
            continue;
        String modelName;
        String path;
        String animation;
        // A name that is not empty can still come out empty here, hence the second test.
        NormaliseParticleModelName(particle.modelName, modelName, path, animation);
        if (modelName.IsEmpty())
            continue;

        const auto emitterStart = [&](std::size_t curve) { return CurveValueAt(emitter.curves.curves[curve], 0); };
        const auto particleBirth = [&](std::size_t curve) {
            return EvaluateParticleCurve(particle.curves.curves[curve], 0, particle.lifeFrames);
        };
        // The emitter's placement goes below and the particle's on top, ready to be composed. No
        // path leaves between here and the pops.
        PushParticleMatrix();
        SetFirstModelPlacement(emitterStart(kFirstModelPlace[0]), emitterStart(kFirstModelPlace[1]),
                               emitterStart(kFirstModelPlace[2]), emitterStart(kFirstModelEmitterTurn[0]),
                               emitterStart(kFirstModelEmitterTurn[1]), emitterStart(kFirstModelEmitterTurn[2]));
        PushParticleMatrix();
        SetFirstModelPlacement(particleBirth(kFirstModelPlace[0]), particleBirth(kFirstModelPlace[1]),
                               particleBirth(kFirstModelPlace[2]), particleBirth(kFirstModelParticleTurn[0]),
                               particleBirth(kFirstModelParticleTurn[1]), particleBirth(kFirstModelParticleTurn[2]));
        ComposeParticleMatrix();
        // Copied out before the pops, which give up the stack entry the result stands in.
        matrix = GetParticleMatrix();
        PopParticleMatrix();
        PopParticleMatrix();
        return true;
    }
    return false;
}

bool ParticleEffectData::DrawsTrails() const
{
    return !modelEmitters.empty() && modelEmitters.front()->particleType == kFirstModelTrail;
}
