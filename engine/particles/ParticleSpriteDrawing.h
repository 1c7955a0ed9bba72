#pragma once

#include "core/Vector4.h"

class ModelEmitterData;
class ParticleEffectRuntime;
struct EmitterState;
struct Particle;
struct ParticleDrawTarget;

// The quads of the sprite kinds, placed under the current particle matrix
// (the emitter's placement). Each gives false when it queued nothing: the
// particle is transparent, or a streak is culled.

// Kinds 1 (billboard with spin), 2 (rotated quad), 3 (flat quad lifted by
// zOffset) and 7 (vertical strip widened along the camera's right axis, at
// least 0.025 each side); a kind 8 particle without position curves is
// drawn as kind 2.
bool DrawSpriteParticle(const ParticleDrawTarget& target, const EmitterState& state, const Particle& particle,
                        const ModelEmitterData& definition);
// Kind 8: a billboard turned along the particle's motion on the screen,
// from its positions one step before and after.
bool DrawMotionAlignedParticle(const ParticleDrawTarget& target, const EmitterState& state,
                               const Particle& particle, const ModelEmitterData& definition);
// Kind 6: a quad on the screen from streakOrigin, seen from the emitter's
// placement, to the particle. Unless both ends are on the screen, a streak
// whose screen direction turns more than a quarter turn from its world
// direction is culled.
bool DrawStreakParticle(const ParticleDrawTarget& target, const Vector4& streakOrigin, const Particle& particle,
                        const ModelEmitterData& definition);
