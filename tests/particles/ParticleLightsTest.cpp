/*
 * Checks the lights that emitters place for a frame: their colour, reach, kind and position, and
 * the conditions under which none is placed. Some tests hand values straight to AddParticleLight
 * through Add, others start an emitter and let ParticleLightsPass derive the values from its
 * curves. Both ways fill the same global slots, read back with GetParticleLight and
 * GetParticleLightCount. ResetParticleFrame starts the count again between cases, while
 * ReleaseParticleLights drops the lights themselves.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleLights.h"
#include "particles/ParticleLoadLevel.h"
#include "particles/ParticleMatrixStack.h"

#include "core/VectorMath.h"
#include "scene/Light.h"
#include "scene/VisualEffectManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace
{
// An emitter lighting with reach 4 and colour (0.5, 0.25, 1) at intensity 2
// at every frame, with the light values of a normal light.
EffectParts LightingParts()
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.placesLight = true;
    parts.emitter.lightInnerFactor = 1.0f;
    parts.emitter.lightOuterFactor = 5.0f;
    parts.emitter.lightConeAngle = 40.0f;
    parts.emitter.lightBrightness = 200.0f;
    parts.emitter.lightScale = 100.0f;
    const float values[5] = {4.0f, 0.5f, 0.25f, 1.0f, 2.0f};
    // Pairs 10 to 14 take reach, red, green, blue and intensity in that order, which puts them at
    // curves 20, 22, 24, 26 and 28. Only the first curve of each pair is filled, hence the fixed
    // flag.
    for (std::size_t pair = 10; pair < 15; ++pair)
    {
        parts.emitter.curves.curves[2 * pair] = ParticleCurve::Constant(values[pair - 10]);
        parts.emitter.curves.fixedPairs[pair] = true;
    }
    return parts;
}

ParticleEmitterData::Fields LightFields(std::int32_t flags, float inner, float outer, float brightness, float scale)
{
    ParticleEmitterData::Fields fields;
    fields.lightFlags = flags;
    fields.lightInnerFactor = inner;
    fields.lightOuterFactor = outer;
    fields.lightConeAngle = 40.0f;
    fields.lightBrightness = brightness;
    fields.lightScale = scale;
    return fields;
}

// The fourth component is expected to be 1 whatever the brightness, so scaling applies to red,
// green and blue only.
void ExpectColour(const Vector4& colour, float red, float green, float blue)
{
    EXPECT_FLOAT_EQ(colour.x, red);
    EXPECT_FLOAT_EQ(colour.y, green);
    EXPECT_FLOAT_EQ(colour.z, blue);
    EXPECT_FLOAT_EQ(colour.w, 1.0f);
}
} // namespace

// Holds two runtimes that are easy to confuse: runtime is a bare one that Add passes along,
// runtime_ is the inherited one that Start sets up for the tests of the pass. The light slots
// outlive a test, so TearDown releases them to keep one test's lights out of the next.
class ParticleLightsTest : public ParticleRuntimeTest
{
protected:
    void TearDown() override
    {
        ParticleRuntimeTest::TearDown();
        ReleaseParticleLights();
    }

    void Add(const ParticleEmitterData::Fields& fields, float reach)
    {
        const ParticleEmitterData emitter(fields);
        AddParticleLight(&runtime, TranslationMatrix(1.0f, 2.0f, 3.0f), 0.5f, 0.25f, 1.0f, reach, emitter);
    }

    ParticleEffectRuntime runtime;
};

TEST_F(ParticleLightsTest, BrightnessAndScaleScaleTheColour)
{
    struct Case
    {
        float brightness;
        float scale;
        float factor;
    };
    // The factors follow (brightness - 100) / scale, held to at most 1: 150 over 100 gives 0.5,
    // and 300 over 50 would give 4 but stays at 1. A brightness of 100 therefore leaves the light
    // black.
    const Case cases[] = {{200.0f, 100.0f, 1.0f}, {100.0f, 100.0f, 0.0f}, {300.0f, 50.0f, 1.0f}, {150.0f, 100.0f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.brightness);
        ResetParticleFrame(false);
        Add(LightFields(0, 1.0f, 5.0f, c.brightness, c.scale), 4.0f);
        ExpectColour(GetParticleLight(0)->GetDiffuseColor(), 0.5f * c.factor, 0.25f * c.factor, c.factor);
    }
}

TEST_F(ParticleLightsTest, NearAndRangeFollowTheReachWithinTheirBounds)
{
    struct Case
    {
        float reach;
        float inner;
        float outer;
        float nearDistance;
        float range;
    };
    // Near is reach times inner and range is reach times outer, so the first case gives 20 and 50.
    // Near is at least 1: 2 * 0.25 = 0.5 becomes 1. Range is at least near plus 1: 10 * 3.05 =
    // 30.5 becomes 31.
    const Case cases[] = {{10.0f, 2.0f, 5.0f, 20.0f, 50.0f}, {2.0f, 0.25f, 0.5f, 1.0f, 2.0f},
                          {10.0f, 3.0f, 3.05f, 30.0f, 31.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reach * c.inner);
        ResetParticleFrame(false);
        Add(LightFields(0, c.inner, c.outer, 200.0f, 100.0f), c.reach);
        EXPECT_FLOAT_EQ(GetParticleLight(0)->GetNearDistance(), c.nearDistance);
        EXPECT_FLOAT_EQ(GetParticleLight(0)->GetRange(), c.range);
    }
}

TEST_F(ParticleLightsTest, ASlotKeepsItsLightButTakesEachFramesKindAndShadowFlag)
{
    // The two flags together ask for a spot light with shadows. Its inner angle is the cone angle
    // of 40 and its outer angle lies 5 beyond.
    Add(LightFields(0x08 | 0x10, 1.0f, 5.0f, 200.0f, 100.0f), 4.0f);
    Light* light = GetParticleLight(0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLightType(), Light::kSpot);
    EXPECT_FLOAT_EQ(light->GetInnerAngle(), 40.0f);
    EXPECT_FLOAT_EQ(light->GetOuterAngle(), 45.0f);
    EXPECT_TRUE(light->CastsShadows());
    EXPECT_EQ(light->worldMatrix.rows[3].z, 3.0f);

    ResetParticleFrame(true);
    Add(LightFields(0, 1.0f, 5.0f, 200.0f, 100.0f), 4.0f);
    // The slot hands back the same Light object, so kind and shadow flag have to be written anew
    // each time; otherwise the spot light of the previous frame would show through.
    EXPECT_EQ(GetParticleLight(0), light);
    EXPECT_EQ(light->GetLightType(), Light::kOmni);
    EXPECT_FALSE(light->CastsShadows());
    EXPECT_EQ(GetParticleLightCount(), 1);
}

TEST_F(ParticleLightsTest, AFrameHoldsAtMostThirtyTwoLights)
{
    for (int i = 0; i < 40; ++i)
        Add(LightFields(0, 1.0f, 5.0f, 200.0f, 100.0f), 4.0f);
    // The adds beyond the last slot are dropped without an error. The call that follows must also
    // be harmless with a null runtime while the slots are full.
    EXPECT_EQ(GetParticleLightCount(), kParticleLightSlots);
    AddParticleLight(nullptr, IdentityMatrix(), 1.0f, 1.0f, 1.0f, 4.0f, ParticleEmitterData());
    ReleaseParticleLights();
    EXPECT_EQ(GetParticleLight(0), nullptr);
}

TEST_F(ParticleLightsTest, TheLightsPassPlacesOneLightPerRunningEmitterInTheEffectsFrame)
{
    EmitterState& state = Start(LightingParts());
    runtime_->origin = {10.0f, 0.0f, 0.0f, 1.0f};
    state.worldPosition[0] = 1.0f;
    state.worldPosition[1] = 2.0f;
    state.worldPosition[2] = 3.0f;
    ParticleLightsPass(runtime_);
    ASSERT_EQ(GetParticleLightCount(), 1);
    const Light& light = *GetParticleLight(0);
    // Intensity 2 doubles (0.5, 0.25, 1), and the result is not cut off at 1. The range is reach 4
    // times outer factor 5.
    ExpectColour(light.GetDiffuseColor(), 1.0f, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(light.GetRange(), 20.0f);
    // The effect's origin at 10 plus the emitter's own 1.
    EXPECT_FLOAT_EQ(light.worldMatrix.rows[3].x, 11.0f);
    EXPECT_FLOAT_EQ(light.worldMatrix.rows[3].z, 3.0f);
    // The pass must leave the matrix stack as it found it, or later users would inherit its
    // transform.
    EXPECT_EQ(GetParticleMatrixDepth(), 0);
}

TEST_F(ParticleLightsTest, AnEmitterInWorldSpaceIsLitWhereItIs)
{
    EffectParts parts = LightingParts();
    // With this attach kind the position is already in world space, so the origin of 10 must not
    // be added again.
    parts.emitter.attachKind = 1;
    EmitterState& state = Start(parts);
    runtime_->origin = {10.0f, 0.0f, 0.0f, 1.0f};
    state.worldPosition[0] = 1.0f;
    ParticleLightsPass(runtime_);
    ASSERT_EQ(GetParticleLightCount(), 1);
    EXPECT_FLOAT_EQ(GetParticleLight(0)->worldMatrix.rows[3].x, 1.0f);
}

TEST_F(ParticleLightsTest, EmittersThatDoNotRunPlaceNoLight)
{
    // Each change spoils one condition of an emitter that would otherwise light. The stop on
    // request needs both flags, one on the effect and one on the emitter. The last change is empty
    // because its case alters the curve before the start.
    const std::pair<const char*, std::function<void(ParticleEffectRuntime&, EmitterState&)>> cases[] = {
        {"in a loop gap", [](ParticleEffectRuntime&, EmitterState& state) { state.gapCountdown = 3; }},
        {"not started", [](ParticleEffectRuntime&, EmitterState& state) { state.startFrame = 5; }},
        {"runs over",
         [](ParticleEffectRuntime&, EmitterState& state) {
             state.frame = state.duration;
             state.runsPlayed = state.loopCount;
         }},
        {"stopped on request",
         [](ParticleEffectRuntime& runtime, EmitterState& state) {
             runtime.flags |= ParticleEffectRuntime::kEmissionStopped;
             state.flags |= EmitterState::kStopsOnRequest;
         }},
        {"particles only",
         [](ParticleEffectRuntime& runtime, EmitterState&) { runtime.flags |= ParticleEffectRuntime::kParticlesOnly; }},
        {"no light", [](ParticleEffectRuntime&, EmitterState&) {}},
    };
    for (const auto& [name, change] : cases)
    {
        SCOPED_TRACE(name);
        // Start is called anew for every case, so the runtime of the previous one is torn down
        // first. On the first pass nothing has been started yet.
        ParticleRuntimeTest::TearDown();
        EffectParts parts = LightingParts();
        // Curve 28 is the intensity. It has to be zeroed before Start, which builds the effect
        // from these parts.
        if (std::string(name) == "no light")
            parts.emitter.curves.curves[28] = ParticleCurve::Constant(0.0f);
        EmitterState& state = Start(parts);
        change(*runtime_, state);
        ResetParticleFrame(false);
        ParticleLightsPass(runtime_);
        EXPECT_EQ(GetParticleLightCount(), 0);
    }
}

TEST_F(ParticleLightsTest, TheManagersFrameStepFreesTheLightsAndMovesTheLoadLevel)
{
    VisualEffectManager& manager = *GetVisualEffectManager();
    StartParticleEffects(manager);
    Add(LightFields(0, 1.0f, 5.0f, 200.0f, 100.0f), 4.0f);
    // No owner is set yet, so this count goes to the unowned counter. The level of 8 after the
    // update comes from the owned 4 * 8192 alone.
    CountDrawnParticles(runtime, 3 * 8192);
    FakeSceneObject owner;
    runtime.owner = &owner;
    CountDrawnParticles(runtime, 4 * 8192);
    manager.Update();
    EXPECT_EQ(GetParticleLightCount(), 0);
    EXPECT_EQ(GetParticleLoadLevel(), 8);
    EXPECT_EQ(GetDrawnOwnedParticles(), 0);
    EXPECT_EQ(GetDrawnUnownedParticles(), 0);
    EXPECT_FALSE(IsParticleFrameDeferred());

    // Unlike the frame step, which only empties the frame, this also drops the load level to 0 and
    // the lights from their slots.
    manager.ReleaseAll();
    EXPECT_EQ(GetParticleLoadLevel(), 0);
    EXPECT_EQ(GetParticleLight(0), nullptr);
    StopParticleEffects();
    DestroyVisualEffectManager();
}
