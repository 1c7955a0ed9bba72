#pragma once

class ModelEmitterData;
struct EmitterState;
struct Particle;
struct ParticleDrawTarget;

// The quads of a trail, one per pair of consecutive drawn particles,
// placed under the current particle matrix (the emitter's placement). A
// segment that is not first continues the segment drawn just before it,
// whose far end it takes over. Both give false when both ends are fully
// transparent (seen along the view, the segment fades out), and queue
// nothing then. p1, p2 and p3 are particles of the state's list, in its
// order.

// A ribbon of constant width on the screen from p1 to p2, its joint at p2
// mitred towards p3 (null at the newest particle, where it ends square).
bool DrawScreenTrailSegment(const ParticleDrawTarget& target, const EmitterState& state, const Particle& p1,
                            const Particle& p2, const Particle* p3, const ModelEmitterData& definition, bool first);
// A flat ribbon in the world from p1 to p2, turned along the segment and
// twisted by the particles' pitch; trail mode 2 adds a second ribbon at
// right angles to it.
bool DrawWorldTrailSegment(const ParticleDrawTarget& target, const EmitterState& state, const Particle& p1,
                           const Particle& p2, const ModelEmitterData& definition, bool first);
