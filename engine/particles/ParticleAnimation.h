#pragma once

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
