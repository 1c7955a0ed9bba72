#pragma once

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEmitterData.h"
#include "render/ParticleVertex.h"
#include "support/StartedRenderer.h"

#include <vector>

// One quad as the particle renderer keeps it: its four vertices in quad
// order (top-left, top-right, bottom-right, bottom-left of the texture).
struct QueuedParticleQuad
{
    ParticleVertex vertices[4];
    std::int32_t flags = 0;
    std::int32_t blendClass = 0;
    const DAL_Texture2D* texture = nullptr;
};

// The renderer on the Direct3D 11 stand-in, with a camera whose matrices
// are all the identity: world x and y are the device's, so a point (x, y, z)
// lands on pixel ((x + 1) x 100, (1 - y) x 100) of the 200 x 200 viewport at
// depth z. Billboards turn their local Y to world x and local Z to world y,
// and the camera looks along +z. One emitter with one particle definition
// runs in a runtime without owner; the test adds its particles.
class ParticleDrawTest : public StartedRenderer
{
protected:
    static constexpr std::int32_t kEdge = 200;

    void SetUp() override;
    void TearDown() override;

    // The particle definition: a white, unlit, alpha-blended 0.2 x 0.1
    // sprite of kind 1 without curves, in world space.
    ModelEmitterData& Definition() { return *definition_; }
    ParticleEmitterData& Emitter() { return *emitter_; }
    EmitterState& State() { return *state_; }
    ParticleEffectRuntime& Runtime() { return *runtime_; }
    // A particle of size 1 at the position, appended to the emitter; the
    // reference holds until the next one is added.
    Particle& AddParticle(float x, float y, float z);

    void SetCameraYaw(float turns256);
    // Draws the runtime and reads back every quad queued, batch by batch.
    std::vector<QueuedParticleQuad> Draw();

    ParticleDrawTarget target_;
    RefHolder<ModelEmitterData> definition_;
    RefHolder<ParticleEmitterData> emitter_;
    ParticleEffectData data_;
    ParticleEffectRuntime* runtime_ = nullptr;
    EmitterState* state_ = nullptr;
};

// The world point of pixel (x, y) at depth z through the fixture's camera.
Vector4 ParticleWorldOfPixel(float x, float y, float z);
