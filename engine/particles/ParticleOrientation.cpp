/*
 * Writes rotations into the current particle matrix, which the matrix stack owns, so a caller
 * pushes first if the old one is still needed. The setters replace the turn, while the camera and
 * pre-multiply calls combine with what is already there and so depend on call order.
 */
#include "particles/ParticleOrientation.h"

#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleState.h"
#include "particles/ParticleVectors.h"

#include "core/VectorMath.h"

void ResetParticleRotation()
{
    Matrix4& current = GetParticleMatrix();
    current.rows[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    current.rows[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    current.rows[2] = {0.0f, 0.0f, 1.0f, 0.0f};
}

void SetParticleYaw256(std::int32_t yaw)
{
    BuildRotation256(GetParticleMatrix(), yaw, 0, 0);
}

void SetParticleYaw(float yaw)
{
    BuildRotation(GetParticleMatrix(), yaw, 0.0f, 0.0f);
}

void SetParticleRotation256(std::int32_t yaw, std::int32_t pitch, std::int32_t roll)
{
    BuildRotation256(GetParticleMatrix(), yaw, pitch, roll);
}

void SetParticleRotation(float yaw, float pitch, float roll)
{
    BuildRotation(GetParticleMatrix(), yaw, pitch, roll);
}

void SetParticleRotationFacing(bool faceYaw, bool facePitch, float yaw, float pitch, float roll, float yawOffset,
                               float pitchOffset)
{
    const ParticleState& state = GetParticleState();
    // Half a turn, 128 units, points the particle back at the camera: a camera yaw of 32 with no
    // offset gives 160. The sum is not wrapped.
    const float yawUsed = faceYaw ? state.cameraYaw + yawOffset + 128.0f : yaw;
    const float pitchUsed = facePitch ? -(state.cameraPitch + pitchOffset) : pitch;
    SetParticleRotation(yawUsed, pitchUsed, roll);
}

void ApplyParticleCameraRotation()
{
    Matrix4& current = GetParticleMatrix();
    // As the first operand, the camera's turn applies before the one already in the matrix.
    current = MultiplyMatrices(GetParticleState().cameraOrientation, current);
}

void PreMultiplyParticleYaw(float yaw)
{
    RotateMatrixByAngles(GetParticleMatrix(), yaw, 0.0f, 0.0f);
}

void PreMultiplyParticleYawPitch(float yaw, float pitch)
{
    RotateMatrixByAngles(GetParticleMatrix(), yaw, pitch, 0.0f);
}
