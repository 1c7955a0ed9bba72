#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

// Ray and overlap tests against the collision solids. A ray is an origin O,
// a unit direction D and a maximum length; a distance t means the point
// O + t D. Dot products take x, y, z only.

struct LineHits
{
    int count = 0;
    Vector4 points[2];
    float distances[2] = {};
};

// From inside the sphere: a hit at the origin, distance 0. A sphere behind
// the origin is missed.
bool RaySphere(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& centre, float radius,
               Vector4& hitPoint, float& distance);
// Where the whole line meets the points within radius of the segment from
// base to base + lengthScale x axis, in the order found; distances behind
// the origin are negative.
LineHits LineCapsule(const Vector4& origin, const Vector4& direction, const Vector4& base, const Vector4& axis,
                     float radius, float lengthScale);
// The nearest hit ahead of the origin within maxLength; from inside, a hit
// at the origin with distance 0.
bool RayCapsule(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& base,
                const Vector4& axis, float radius, float lengthScale, Vector4& hitPoint, float& distance);
// Where the line meets the one-sided cone of points at halfAngle to the unit
// axis from the apex.
LineHits RayCone(const Vector4& origin, const Vector4& direction, const Vector4& apex, const Vector4& axis,
                 float halfAngle);
// The solid whose radius runs from baseRadius at base to endRadius at
// base + height x axis (unit axis), closed by spheres of those radii; a
// capsule when the radii differ by less than 0.01.
bool RayMirkoid(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& base,
                const Vector4& axis, float baseRadius, float endRadius, float height, Vector4& hitPoint,
                float& distance);
// The box of the half extents in the space that worldToBox takes the ray
// into; from inside, a hit at the origin with distance 0. The maximum
// length is left to the caller.
bool RayBox(const Vector4& origin, const Vector4& direction, const Matrix4& worldToBox, const Vector4& halfExtents,
            Vector4& hitPoint, float& distance);
// Whether the segment from start along the unit direction for length passes
// the centre nearer than radius (less 0.0002).
bool SegmentReachesSphere(const Vector4& centre, const Vector4& start, const Vector4& direction, float radius,
                          float length);
bool PointWithinDistance(const Vector4& a, const Vector4& b, float distance);
