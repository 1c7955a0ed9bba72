#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>

// "Normalise" below divides all four components by the length of x, y, z;
// a zero length gives the zero vector, an infinite squared length quiet NaNs.
// Outputs may alias inputs.

// Component-wise over all four components.
Vector4 Vector4Sum(const Vector4& a, const Vector4& b);
Vector4 Vector4Difference(const Vector4& a, const Vector4& b);
Vector4 Vector4Scaled(const Vector4& v, float factor);
// The dot and cross products of x, y, z; the cross product has w 0.
float Dot3(const Vector4& a, const Vector4& b);
Vector4 Cross3(const Vector4& a, const Vector4& b);
Matrix4 IdentityMatrix();
// Normalises v (see above).
Vector4 Normalize3(const Vector4& v);
// The row vector v times m: v.x row 0 + v.y row 1 + v.z row 2 + v.w row 3.
Vector4 TransformRowVector(const Vector4& v, const Matrix4& m);
// The clip planes a clip-space point lies beyond: 1 and 2 for x above w
// and below -w, 4 and 8 for y, 16 and 32 for z.
std::uint32_t ClipOutcode(const Vector4& clip);
// The product a x b: a applies first.
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
// Splits an affine matrix into scale x rotation x translation: the scales
// are the lengths of rows 0-2 and the rotation rows those rows divided by
// them. A mirroring matrix (negative determinant) gets the sign on its
// longest axis. False when an axis has no length; the outputs then hold a
// unit row for that axis.
bool DecomposeMatrix(const Matrix4& m, Vector4& scale, Matrix4& rotation, Vector4& translation);

// The rows made columns.
Matrix4 TransposeMatrix(const Matrix4& m);
// The general inverse: the cofactors divided by the determinant, which is
// written to all four components of determinant. A singular matrix is not
// detected; its inverse then holds non-finite values. Returns result.
Matrix4& MatrixInverse(Matrix4& result, Vector4& determinant, const Matrix4& source);
// The left-handed view matrix of an eye looking along direction: with
// z = normalise(direction), x = normalise(up x z) and y = z x x, the columns
// 0 to 2 hold x, y, z and row 3 is (-eye.x, -eye.y, -eye.z) . (x, y, z), 1.
Matrix4 MatrixLookTo(const Vector4& eye, const Vector4& direction, const Vector4& up);
// Right-handed perspective projections (the view looks along -z) mapping
// depth to 0 at nearZ and 1 at farZ. The field-of-view form takes the
// vertical half-angle in radians: rows (h / aspect, 0, 0, 0), (0, h, 0, 0),
// (0, 0, f / (n - f), -1), (0, 0, n f / (n - f), 0) with h = cot(halfAngleY).
Matrix4 MatrixPerspectiveFovRH(float halfAngleY, float aspect, float nearZ, float farZ);
// The off-centre form with the view volume's edges on the near plane; with a
// centred volume it equals the field-of-view form.
Matrix4 MatrixPerspectiveOffCenterRH(float left, float right, float bottom, float top, float nearZ,
                                     float farZ);
// The mirror in the plane a x + b y + c z + d = 0 given as (a, b, c, d) with
// a unit normal: rows i < 3 are the unit row i minus 2 n_i (a, b, c, 0), row 3
// is (0, 0, 0, 1) minus 2 d (a, b, c, 0).
Matrix4 MatrixReflect(const Vector4& unitPlane);
// The rotation by the angles pitch (x), yaw (y) and roll (z) in radians:
// roll about z first, then pitch about x, then yaw about y.
Matrix4 RotationMatrixFromRollPitchYaw(const Vector4& angles);
// The rotation by angle radians about the axis (x, y, z), which need not be
// of unit length; the identity for an angle or an axis shorter than 1e-4.
Matrix4 RotationAxisMatrix(float angle, float x, float y, float z);
// The rotation by angle radians about axis taken as it stands (meant to be
// of unit length): with c = cos, s = sin and t = 1 - c the rows are
// (c + t x x, t x y + s z, t x z - s y, 0), (t x y - s z, c + t y y, t y z + s x, 0),
// (t x z + s y, t y z - s x, c + t z z, 0) and (0, 0, 0, 1). A zero axis
// gives c times the identity in rows 0-2.
Matrix4 MatrixFromAxisAngle(const Vector4& axis, float angle);

// Quaternions are (x, y, z, w) and turn row vectors the way the matrices
// below do; the rotation matrix of a unit quaternion has the rows
// (1 - 2yy - 2zz, 2xy + 2zw, 2xz - 2yw), (2xy - 2zw, 1 - 2xx - 2zz, 2yz + 2xw)
// and (2xz + 2yw, 2yz - 2xw, 1 - 2xx - 2yy); a quaternion of any length is
// used as it stands.
Matrix4 RotationMatrixFromQuaternion(const Vector4& q);
// The unit quaternion of the rotation in rows 0-2 of m, taken from its
// largest component, which comes out positive.
Vector4 QuaternionFromRotationMatrix(const Matrix4& m);
// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter
// arc, linear when the two are within an angle whose cosine is 0.99999;
// the result is not normalised.
Vector4 QuaternionSlerp(const Vector4& q0, const Vector4& q1, float t);
// The part of QuaternionSlerp that depends only on the two quaternions, so
// that a pair interpolated many times pays for its angle once.
struct QuaternionArc
{
    // -1 when q1 is flipped to take the shorter arc.
    float sign = 1.0f;
    float angle = 0.0f;
    // 0 on the linear path.
    float sine = 0.0f;
};
QuaternionArc MeasureQuaternionArc(const Vector4& q0, const Vector4& q1);
// QuaternionSlerp with the pair's arc measured before: the same bits.
Vector4 QuaternionSlerpAlong(const Vector4& q0, const Vector4& q1, const QuaternionArc& arc, float t);
// DecomposeMatrix with the rotation as a quaternion; when it fails the
// quaternion is zero.
bool DecomposeMatrixToQuaternion(const Matrix4& m, Vector4& scale, Vector4& rotation, Vector4& translation);
// Decomposes both matrices, interpolates scale and translation linearly and
// the rotation by QuaternionSlerp, and rebuilds R x diag(scale) with the
// translation (all four components) as row 3.
Matrix4 InterpolateMatrices(const Matrix4& from, const Matrix4& to, float t);
// Heading (about y), attitude (about z) and bank (about x) of a quaternion
// in radians, w 0. Near the poles (xy + zw beyond +-0.499) the bank is 0 and
// the heading takes the whole remaining turn.
Vector4 EulerAnglesFromQuaternion(const Vector4& q);

// Transforms the eight corners of the box as points (w = 1) and replaces it
// by their bounds, all four components included.
void TransformAabb(const Matrix4& m, Vector4& boxMin, Vector4& boxMax);

// Rows: normalise(normalise(up) x normalise(forward)) with w 0, the
// normalised up, the normalised forward, and (position, 1). Orthonormal only
// when up and forward are perpendicular.
void BuildOrientationMatrix(const Vector4& up, const Vector4& forward, const Vector4& position,
                            Matrix4& out);

// With n = normalise(-direction) and r = normalise(normalise(up) x n): the
// columns 0 to 2 hold r, n x r and n; row 3 is (r.w, 0, n.w, 1).
void BuildLookToRotation(const Vector4& direction, const Vector4& up, Matrix4& out);

// B' = bind x local', where local' has its row 3 scaled component-wise by
// scale; withOffset = offset x B' x parent and plain = B' x parent.
void ComposeBoneMatrices(const Matrix4& parent, const Matrix4& local, const Matrix4& bind,
                         const Matrix4& offset, const Vector4& scale, Matrix4& withOffset,
                         Matrix4& plain);

// The arc-cosine of each lane by a polynomial fit, for inputs in [-1, 1]
// (callers clamp): about pi/2 at 0, 0 at 1 and pi at -1.
Vector4 FastArcCos(const Vector4& cosines);

// True when a value is NaN, infinite or of magnitude above 1e7: such data
// is not trusted. Stops at the first invalid value.
bool AnyFloatInvalid(const float* values, std::size_t count);
bool AnyFloatInvalid2(const float* values);
bool AnyFloatInvalid3(const float* values);
bool AnyFloatInvalid4(const float* values);
bool AnyFloatInvalid16(const float* values);

// Separating-axis test; touching counts as overlapping.
bool TriangleIntersectsAabb(const Vector4& boxMin, const Vector4& boxMax, const Vector4& corner0,
                            const Vector4& corner1, const Vector4& corner2);
