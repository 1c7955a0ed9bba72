#pragma once

#include "core/Vector4.h"

class ParticleEmitterData;

// The ground under every point, and the lift of lifted placements.
constexpr float kParticleGroundHeight = 0.1f;

// The ground height under (x, y) that ground snapping reads: the same
// everywhere.
float ParticleGroundHeight(float x, float y);
// The same under a point, whatever its height.
float ParticleGroundHeight(const Vector4& point);
// The same with the ground's up-facing unit normal.
float ParticleGroundHeight(float x, float y, Vector4& normal);

// World z of an emitter started at localZ with a position offset of
// offsetZ, by its ground switches; on the ground localZ becomes the ground.
float StartedEmitterZ(const ParticleEmitterData& emitter, float& localZ, float offsetZ);
