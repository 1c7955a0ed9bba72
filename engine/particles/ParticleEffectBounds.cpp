/*
 * Works out the box a playing effect covers and puts matrices on the ground. GetEffectBounds tries
 * its cases in order: a streak effect answers from two points, otherwise the runtime must ask for
 * measuring, and then sampled particles grow one box through BoxGrowth. Emitters attached to
 * locators go through the current particle matrix, which SnapToGround edits too, so pushes and
 * pops must balance. The remaining methods store, hand back or default a definition's box.
 */
#include "particles/ParticleEffectBounds.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleLocators.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleValues.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::int32_t kScreenStreaks = 6;
constexpr std::int32_t kBoundsEffectSpace = 1;
constexpr std::int32_t kGroundedWorldSpace = 2;

// Grows a box from its first point on.
class BoxGrowth
{
public:
    BoxGrowth(Vector4& boxMin, Vector4& boxMax) : min_(boxMin), max_(boxMax) {}

    bool Empty() const { return empty_; }

    void Add(const Vector4& point, std::size_t components)
    {
        for (std::size_t i = 0; i < components; ++i)
        {
            // Indexing from x relies on the four floats lying side by side; with 2 components, z
            // and w of the box stay as they were.
            const float value = (&point.x)[i];
            (&min_.x)[i] = empty_ ? value : std::min((&min_.x)[i], value);
            (&max_.x)[i] = empty_ ? value : std::max((&max_.x)[i], value);
        }
        empty_ = false;
    }

private:
    Vector4& min_;
    Vector4& max_;
    bool empty_ = true;
};

void AddLocatorParticles(const ParticleEffectRuntime& runtime, const EmitterState& state, BoxGrowth& box)
{
    GetParticleMatrix() = runtime.owner->GetWorldMatrix();
    // Attaching may push a matrix of its own; the result says whether the extra pop at the end is
    // due.
    const bool pushed = AttachToLocator(runtime, state);
    PushParticleMatrix();
    for (const Particle* particle : {&state.particles.Front(), &state.particles.Back()})
    {
        const Vector4 offset = ParticleCurveOffset(*state.particleDef, *particle);
        // The whole translation row is replaced for each particle, so the second does not build on
        // the position composed for the first.
        GetParticleMatrix().rows[3] = offset;
        ComposeParticleMatrix();
        box.Add(GetParticleMatrix().rows[3], 4);
    }
    PopParticleMatrix();
    if (pushed)
        PopParticleMatrix();
}

void AddEffectSpaceParticles(const EmitterState& state, BoxGrowth& box)
{
    const ModelEmitterData& definition = *state.particleDef;
    const std::size_t count = static_cast<std::size_t>(std::max<std::int16_t>(state.liveCount, 0));
    // With 10 live particles these are 2, 5 and 7, so a list of 10 is measured at 0, 2, 5, 7 and
    // 9.
    const std::array<std::size_t, 3> samples = {count / 4, count / 2, 3 * count / 4};
    // The list must not be empty or the subtraction wraps round; the caller skips emitters without
    // particles.
    const std::size_t last = state.particles.Size() - 1;
    for (std::size_t index = 0; index <= last; ++index)
    {
        const bool sampled =
            index == 0 || index == last || std::find(samples.begin(), samples.end(), index) != samples.end();
        if (!box.Empty() && !sampled)
            continue;
        const Particle& particle = state.particles[index];
        Vector4 point{particle.position[0], particle.position[1], particle.position[2], 1.0f};
        if (box.Empty())
        {
            if (definition.curveDriven != 0 && (definition.flags & kNoPositionCurves) == 0 && definition.lift)
                point.z += kParticleGroundHeight;
            box.Add(point, 3);
        }
        else
        {
            // Later points widen x and y alone, so the box keeps the height it had from its first
            // point.
            box.Add(point, 2);
        }
    }
}
} // namespace

bool GetEffectBounds(const ParticleEffectRuntime& runtime, const Vector4& position, Vector4& boxMin,
                     Vector4& boxMax, bool& measured)
{
    measured = false;
    const bool streaks = std::any_of(runtime.emitters.begin(), runtime.emitters.end(), [](const EmitterState* state) {
        return state->particleDef != nullptr && state->particleDef->particleType == kScreenStreaks;
    });
    if (streaks)
    {
        // A position x of 3 and an offset x of -2 give -2 to 3. No particle is looked at, so
        // measured stays false although a box is returned.
        for (std::size_t i = 0; i < 4; ++i)
        {
            (&boxMin.x)[i] = std::min((&position.x)[i], (&runtime.offset.x)[i]);
            (&boxMax.x)[i] = std::max((&position.x)[i], (&runtime.offset.x)[i]);
        }
        return true;
    }
    if ((runtime.flags & ParticleEffectRuntime::kMeasureParticles) == 0)
        return false;

    // Set before any particle is found, so it can be true while the result is false.
    measured = true;
    BoxGrowth box(boxMin, boxMax);
    for (const EmitterState* state : runtime.emitters)
    {
        if (state->particleDef == nullptr || state->particles.Empty())
            continue;
        const std::int32_t attachKind = state->emitter->attachKind;
        // Effect space wins over the attach kind. Locator emitters need an owner, whose world
        // matrix is read without a check; emitters that fit neither case add nothing.
        if (state->particleDef->space == kBoundsEffectSpace)
            AddEffectSpaceParticles(*state, box);
        else if ((attachKind == 2 || attachKind == 3) && runtime.owner != nullptr)
            AddLocatorParticles(runtime, *state, box);
    }
    return !box.Empty();
}

void SnapToGround(const ParticleEffectRuntime* runtime, const ModelEmitterData& definition, float heightOffset)
{
    if (runtime == nullptr || definition.space != kGroundedWorldSpace || !definition.lift)
        return;
    Vector4& translation = GetParticleMatrix().rows[3];
    // Both coordinates are cut towards zero before the offset is added: y -3.9 with an offset of
    // 0.5 reads the ground at -2.5.
    translation.z = ParticleGroundHeight(static_cast<float>(static_cast<std::int32_t>(translation.x)),
                                         static_cast<float>(static_cast<std::int32_t>(translation.y)) + heightOffset);
}

void ParticleEffectData::GetDefinitionBounds(Vector4& min, Vector4& max) const
{
    min = boundsMin;
    max = boundsMax;
}

void ParticleEffectData::SetDefinitionBounds(const Vector4& min, const Vector4& max)
{
    boundsMin = min;
    boundsMax = max;
}

void ParticleEffectData::InitDefaultBounds(Vector4& min, Vector4& max)
{
    min.x = min.y = -5.0f;
    min.z = 0.0f;
    max.x = max.y = 5.0f;
    max.z = 10.0f;
}
