#pragma once

#include "core/Vector4.h"

class ModelEmitterData;
class ParticleEffectRuntime;

// The box a playing effect covers: for a screen-streak effect the box of
// its position and offset; with measured particles, the box of sampled
// particles (measured then true). False when no box was produced.
bool GetEffectBounds(const ParticleEffectRuntime& runtime, const Vector4& position, Vector4& boxMin,
                     Vector4& boxMax, bool& measured);

// Puts the current particle matrix's translation on the ground for lifted
// definitions placed in world space; heightOffset shifts the y at which
// the ground is read.
void SnapToGround(const ParticleEffectRuntime* runtime, const ModelEmitterData& definition, float heightOffset);
