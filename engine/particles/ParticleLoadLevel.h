#pragma once

#include <cstdint>

class ParticleEffectRuntime;
struct EmitterState;
struct Particle;

// Particles thin out under load: once a frame the particles drawn for
// effects with an owner in the previous frame give a level 0..9 against
// the budget, and each level skips a fixed share of the particles of busy
// emitters by their sequence number. A move of one level must hold in more
// than 20 of the last 30 frames; larger moves take effect at once.
void UpdateParticleLoadLevel();
bool ShouldDrawParticle(const ParticleEffectRuntime& runtime, const EmitterState& state, const Particle& particle);
// Switching adaptation off also drops the level to 0.
void SetParticleLoadAdaptation(bool enabled);
// History, level and counters back to 0.
void ResetParticleLoadLevel();
std::int32_t GetParticleLoadLevel();
// Particles visited by the draw passes this frame, of effects with an
// owner object and of effects without one; a third count nothing adds to.
std::int32_t GetDrawnOwnedParticles();
std::int32_t GetDrawnUnownedParticles();
std::int32_t GetDrawnOtherParticles();
// Counts particles visited in a draw pass of the runtime's effect.
void CountDrawnParticles(const ParticleEffectRuntime& runtime, std::int32_t count);
// At least 10.
void SetParticleBudget(std::int32_t count);

// The strongest pulse an emitter offers near the camera this frame, for
// game code to shake the camera by.
void OfferFramePulse(const ParticleEffectRuntime& runtime, const EmitterState& state, float x, float y, float z);
void GetFramePulse(float& strength, std::int32_t& frames, std::int32_t& elapsed);
// The weight of the kept pulse after its fall-off with distance.
float GetFramePulseWeight();
// While off, no emitter offers a pulse.
void SetFramePulseEnabled(bool enabled);
void ResetFramePulse();
// A distance from three non-negative differences: largest + half the
// middle + a quarter of the smallest.
float ApproxDistance3(float a, float b, float c);
