#pragma once

#include <cstdint>

// Rotations written into the current particle matrix, angles in 256 units
// a turn. Only rows 0-2 change; the translation row stays.

// Rows 0-2 become the identity rows.
void ResetParticleRotation();
// Rows 0-2 become the turn about Z, their fourth components unchanged.
void SetParticleYaw256(std::int32_t yaw);
void SetParticleYaw(float yaw);
void SetParticleRotation256(std::int32_t yaw, std::int32_t pitch, std::int32_t roll);
void SetParticleRotation(float yaw, float pitch, float roll);
// Faces the camera in yaw (camera yaw + yawOffset + half a turn) and in
// pitch (-(camera pitch + pitchOffset)) where asked; the offsets undo the
// turn of a parent composed afterwards.
void SetParticleRotationFacing(bool faceYaw, bool facePitch, float yaw, float pitch, float roll, float yawOffset,
                               float pitchOffset);
// current = camera orientation x current: after ResetParticleRotation, a
// quad in the local YZ plane faces the camera and the position is kept.
void ApplyParticleCameraRotation();
// current = turn x current.
void PreMultiplyParticleYaw(float yaw);
void PreMultiplyParticleYawPitch(float yaw, float pitch);
