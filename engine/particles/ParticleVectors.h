#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>

// Normalises x, y, z in place (all four components divided by the
// length; zero stays zero, an infinite length gives NaNs) and returns the
// result.
Vector4 NormalizeVector3(Vector4& v);
// x row 0 + y row 1 + z row 2.
Vector4 TransformDirection(const Matrix4& m, const Vector4& v);
// Replaces (x, y, z) by their direction through the matrix.
void RotateComponents(const Matrix4& m, float& x, float& y, float& z);

// m = R(yaw, pitch, roll) x m, angles in 256 units: integer angles through
// the fast sine, real ones through the library sine.
void RotateMatrixByAngles256(Matrix4& m, std::int32_t yaw, std::int32_t pitch, std::int32_t roll);
void RotateMatrixByAngles(Matrix4& m, float yaw, float pitch, float roll);
// The same on the spawning code's scratch matrix.
void RotateScratchMatrixByAngles256(std::int32_t yaw, std::int32_t pitch, std::int32_t roll);
void RotateScratchMatrixByAngles(float yaw, float pitch, float roll);
Matrix4& GetParticleScratchMatrix();
