/*
 * Puts the model of a model particle where the particle is, ahead of drawing. PlaceModelParticle
 * first rejects invisible particles and those without a loaded model, then gathers position,
 * angles and scale from the particle and its curves. It sets the animation time and builds the
 * matrix on the shared particle matrix stack, composing it with the saved parent matrix unless the
 * definition is in space 1. The early returns all come before the push, which keeps push and pop
 * paired.
 */
#include "particles/ParticleModelPlacement.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleValues.h"
#include "particles/ParticleVectors.h"

#include "particles/ModelEmitterData.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr std::size_t kAlphaPair = 9;
constexpr std::size_t kEngineRandom = 9;
constexpr std::size_t kRotationPair = 10;
constexpr std::size_t kSizePair = 3;
constexpr std::size_t kRotationRandom = 3;
constexpr std::size_t kSizeRandom = 11;
constexpr std::int32_t kModelNoSizeCurves = 1 << 2;
constexpr std::int32_t kModelNoColourCurves = 1 << 3;
constexpr std::uint32_t kNoMaskColour = 0xFFFFFFFFu;
constexpr float kInvisibleAlpha = 0.0001f;
constexpr float kAnimationTimeTolerance = 0.0001f;

// The particle's x, y turned by the emitter's yaw where it faces the camera
// in yaw.
void TurnByEmitterYaw(const EmitterState& state, const ModelEmitterData& definition, float& x, float& y)
{
    const float yaw = state.worldAngles[0];
    if (!state.emitter->faceCameraYaw || yaw == 0.0f || definition.space != 0)
        return;
    // Angles count 256 to a turn. A yaw of 64 is a quarter turn and takes (1, 0) to (0, -1).
    // turnedX is held back so that y is still computed from the old x.
    const float radians = yaw * 2.0f * std::numbers::pi_v<float> / 256.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float turnedX = x * c + y * s;
    y = y * c - x * s;
    x = turnedX;
}

void UpdateAnimationFrame(ParticleModel& model, const Particle& particle)
{
    if (!model.HasAnimationTime())
        return;
    if (!model.HasAnimation() && model.HasModelResource())
    {
        // The wait and update come before HasAnimation is asked again below, so an animation that
        // appears through them is used in the same call.
        model.WaitModelLoaded();
        model.Update();
    }
    std::int32_t span = 0;
    if (model.HasAnimation())
    {
        model.WaitAnimationLoaded();
        span = model.AnimationFrameSpan();
    }
    // The starting frame shifts the age, and the sum wraps at the span: frame 3 at age 10 in a
    // span of 8 shows 13 % 8 = 5. A span of 0 or 1 divides by 1 and gives time 0, which also
    // avoids a division by zero.
    const std::int32_t steps = static_cast<std::int32_t>(particle.frame) + particle.age;
    const auto time = static_cast<float>(steps % (span > 1 ? span : 1));
    // An unchanged time is not set again, except when a reset is pending.
    if (std::fabs(model.AnimationTime() - time) > kAnimationTimeTolerance || model.HasPendingReset())
        model.SetAnimationTime(time);
}
} // namespace

bool PlaceModelParticle(const ParticleEffectRuntime& runtime, const EmitterState& state, const Particle& particle,
                        const ModelEmitterData& definition)
{
    if ((definition.flags & kModelNoColourCurves) == 0)
    {
        float alpha = ParticleValue(definition, particle, kAlphaPair, kEngineRandom);
        // The top byte of the mask colour is its alpha: 0x80 scales by 128 / 255, about a half.
        if (particle.maskColour != kNoMaskColour)
            alpha *= static_cast<float>(particle.maskColour >> 24) / 255.0f;
        if (alpha < kInvisibleAlpha)
            return false;
    }
    if (runtime.assets == nullptr)
        return false;
    const auto models = runtime.assets->ModelsOf(definition);
    // A variant beyond the list, or one whose model is null, counts as not loaded.
    if (particle.variant >= models.size() || models[particle.variant] == nullptr)
        return false;
    ParticleModel& model = *models[particle.variant];

    float position[3] = {particle.position[0], particle.position[1], particle.position[2]};
    TurnByEmitterYaw(state, definition, position[0], position[1]);
    const bool curvesMove = definition.curveDriven != 0;
    if (curvesMove && (definition.flags & kNoPositionCurves) == 0)
    {
        Vector4 offset = ParticleCurveOffset(definition, particle);
        // The curve offset is in the particle's own frame, so the matrix stored when it was placed
        // turns it. In space 0 a particle without a matrix uses the offset as it is.
        if ((definition.space != 0 || particle.hasMatrix != 0) && particle.matrix)
            offset = TransformDirection(*particle.matrix, offset);
        position[0] += offset.x;
        position[1] += offset.y;
        position[2] += offset.z;
        // Gives back the ground height that PlaceParticle took off under the same conditions:
        // space 1, lift, and position curves in use. The two places must change together.
        if (definition.space == 1 && definition.lift)
            position[2] += kParticleGroundHeight;
    }

    float angles[3] = {particle.angles[0], particle.angles[1], particle.angles[2]};
    if (curvesMove && (definition.flags & kNoRotationCurve) == 0)
        for (std::size_t axis = 0; axis < 3; ++axis)
            angles[axis] += ParticleValue(definition, particle, kRotationPair + axis, kRotationRandom + axis);

    const bool fixedSize = (definition.flags & kModelNoSizeCurves) != 0;
    float scale[3] = {particle.size, particle.size, particle.size};
    if (!fixedSize)
        for (std::size_t axis = 0; axis < 3; ++axis)
            scale[axis] *= ParticleValue(definition, particle, kSizePair + axis, kSizeRandom + axis);

    UpdateAnimationFrame(model, particle);

    PushParticleMatrix();
    Matrix4& current = GetParticleMatrix();
    // Writing the position first is fine because the rotation call below changes rows 0-2 and
    // leaves this row.
    current.rows[3] = {position[0], position[1], position[2], 1.0f};
    SetParticleRotation(angles[0], angles[1], angles[2]);
    if (definition.space != 1)
    {
        ComposeParticleMatrix();
        // Set after composing, since the parent's matrix would otherwise move the height again.
        if (definition.space == 2 && definition.lift)
            GetParticleMatrix().rows[3].z = kParticleGroundHeight;
    }
    // Scaling whole rows after the composition stretches the model along its own axes and leaves
    // the translation in row 3 unscaled. A fixed size of 1 would change nothing and is skipped.
    if (!(fixedSize && particle.size == 1.0f))
        for (std::size_t row = 0; row < 3; ++row)
        {
            Vector4& r = GetParticleMatrix().rows[row];
            r = {r.x * scale[row], r.y * scale[row], r.z * scale[row], r.w * scale[row]};
        }
    // The matrix must be handed over before the pop, which takes it off the stack.
    model.SetLocalMatrix(GetParticleMatrix());
    model.SetActive();
    PopParticleMatrix();
    return true;
}
