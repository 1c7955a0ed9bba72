#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>

// The renderer's viewport in pixels.
struct ParticleViewport
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Before each group of effects is drawn. yaw and pitch in radians are
// kept in 256 units; orientation turns a particle's local YZ plane to face
// the camera; forward is the camera's forward axis in world space. The
// viewport is not used here.
void SetParticleCamera(const ParticleViewport& viewport, float yaw, float pitch, const Matrix4& orientation,
                       float cameraX, float cameraY, float cameraZ, const Vector4& forward);
// Right before points are projected, since the projection includes the
// current particle matrix: projection = current x viewProjection, and the
// mapping of clip space to the viewport's pixels.
void PrepareParticleProjection(const Matrix4& viewProjection, const ParticleViewport& viewport);
// A point of the current particle space to pixels: x right, y down, z the
// projected depth.
void ProjectToScreen(Vector4& v);

// The sun's yaw and pitch bytes that sun-oriented emitters turn by.
void SetParticleSunAngles(float yaw, float pitch);
