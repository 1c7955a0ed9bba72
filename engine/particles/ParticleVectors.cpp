/*
 * Applies the core vector and matrix routines to directions and to angles in 256 units; the
 * scratch variants run the general ones on a matrix in the shared particle state, where turns add
 * up over successive calls.
 */
#include "particles/ParticleVectors.h"

#include "particles/ParticleRotation.h"
#include "particles/ParticleState.h"

#include "core/VectorMath.h"

Vector4 NormalizeVector3(Vector4& v)
{
    v = Normalize3(v);
    return v;
}

Vector4 TransformDirection(const Matrix4& m, const Vector4& v)
{
    // A w of 0 drops the translation row, whatever w the caller passed.
    return TransformRowVector({v.x, v.y, v.z, 0.0f}, m);
}

void RotateComponents(const Matrix4& m, float& x, float& y, float& z)
{
    const Vector4 turned = TransformDirection(m, {x, y, z, 0.0f});
    x = turned.x;
    y = turned.y;
    z = turned.z;
}

void RotateMatrixByAngles256(Matrix4& m, std::int32_t yaw, std::int32_t pitch, std::int32_t roll)
{
    Matrix4 rotation = IdentityMatrix();
    BuildRotation256(rotation, yaw, pitch, roll);
    // With row vectors the left factor acts first, so the new turn comes before what m already
    // does.
    m = MultiplyMatrices(rotation, m);
}

void RotateMatrixByAngles(Matrix4& m, float yaw, float pitch, float roll)
{
    Matrix4 rotation = IdentityMatrix();
    BuildRotation(rotation, yaw, pitch, roll);
    m = MultiplyMatrices(rotation, m);
}

void RotateScratchMatrixByAngles256(std::int32_t yaw, std::int32_t pitch, std::int32_t roll)
{
    RotateMatrixByAngles256(GetParticleScratchMatrix(), yaw, pitch, roll);
}

void RotateScratchMatrixByAngles(float yaw, float pitch, float roll)
{
    RotateMatrixByAngles(GetParticleScratchMatrix(), yaw, pitch, roll);
}

Matrix4& GetParticleScratchMatrix()
{
    return GetParticleState().scratch;
}
