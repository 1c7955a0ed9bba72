#pragma once

#include <cstdint>

class ModelEmitterData;
class ParticleAssets;
struct EmitterState;
struct Particle;

// Sets a new particle's frameStep, frameCount, frame and frameTime. A
// model particle waits here until its model and animation are loaded, so
// no loader job may wait for the caller's locks.
void InitParticleAnimation(EmitterState& state, Particle& particle, const ParticleAssets* assets);
// Advances the frame by one step: spread over life, or by rate with
// looping or ping-pong.
void AdvanceParticleFrame(const EmitterState& state, Particle& particle);
// The same for a particle that never dies: it first ages by one step,
// starting again from age 0 once it passes its life.
void AdvanceLoopingParticleFrame(const EmitterState& state, Particle& particle);
// Whether the definition's frames are spread evenly over a particle's life
// rather than advanced at a rate.
bool SpreadsFramesOverLife(const ModelEmitterData& definition);
// The frame a spread starts from.
std::int64_t SpreadFirstFrame(const ModelEmitterData& definition);
// The frame of the particle's age when its frames are spread over its life.
void SpreadParticleFrame(Particle& particle, std::int64_t firstFrame);
