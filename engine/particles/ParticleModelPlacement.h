#pragma once

class ModelEmitterData;
class ParticleEffectRuntime;
struct EmitterState;
struct Particle;

// Writes the local matrix and animation time of the model a model particle
// shows, ahead of the model pass; false when the particle is invisible or
// has no loaded model, and the model then keeps its matrix. Blocks while
// the model or its animation is still loading.
bool PlaceModelParticle(const ParticleEffectRuntime& runtime, const EmitterState& state, const Particle& particle,
                        const ModelEmitterData& definition);
