/*
 * Vector, matrix, quaternion and box math in which each function works from its arguments alone.
 * Vectors are rows multiplied from the left, so a matrix keeps its translation in row 3 and the
 * left factor of a product acts first. Quaternions hold the scalar in w, and angles are in
 * radians. InterpolateMatrices joins several parts: DecomposeMatrix splits a matrix,
 * QuaternionFromRotationMatrix converts its rotation, the slerp blends and
 * RotationMatrixFromQuaternion rebuilds.
 */
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    constexpr float kLargestValidMagnitude = 1e7f;

    Vector4 Add(const Vector4& a, const Vector4& b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }

    Vector4 Subtract(const Vector4& a, const Vector4& b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }

    Vector4 Scale(const Vector4& v, float factor)
    {
        return {v.x * factor, v.y * factor, v.z * factor, v.w * factor};
    }

    float Dot4(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    Vector4 Negate(const Vector4& v)
    {
        return {-v.x, -v.y, -v.z, -v.w};
    }

    Vector4 ComponentMin(const Vector4& a, const Vector4& b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
    }

    Vector4 ComponentMax(const Vector4& a, const Vector4& b)
    {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
    }

    bool IsInvalid(float value)
    {
        constexpr std::uint32_t kExponentBits = 0x7F800000;
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // A NaN compares false with the limit, so the exponent test has to catch it: exponent bits
        // that are all ones mean infinity or NaN. Finite values above 1e7 count as invalid too.
        return std::fabs(value) > kLargestValidMagnitude || (bits & kExponentBits) == kExponentBits;
    }

    // True when the projections of the triangle onto the axis lie wholly
    // beyond the box's projected radius on one side.
    bool AxisSeparates(const Vector4& axis, const Vector4 (&corners)[3], const Vector4& halfExtent)
    {
        const float p0 = Dot3(axis, corners[0]);
        const float p1 = Dot3(axis, corners[1]);
        const float p2 = Dot3(axis, corners[2]);
        // The box is centred on the origin, so it projects to -radius..radius. With half extent 1
        // on x, corners at x = 2, 3 and 4 are separated, since 2 > 1. Mere contact does not
        // separate.
        const float radius = halfExtent.x * std::fabs(axis.x) + halfExtent.y * std::fabs(axis.y) +
                             halfExtent.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
    }

    // True when every corner of the box lies strictly on one side of the plane.
    bool PlaneSeparates(const Vector4& normal, const Vector4& pointOnPlane, const Vector4& halfExtent)
    {
        // Only the corner farthest along the normal and its opposite matter; the others project
        // between them. For normal (0, 1, 0), a point at y = 2 and half extent 1, the farthest
        // gives 1 - 2 = -1, so the box lies wholly below.
        const Vector4 farthest = {normal.x > 0.0f ? halfExtent.x : -halfExtent.x,
                                  normal.y > 0.0f ? halfExtent.y : -halfExtent.y,
                                  normal.z > 0.0f ? halfExtent.z : -halfExtent.z, 0.0f};
        const Vector4 nearest = Negate(farthest);
        const float offset = -Dot3(normal, pointOnPlane);
        return Dot3(normal, nearest) + offset > 0.0f || Dot3(normal, farthest) + offset < 0.0f;
    }
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector4 Cross3(const Vector4& a, const Vector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

Matrix4 IdentityMatrix()
{
    return {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// Rows 0 to 2 give the scale by their lengths and the rotation by their directions; shear is not
// removed. The rotation is overwritten before those rows are read, so it must not be the same
// matrix as m.
bool DecomposeMatrix(const Matrix4& m, Vector4& scale, Matrix4& rotation, Vector4& translation)
{
    constexpr float kNoLength = 1e-4f;
    translation = m.rows[3];
    rotation = IdentityMatrix();
    float lengths[3];
    bool valid = true;
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        const Vector4& row = m.rows[axis];
        lengths[axis] = std::sqrt(Dot3(row, row));
        if (lengths[axis] < kNoLength)
        {
            // A row too short to give a direction keeps its identity row; the loop goes on so that
            // scale is still filled in.
            valid = false;
            continue;
        }
        rotation.rows[axis] = {row.x / lengths[axis], row.y / lengths[axis], row.z / lengths[axis], 0.0f};
    }
    // A negative triple product means a mirrored basis, which no quaternion can express, so one
    // axis is turned round and its scale negated. For the diagonal 2, 3, -4 that is z: the scale
    // becomes (2, 3, -4) and the rotation the identity.
    if (Dot3(Cross3(rotation.rows[0], rotation.rows[1]), rotation.rows[2]) < 0.0f)
    {
        std::size_t longest = 0;
        for (std::size_t axis = 1; axis < 3; ++axis)
            if (lengths[axis] > lengths[longest])
                longest = axis;
        lengths[longest] = -lengths[longest];
        Vector4& row = rotation.rows[longest];
        row = {-row.x, -row.y, -row.z, 0.0f};
    }
    scale = {lengths[0], lengths[1], lengths[2], 0.0f};
    return valid;
}

Vector4 Vector4Sum(const Vector4& a, const Vector4& b)
{
    return Add(a, b);
}

Vector4 Vector4Difference(const Vector4& a, const Vector4& b)
{
    return Subtract(a, b);
}

Vector4 Vector4Scaled(const Vector4& v, float factor)
{
    return Scale(v, factor);
}

// w is divided too, although it does not count towards the length: (3, 0, 4, 10) gives (0.6, 0,
// 0.8, 2). A zero vector comes back as zero.
Vector4 Normalize3(const Vector4& v)
{
    const float lengthSquared = Dot3(v, v);
    // The square overflows from components of about 1.8e19 on. Dividing by infinity would give
    // zeros for finite components; NaN shows the failure.
    if (std::isinf(lengthSquared))
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    const float length = std::sqrt(lengthSquared);
    if (length == 0.0f)
        return {};
    return {v.x / length, v.y / length, v.z / length, v.w / length};
}

std::uint32_t ClipOutcode(const Vector4& clip)
{
    // Points on a boundary count as inside. (3, 0, -2, 1) gives 1 + 32 = 33. With a negative w
    // both bits of an axis can be set, as 0 > -1 and 0 < 1.
    std::uint32_t outcode = 0;
    outcode |= clip.x > clip.w ? 1u : 0u;
    outcode |= clip.x < -clip.w ? 2u : 0u;
    outcode |= clip.y > clip.w ? 4u : 0u;
    outcode |= clip.y < -clip.w ? 8u : 0u;
    outcode |= clip.z > clip.w ? 16u : 0u;
    outcode |= clip.z < -clip.w ? 32u : 0u;
    return outcode;
}

// w decides whether the translation takes part: 1 moves a point, 0 leaves a direction unmoved.
Vector4 TransformRowVector(const Vector4& v, const Matrix4& m)
{
    return Add(Add(Scale(m.rows[0], v.x), Scale(m.rows[1], v.y)), Add(Scale(m.rows[2], v.z), Scale(m.rows[3], v.w)));
}

Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b)
{
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        product.rows[row] = TransformRowVector(a.rows[row], b);
    return product;
}

Matrix4 TransposeMatrix(const Matrix4& m)
{
    const Vector4(&r)[4] = m.rows;
    return {{{r[0].x, r[1].x, r[2].x, r[3].x},
             {r[0].y, r[1].y, r[2].y, r[3].y},
             {r[0].z, r[1].z, r[2].z, r[3].z},
             {r[0].w, r[1].w, r[2].w, r[3].w}}};
}

// Divides the adjugate by the determinant. For the diagonal 2, 2, 2, 1 the determinant is 8 and
// inverse[0] is 2 * 2 * 1 = 4, so the first element is 0.5. The source is copied out first, so
// result may be the same matrix.
Matrix4& MatrixInverse(Matrix4& result, Vector4& determinant, const Matrix4& source)
{
    float m[16];
    for (int row = 0; row < 4; ++row)
    {
        const Vector4& r = source.rows[row];
        m[row * 4] = r.x;
        m[row * 4 + 1] = r.y;
        m[row * 4 + 2] = r.z;
        m[row * 4 + 3] = r.w;
    }
    float inverse[16];
    inverse[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inverse[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inverse[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inverse[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inverse[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inverse[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inverse[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inverse[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inverse[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inverse[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inverse[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inverse[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inverse[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inverse[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inverse[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inverse[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row; the cofactors lie at 0, 4, 8 and 12 because the adjugate is
    // already transposed.
    const float det = m[0] * inverse[0] + m[1] * inverse[4] + m[2] * inverse[8] + m[3] * inverse[12];
    determinant = {det, det, det, det};
    // A determinant of 0 makes this infinite and fills the result with infinities or NaNs; the
    // caller can tell from determinant.
    const float reciprocal = 1.0f / det;
    for (int row = 0; row < 4; ++row)
        result.rows[row] = {inverse[row * 4] * reciprocal, inverse[row * 4 + 1] * reciprocal,
                            inverse[row * 4 + 2] * reciprocal, inverse[row * 4 + 3] * reciprocal};
    return result;
}

Matrix4 MatrixLookTo(const Vector4& eye, const Vector4& direction, const Vector4& up)
{
    const Vector4 z = Normalize3(direction);
    // up must not be parallel to the direction, or the cross product is zero and both x and y
    // vanish.
    const Vector4 x = Normalize3(Cross3(up, z));
    const Vector4 y = Cross3(z, x);
    const Vector4 back = Negate(eye);
    // The axes stand in columns, which inverts the rotation, and the last row brings the eye to
    // the origin. Eye (0, 0, -5) looking along +z with up +y gives the last row (0, 0, 5, 1), and
    // -5 + 5 = 0.
    return {{{x.x, y.x, z.x, 0.0f},
             {x.y, y.y, z.y, 0.0f},
             {x.z, y.z, z.z, 0.0f},
             {Dot3(x, back), Dot3(y, back), Dot3(z, back), 1.0f}}};
}

Matrix4 MatrixPerspectiveFovRH(float halfAngleY, float aspect, float nearZ, float farZ)
{
    const float h = std::cos(halfAngleY) / std::sin(halfAngleY);
    // Depth runs from 0 to 1 and w becomes -z. With near 1 and far 101 this is -1.01: z = -1 gives
    // 1.01 - 1.01 = 0, and z = -101 gives 102.01 - 1.01 = 101, which over w = 101 is 1.
    const float depthScale = farZ / (nearZ - farZ);
    return {{{h / aspect, 0.0f, 0.0f, 0.0f},
             {0.0f, h, 0.0f, 0.0f},
             {0.0f, 0.0f, depthScale, -1.0f},
             {0.0f, 0.0f, nearZ * depthScale, 0.0f}}};
}

Matrix4 MatrixPerspectiveOffCenterRH(float left, float right, float bottom, float top, float nearZ,
                                     float farZ)
{
    const float width = right - left;
    const float height = top - bottom;
    const float depthScale = farZ / (nearZ - farZ);
    // The sides are measured on the near plane, and the third row shifts an off-centre window.
    // With near 1, left -1 and right 3, the point x = 3, z = -1 gives 1.5 - 0.5 = 1, the right
    // edge.
    return {{{2.0f * nearZ / width, 0.0f, 0.0f, 0.0f},
             {0.0f, 2.0f * nearZ / height, 0.0f, 0.0f},
             {(right + left) / width, (top + bottom) / height, depthScale, -1.0f},
             {0.0f, 0.0f, nearZ * depthScale, 0.0f}}};
}

Matrix4 MatrixReflect(const Vector4& unitPlane)
{
    const Vector4 normal = {unitPlane.x, unitPlane.y, unitPlane.z, 0.0f};
    Matrix4 mirror = IdentityMatrix();
    const float factors[4] = {unitPlane.x, unitPlane.y, unitPlane.z, unitPlane.w};
    // Moves a point by twice its distance from the plane, which needs a unit normal. For the plane
    // y = 2, given as (0, 1, 0, -2), row 1 becomes (0, -1, 0, 0) and row 3 (0, 4, 0, 1), so y = 5
    // goes to -1.
    for (int row = 0; row < 4; ++row)
        mirror.rows[row] = Subtract(mirror.rows[row], Scale(normal, 2.0f * factors[row]));
    return mirror;
}

Matrix4 RotationMatrixFromRollPitchYaw(const Vector4& angles)
{
    const float cp = std::cos(angles.x);
    const float sp = std::sin(angles.x);
    const float cy = std::cos(angles.y);
    const float sy = std::sin(angles.y);
    const float cr = std::cos(angles.z);
    const float sr = std::sin(angles.z);
    // Roll about z acts first, then pitch about x, then yaw about y. A yaw of 90 degrees alone
    // makes row 2, the image of +z, (1, 0, 0).
    return {{{cr * cy + sr * sp * sy, sr * cp, sr * sp * cy - cr * sy, 0.0f},
             {cr * sp * sy - sr * cy, cr * cp, sr * sy + cr * sp * cy, 0.0f},
             {cp * sy, -sp, cp * cy, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix4 RotationMatrixFromQuaternion(const Vector4& q)
{
    // Expects a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives zz = 1 and
    // zw = 1, so row 0 is (0, 1, 0) and x turns to y.
    const float xx = 2.0f * q.x * q.x;
    const float yy = 2.0f * q.y * q.y;
    const float zz = 2.0f * q.z * q.z;
    const float xy = 2.0f * q.x * q.y;
    const float xz = 2.0f * q.x * q.z;
    const float yz = 2.0f * q.y * q.z;
    const float xw = 2.0f * q.x * q.w;
    const float yw = 2.0f * q.y * q.w;
    const float zw = 2.0f * q.z * q.w;
    return {{{1.0f - yy - zz, xy + zw, xz - yw, 0.0f},
             {xy - zw, 1.0f - xx - zz, yz + xw, 0.0f},
             {xz + yw, yz - xw, 1.0f - xx - yy, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Vector4 QuaternionFromRotationMatrix(const Matrix4& m)
{
    // The diagonal chooses which component comes from the root, so that for a rotation four is at
    // least 1 and the division stays well clear of zero. A half turn about x has the diagonal 1,
    // -1, -1: the form for w would give 0, the one for x gives 4. The input must not be mirrored.
    const Vector4& r0 = m.rows[0];
    const Vector4& r1 = m.rows[1];
    const Vector4& r2 = m.rows[2];
    // Four times the square of the chosen component, and the sums or
    // differences of opposite elements that give four times its products
    // with the others.
    if (r2.z <= 0.0f)
    {
        if (r1.y - r0.x <= 0.0f)
        {
            const float four = 1.0f + r0.x - r1.y - r2.z;
            const float factor = 0.5f / std::sqrt(four);
            return {four * factor, (r0.y + r1.x) * factor, (r0.z + r2.x) * factor, (r1.z - r2.y) * factor};
        }
        const float four = 1.0f - r0.x + r1.y - r2.z;
        const float factor = 0.5f / std::sqrt(four);
        return {(r0.y + r1.x) * factor, four * factor, (r1.z + r2.y) * factor, (r2.x - r0.z) * factor};
    }
    if (r1.y + r0.x <= 0.0f)
    {
        const float four = 1.0f - r0.x - r1.y + r2.z;
        const float factor = 0.5f / std::sqrt(four);
        return {(r0.z + r2.x) * factor, (r1.z + r2.y) * factor, four * factor, (r0.y - r1.x) * factor};
    }
    const float four = 1.0f + r0.x + r1.y + r2.z;
    const float factor = 0.5f / std::sqrt(four);
    return {(r1.z - r2.y) * factor, (r2.x - r0.z) * factor, (r0.y - r1.x) * factor, four * factor};
}

QuaternionArc MeasureQuaternionArc(const Vector4& q0, const Vector4& q1)
{
    constexpr float kLinearAbove = 0.99999f;
    float cosine = Dot4(q0, q1);
    QuaternionArc arc;
    // q and -q are the same rotation, so a negative cosine is flipped to take the shorter way:
    // -0.5 becomes 0.5, an arc of 60 degrees instead of 120.
    arc.sign = cosine < 0.0f ? -1.0f : 1.0f;
    cosine *= arc.sign;
    // Closer to parallel than this the sine is too small a divisor, so sine and angle are not
    // computed; QuaternionSlerpAlong blends linearly when the sine is 0.
    if (cosine < kLinearAbove)
    {
        // The sine of the angle is the root already taken.
        arc.sine = std::sqrt(1.0f - cosine * cosine);
        arc.angle = std::atan2(arc.sine, cosine);
    }
    return arc;
}

Vector4 QuaternionSlerpAlong(const Vector4& q0, const Vector4& q1, const QuaternionArc& arc, float t)
{
    // The arc must come from the same q0 and q1, and can then serve many values of t. At 60
    // degrees and t = 0.5 both weights are 0.5 / 0.866 = 0.577.
    float weight0 = 1.0f - t;
    float weight1 = t;
    if (arc.sine != 0.0f)
    {
        weight0 = std::sin((1.0f - t) * arc.angle) / arc.sine;
        weight1 = std::sin(t * arc.angle) / arc.sine;
    }
    return Add(Scale(q0, weight0), Scale(q1, weight1 * arc.sign));
}

Vector4 QuaternionSlerp(const Vector4& q0, const Vector4& q1, float t)
{
    return QuaternionSlerpAlong(q0, q1, MeasureQuaternionArc(q0, q1), t);
}

bool DecomposeMatrixToQuaternion(const Matrix4& m, Vector4& scale, Vector4& rotation, Vector4& translation)
{
    Matrix4 rotationMatrix;
    const bool decomposed = DecomposeMatrix(m, scale, rotationMatrix, translation);
    // On failure the rotation is the zero quaternion, while scale and translation keep what
    // DecomposeMatrix stored.
    rotation = decomposed ? QuaternionFromRotationMatrix(rotationMatrix) : Vector4{};
    return decomposed;
}

Matrix4 InterpolateMatrices(const Matrix4& from, const Matrix4& to, float t)
{
    Vector4 scale0, rotation0, translation0;
    Vector4 scale1, rotation1, translation1;
    DecomposeMatrixToQuaternion(from, scale0, rotation0, translation0);
    DecomposeMatrixToQuaternion(to, scale1, rotation1, translation1);
    const Vector4 scale = Add(scale0, Scale(Subtract(scale1, scale0), t));
    Matrix4 result = RotationMatrixFromQuaternion(QuaternionSlerp(rotation0, rotation1, t));
    for (Vector4& row : result.rows)
        row = {row.x * scale.x, row.y * scale.y, row.z * scale.z, row.w};
    // Set after the loop, which scales row 3 as well and would otherwise scale the translation.
    result.rows[3] = Add(translation0, Scale(Subtract(translation1, translation0), t));
    return result;
}

Vector4 EulerAnglesFromQuaternion(const Vector4& q)
{
    constexpr float kNorthPole = 0.499f;
    constexpr double kSouthPole = -0.499;
    constexpr double kHalfPi = 1.5707963267948966;
    const double x = q.x;
    const double y = q.y;
    const double z = q.z;
    const double w = q.w;
    // Half the sine of the second angle. Beyond 0.499 that angle is within about 4 degrees of a
    // right angle, where the other two turn about the same axis, so one of them is set to 0 and
    // the other carries the turn.
    const float t = q.x * q.y + q.z * q.w;
    if (t > kNorthPole)
        return {static_cast<float>(2.0 * std::atan2(x, w)), static_cast<float>(kHalfPi), 0.0f, 0.0f};
    if (static_cast<double>(t) < kSouthPole)
        return {static_cast<float>(-2.0 * std::atan2(x, w)), static_cast<float>(-kHalfPi), 0.0f, 0.0f};
    // The results are the turns about y, z and x in that order, unlike the x, y, z order that
    // RotationMatrixFromRollPitchYaw takes.
    return {static_cast<float>(std::atan2(2.0 * y * w - 2.0 * x * z, 1.0 - 2.0 * y * y - 2.0 * z * z)),
            static_cast<float>(std::asin(2.0 * static_cast<double>(t))),
            static_cast<float>(std::atan2(2.0 * x * w - 2.0 * y * z, 1.0 - 2.0 * x * x - 2.0 * z * z)), 0.0f};
}

void TransformAabb(const Matrix4& m, Vector4& boxMin, Vector4& boxMax)
{
    const Vector4 low = boxMin;
    const Vector4 high = boxMax;
    Vector4 newMin;
    Vector4 newMax;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The bits of corner pick low or high for each axis: 5, binary 101, takes high x, low y
        // and high z.
        const Vector4 point = {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                               (corner & 4) ? high.z : low.z, 1.0f};
        const Vector4 moved = TransformRowVector(point, m);
        // The first corner seeds the bounds; starting from the zero default would pull the origin
        // into the box.
        newMin = corner == 0 ? moved : ComponentMin(newMin, moved);
        newMax = corner == 0 ? moved : ComponentMax(newMax, moved);
    }
    boxMin = newMin;
    boxMax = newMax;
}

void BuildOrientationMatrix(const Vector4& up, const Vector4& forward, const Vector4& position,
                            Matrix4& out)
{
    const Vector4 unitUp = Normalize3(up);
    const Vector4 unitForward = Normalize3(forward);
    // Up and forward are normalised but not made perpendicular; they need to come in that way,
    // with w = 0, for the result to be a plain rotation and translation.
    Vector4 side = Normalize3(Cross3(unitUp, unitForward));
    side.w = 0.0f;
    out = {{side, unitUp, unitForward, {position.x, position.y, position.z, 1.0f}}};
}

void BuildLookToRotation(const Vector4& direction, const Vector4& up, Matrix4& out)
{
    // The reversed direction becomes the z axis, so this looks along -z, unlike MatrixLookTo.
    // Direction (0, 0, -1) with up +y gives the identity.
    const Vector4 n = Normalize3(Negate(direction));
    const Vector4 r = Normalize3(Cross3(Normalize3(up), n));
    const Vector4 u = Cross3(n, r);
    out = {{{r.x, u.x, n.x, 0.0f}, {r.y, u.y, n.y, 0.0f}, {r.z, u.z, n.z, 0.0f}, {r.w, 0.0f, n.w, 1.0f}}};
}

void ComposeBoneMatrices(const Matrix4& parent, const Matrix4& local, const Matrix4& bind,
                         const Matrix4& offset, const Vector4& scale, Matrix4& withOffset,
                         Matrix4& plain)
{
    Matrix4 scaledLocal = local;
    Vector4& translation = scaledLocal.rows[3];
    // Scales only the translation of local, not its axes: (1, 2, 3, 1) by (2, 2, 2, 1) gives (2,
    // 4, 6, 1). A scale.w of 1 keeps the row's w.
    translation = {translation.x * scale.x, translation.y * scale.y, translation.z * scale.z,
                   translation.w * scale.w};
    // Acts in the order bind, local, parent, with offset ahead of them in the second product. Both
    // are finished before an output is written, so an output may also be an input.
    const Matrix4 bound = MultiplyMatrices(MultiplyMatrices(bind, scaledLocal), parent);
    const Matrix4 offsetBound = MultiplyMatrices(offset, bound);
    plain = bound;
    withOffset = offsetBound;
}

bool AnyFloatInvalid(const float* values, std::size_t count)
{
    return std::any_of(values, values + count, IsInvalid);
}

bool AnyFloatInvalid2(const float* values)
{
    return AnyFloatInvalid(values, 2);
}

bool AnyFloatInvalid3(const float* values)
{
    return AnyFloatInvalid(values, 3);
}

bool AnyFloatInvalid4(const float* values)
{
    return AnyFloatInvalid(values, 4);
}

bool AnyFloatInvalid16(const float* values)
{
    return AnyFloatInvalid(values, 16);
}

bool TriangleIntersectsAabb(const Vector4& boxMin, const Vector4& boxMax, const Vector4& corner0,
                            const Vector4& corner1, const Vector4& corner2)
{
    // Separating axis test: the shapes miss each other exactly when one of 13 axes parts them,
    // here 3 box axes, 9 edge crosses and the triangle's normal. Moving the box to the origin lets
    // AxisSeparates work with a single radius.
    const Vector4 centre = Scale(Add(boxMin, boxMax), 0.5f);
    const Vector4 halfExtent = Scale(Subtract(boxMax, boxMin), 0.5f);
    const Vector4 corners[3] = {Subtract(corner0, centre), Subtract(corner1, centre),
                                Subtract(corner2, centre)};
    const Vector4 edges[3] = {Subtract(corners[1], corners[0]), Subtract(corners[2], corners[1]),
                              Subtract(corners[0], corners[2])};
    const Vector4 boxAxes[3] = {{1.0f, 0.0f, 0.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 1.0f, 0.0f}};

    for (const Vector4& axis : boxAxes)
    {
        if (AxisSeparates(axis, corners, halfExtent))
            return false;
    }
    for (const Vector4& boxAxis : boxAxes)
    {
        for (const Vector4& edge : edges)
        {
            // An edge parallel to the box axis gives a zero axis, which projects to 0 against a
            // radius of 0 and does not separate, so it needs no special case.
            if (AxisSeparates(Cross3(boxAxis, edge), corners, halfExtent))
                return false;
        }
    }
    return !PlaneSeparates(Cross3(edges[0], edges[1]), corners[0], halfExtent);
}

Matrix4 RotationAxisMatrix(float angle, float x, float y, float z)
{
    constexpr float kSmallest = 1e-4f;
    const float length = std::sqrt(x * x + y * y + z * z);
    // An angle below 1e-4 radians is treated as no turn, and an axis that short as having no
    // direction.
    if (std::fabs(angle) < kSmallest || length < kSmallest)
        return IdentityMatrix();
    return MatrixFromAxisAngle({x / length, y / length, z / length, 0.0f}, angle);
}

Matrix4 MatrixFromAxisAngle(const Vector4& axis, float angle)
{
    // Rodrigues' formula, which needs a unit axis; the length is not checked here. A quarter turn
    // about z gives row 0 as (0, 1, 0), the same sense as RotationMatrixFromQuaternion.
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    Matrix4 m = IdentityMatrix();
    m.rows[0] = {x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0.0f};
    m.rows[1] = {x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0.0f};
    m.rows[2] = {x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0.0f};
    return m;
}

namespace
{
float FastArcCosLane(float x)
{
    // The polynomials use only the magnitude and are then multiplied by the signed x, so -x gives
    // pi minus the result for x. x = 0 gives 1.5707964 and x = 1 about 0.
    const float b = std::fabs(x);
    const float c = x * x * b;
    const float a = ((-0.058063675f * b + 0.61657274f) * b - 1.3692656f) * c +
                    ((-0.41861972f * b + 4.296965f) * b - 4.481793f);
    const float linear = c * ((0.22480115f * b - 1.1894282f) * b + 1.4181067f) +
                         ((2.1733725f * b - 6.5378485f) * b + 5.4817924f);
    // The 1.0000001 keeps the root above 0 at b = 1, where the numerator is 0 too and 0 / 0 would
    // give NaN. Inputs must stay within -1 to 1.
    return 1.5707964f - (a * (x - b * x) / std::sqrt(1.0000001f - b) + linear * x);
}
} // namespace

Vector4 FastArcCos(const Vector4& cosines)
{
    return {FastArcCosLane(cosines.x), FastArcCosLane(cosines.y), FastArcCosLane(cosines.z),
            FastArcCosLane(cosines.w)};
}
