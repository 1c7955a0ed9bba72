#pragma once

#include "core/Matrix4.h"

#include <cstdint>

class Light;
class ParticleEffectRuntime;
class ParticleEmitterData;
struct EmitterState;

// Emitters that place a light put one scene light at their position each
// frame, taken from a table of kParticleLightSlots lights that are made on
// first need and reused in later frames; lights beyond the table's size in
// one frame are dropped.
constexpr std::int32_t kParticleLightSlots = 32;
// The scene renderer kind whose particles read the scene's depth.
constexpr std::int32_t kParticleDeferredRendererType = 3;

// Once a frame, before any effect is updated: the deferred flag from the
// scene renderer's kind (0 without a renderer).
void BeginParticleFrame(std::int32_t rendererType);
bool IsParticleFrameDeferred();
// Frees every light slot for this frame; with resetCandidates the frame
// pulse is cleared as well.
void ResetParticleFrame(bool resetCandidates);

// The lights of every emitter of the runtime that runs and places one;
// nothing without a runtime.
void ParticleLightsPass(const ParticleEffectRuntime* runtime);
// The light of one emitter at its frame, placed in the current particle
// matrix.
void EmitParticleLight(const ParticleEffectRuntime& runtime, const EmitterState& state);
// Fills and submits the next light of the table: colour scaled by the
// emitter's brightness and scale, near and range from the reach, a spot
// cone or a point light, and the emitter's shadow flag.
void AddParticleLight(const ParticleEffectRuntime* runtime, const Matrix4& matrix, float red, float green,
                      float blue, float reach, const ParticleEmitterData& emitter);

std::int32_t GetParticleLightCount();
// The light of a slot, null while the slot was never used.
Light* GetParticleLight(std::int32_t slot);
// Deletes every light of the table; the caller holds the effect manager's
// lock.
void ReleaseParticleLights();
