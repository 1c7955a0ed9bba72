/*
 * Turns light-placing emitters into scene lights kept in a fixed table of slots.
 * ParticleLightsPass picks the live emitters and sets the effect's matrix, EmitParticleLight works
 * out reach, colour and position, and AddParticleLight fills the next slot and renders it. The
 * shared lightCount is the next free slot; ResetParticleFrame sets it back to 0 while the Light
 * objects stay for reuse until ReleaseParticleLights. Every push on the shared matrix stack must
 * be popped before the next emitter is handled.
 */
#include "particles/ParticleLights.h"

#include "particles/EmitterState.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleLoadLevel.h"
#include "particles/ParticleLocators.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleOrientation.h"
#include "particles/ParticleSceneObject.h"
#include "particles/ParticleState.h"
#include "particles/ParticleValues.h"

#include "scene/Light.h"

#include <array>
#include <memory>

namespace
{
constexpr std::int32_t kLightSpotFlag = 0x08;
constexpr std::int32_t kLightShadowFlag = 0x10;
constexpr float kLightConeWidening = 5.0f;
// The value pairs of the light and the emitter randoms they take.
constexpr std::size_t kLightReachPair = 10;
// Green and blue follow as pairs 12 and 13.
constexpr std::size_t kLightRedPair = 11;
constexpr std::size_t kLightIntensityPair = 14;
constexpr std::size_t kLightFirstRandom = 7;
constexpr float kLightDarkest = 0.0001f;

// Kept apart from the rest of the particle state: the effect manager's
// purge empties it from whichever thread releases the effects. Never
// destroyed, so that a purge during the program's exit still finds it.
std::array<std::unique_ptr<Light>, kParticleLightSlots>& ParticleLightTable()
{
    static auto* const table = new std::array<std::unique_ptr<Light>, kParticleLightSlots>();
    return *table;
}

// Pairs 10 to 14 use randoms 7 to 11: pair 14 takes 7 + 14 - 10 = 11.
float LightPairValue(const EmitterState& state, std::size_t pair)
{
    return EmitterValue(*state.emitter, pair, state.frame,
                        state.emitterRandoms[kLightFirstRandom + pair - kLightReachPair]);
}

bool IsLightEmitterLive(const ParticleEffectRuntime& runtime, const EmitterState& state)
{
    if (state.emitter == nullptr || !state.emitter->placesLight)
        return false;
    if ((runtime.flags & ParticleEffectRuntime::kEmissionStopped) != 0 &&
        (state.flags & EmitterState::kStopsOnRequest) != 0)
        return false;
    // With a loopCount of 2 the light lasts through three runs: it goes out when the frame reaches
    // the duration and runsPlayed is 2.
    const bool runOver = state.frame >= state.duration && state.runsPlayed >= state.loopCount;
    return state.startFrame <= runtime.step && state.gapCountdown == 0 && !runOver;
}

// Overwrites the current matrix without a push, so the change remains after the pass.
void PlaceLightsPassEffect(const ParticleEffectRuntime& runtime)
{
    Matrix4& current = GetParticleMatrix();
    if (runtime.owner != nullptr)
    {
        current = runtime.owner->GetWorldMatrix();
        return;
    }
    current.rows[3] = {runtime.origin.x, runtime.origin.y, runtime.origin.z, 1.0f};
    SetParticleRotation256(runtime.angles[0], runtime.angles[1], runtime.angles[2]);
}

void PlaceLightAtEmitter(const EmitterState& state, bool spot)
{
    // The position is set for both types; only a spot light also needs a direction.
    GetParticleMatrix().rows[3] = {state.worldPosition[0], state.worldPosition[1], state.worldPosition[2], 1.0f};
    if (spot)
        SetParticleRotation(state.worldAngles[0], state.worldAngles[1], state.worldAngles[2]);
}
} // namespace

void BeginParticleFrame(std::int32_t rendererType)
{
    GetParticleState().deferredFrame = rendererType == kParticleDeferredRendererType;
}

bool IsParticleFrameDeferred()
{
    return GetParticleState().deferredFrame;
}

void ResetParticleFrame(bool resetCandidates)
{
    // Only the count goes back to 0; the lights stay allocated and are refilled from slot 0.
    GetParticleState().lightCount = 0;
    if (resetCandidates)
        ResetFramePulse();
}

void ParticleLightsPass(const ParticleEffectRuntime* runtime)
{
    if (runtime == nullptr ||
        (runtime->flags & (ParticleEffectRuntime::kExplicitEmittersOnly | ParticleEffectRuntime::kParticlesOnly)) != 0)
        return;
    bool placed = false;
    for (const EmitterState* state : runtime->emitters)
    {
        if (!IsLightEmitterLive(*runtime, *state))
            continue;
        // The effect's matrix is set once, at the first live emitter, so an effect without lights
        // leaves the stack untouched. Later emitters rely on EmitParticleLight restoring it.
        if (!placed)
            PlaceLightsPassEffect(*runtime);
        placed = true;
        EmitParticleLight(*runtime, *state);
    }
}

void EmitParticleLight(const ParticleEffectRuntime& runtime, const EmitterState& state)
{
    if (runtime.step < state.startFrame || state.emitter == nullptr)
        return;
    const ParticleEmitterData& emitter = *state.emitter;
    const float reach = runtime.spatialScale * LightPairValue(state, kLightReachPair);
    if (reach == 0.0f)
        return;
    float colour[3];
    const float intensity = LightPairValue(state, kLightIntensityPair);
    bool visible = false;
    for (std::size_t channel = 0; channel < 3; ++channel)
    {
        colour[channel] = intensity * LightPairValue(state, kLightRedPair + channel);
        // One channel of at least 0.0001 is enough. With intensity 2 and red 0.5 the red is 1, and
        // the light is kept even if green and blue are 0.
        visible = visible || colour[channel] >= kLightDarkest;
    }
    if (!visible)
        return;
    const bool offsetPoint = emitter.atOffsetPoint && runtime.offset.x != 0.0f;
    if (offsetPoint)
    {
        // Stays beneath the light's own matrix until the last pop of this method.
        PushParticleMatrix();
        GetParticleMatrix().rows[3] = {runtime.offset.x, runtime.offset.y, runtime.offset.z, 1.0f};
        SetParticleRotation(state.worldAngles[0], state.worldAngles[1], state.worldAngles[2]);
    }
    const bool spot = (emitter.lightFlags & kLightSpotFlag) != 0;
    // For this kind the emitter's world position is used as it is; the others are composed with
    // the matrix stack first.
    if (emitter.attachKind == 1)
    {
        PushParticleMatrix();
        PlaceLightAtEmitter(state, spot);
        AddParticleLight(&runtime, GetParticleMatrix(), colour[0], colour[1], colour[2], reach, emitter);
        PopParticleMatrix();
    }
    else
    {
        // A true result means one more matrix to pop, after the light's own.
        const bool attached = AttachToLocator(runtime, state);
        PushParticleMatrix();
        PlaceLightAtEmitter(state, spot);
        ComposeParticleMatrix();
        AddParticleLight(&runtime, GetParticleMatrix(), colour[0], colour[1], colour[2], reach, emitter);
        PopParticleMatrix();
        if (attached)
            PopParticleMatrix();
    }
    if (offsetPoint)
        PopParticleMatrix();
}

void AddParticleLight(const ParticleEffectRuntime* runtime, const Matrix4& matrix, float red, float green,
                      float blue, float reach, const ParticleEmitterData& emitter)
{
    ParticleState& state = GetParticleState();
    // Once the slots are full, further lights are dropped until the count is reset.
    if (runtime == nullptr || state.lightCount >= kParticleLightSlots)
        return;
    std::unique_ptr<Light>& slot = ParticleLightTable()[static_cast<std::size_t>(state.lightCount)];
    if (!slot)
        slot = std::make_unique<Light>(Light::kOmni);
    Light& light = *slot;
    // The slot may still hold another emitter's light, so the shadow flag and the light type are
    // set in both directions.
    if ((emitter.lightFlags & kLightShadowFlag) != 0)
        light.flags |= Light::kFlagCastsShadows;
    else
        light.flags &= ~Light::kFlagCastsShadows;
    // Brightness counts from 100: 150 with a lightScale of 200 gives 50 * 0.01 * 200 * 0.01 = 1,
    // and 100 gives 0.
    const float scale = (emitter.lightBrightness - 100.0f) * 0.01f * emitter.lightScale * 0.01f;
    light.SetDiffuseColor({scale * red, scale * green, scale * blue, 1.0f});
    light.SetDistances(reach * emitter.lightInnerFactor, reach * emitter.lightOuterFactor);
    if ((emitter.lightFlags & kLightSpotFlag) != 0)
    {
        light.SetLightType(Light::kSpot);
        // The outer cone is 5 wider than the inner: 30 gives 30 and 35.
        light.SetConeAngles(emitter.lightConeAngle, emitter.lightConeAngle + kLightConeWidening);
    }
    else
        light.SetLightType(Light::kOmni);
    // The matrix must be in place before the transform is updated and the light rendered.
    light.localMatrix = matrix;
    light.Update();
    light.UpdateTransform();
    light.Render();
    ++state.lightCount;
}

std::int32_t GetParticleLightCount()
{
    return GetParticleState().lightCount;
}

// Looks at the table, not at lightCount: a slot may hold a light from an earlier frame, and is
// null if none was made since the last release.
Light* GetParticleLight(std::int32_t slot)
{
    if (slot < 0 || slot >= kParticleLightSlots)
        return nullptr;
    return ParticleLightTable()[static_cast<std::size_t>(slot)].get();
}

// Pointers from GetParticleLight end here. The count is left alone, and AddParticleLight makes a
// new light when it meets an empty slot.
void ReleaseParticleLights()
{
    for (std::unique_ptr<Light>& slot : ParticleLightTable())
        slot.reset();
}
