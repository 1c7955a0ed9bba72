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
        return std::fabs(value) > kLargestValidMagnitude || (bits & kExponentBits) == kExponentBits;
    }

    // True when the projections of the triangle onto the axis lie wholly
    // beyond the box's projected radius on one side.
    bool AxisSeparates(const Vector4& axis, const Vector4 (&corners)[3], const Vector4& halfExtent)
    {
        const float p0 = Dot3(axis, corners[0]);
        const float p1 = Dot3(axis, corners[1]);
        const float p2 = Dot3(axis, corners[2]);
        const float radius = halfExtent.x * std::fabs(axis.x) + halfExtent.y * std::fabs(axis.y) +
                             halfExtent.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
    }

    // True when every corner of the box lies strictly on one side of the plane.
    bool PlaneSeparates(const Vector4& normal, const Vector4& pointOnPlane, const Vector4& halfExtent)
    {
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
            valid = false;
            continue;
        }
        rotation.rows[axis] = {row.x / lengths[axis], row.y / lengths[axis], row.z / lengths[axis], 0.0f};
    }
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

Vector4 Normalize3(const Vector4& v)
{
    const float lengthSquared = Dot3(v, v);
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

void TransformAabb(const Matrix4& m, Vector4& boxMin, Vector4& boxMax)
{
    const Vector4 low = boxMin;
    const Vector4 high = boxMax;
    Vector4 newMin;
    Vector4 newMax;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector4 point = {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                               (corner & 4) ? high.z : low.z, 1.0f};
        const Vector4 moved = TransformRowVector(point, m);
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
    Vector4 side = Normalize3(Cross3(unitUp, unitForward));
    side.w = 0.0f;
    out = {{side, unitUp, unitForward, {position.x, position.y, position.z, 1.0f}}};
}

void BuildLookToRotation(const Vector4& direction, const Vector4& up, Matrix4& out)
{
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
    translation = {translation.x * scale.x, translation.y * scale.y, translation.z * scale.z,
                   translation.w * scale.w};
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
            if (AxisSeparates(Cross3(boxAxis, edge), corners, halfExtent))
                return false;
        }
    }
    return !PlaneSeparates(Cross3(edges[0], edges[1]), corners[0], halfExtent);
}
