/*
 * Computes where lines and rays meet spheres, capsules, tapered capsules, cones and boxes, with
 * two plain distance checks at the end. LineCapsule and RayCone treat the ray as an endless line
 * and return up to two hits, whose distances may be negative and come in no fixed order. The ray
 * tests that return bool pick the nearest hit ahead, report the origin at distance 0 when it lies
 * inside the solid, and write their outputs only on a hit. RayMirkoid is built from the capsule,
 * cone and sphere tests. Distances are multiples of direction, so they are lengths only when
 * direction has unit length.
 */
#include "game/world/ShapeTests.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    float ShapeLength3(const Vector4& v) { return std::sqrt(Dot3(v, v)); }

    Vector4 ShapeRayPoint(const Vector4& origin, const Vector4& direction, float t)
    {
        return Vector4Sum(origin, Vector4Scaled(direction, t));
    }

    void AddLineHit(LineHits& hits, const Vector4& origin, const Vector4& direction, float t)
    {
        // Hits past the second are dropped. A line through the seam between cylinder and cap can
        // pass both range checks, since each includes the border, and so offer more than two.
        if (hits.count == 2)
            return;
        hits.points[hits.count] = ShapeRayPoint(origin, direction, t);
        hits.distances[hits.count] = t;
        ++hits.count;
    }

    // The roots of |origin + t direction - centre|² = radius², nearer first.
    int LineSphereRoots(const Vector4& origin, const Vector4& direction, const Vector4& centre, float radius,
                        float (&roots)[2])
    {
        const Vector4 offset = Vector4Difference(origin, centre);
        const float a = Dot3(direction, direction);
        // Too short a direction would leave a divisor near 0 below.
        if (a < 1e-12f)
            return 0;
        const float b = 2.0f * Dot3(direction, offset);
        const float c = Dot3(offset, offset) - radius * radius;
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return 0;
        const float root = std::sqrt(discriminant);
        // From z -5 towards a sphere of radius 2 at the origin, with direction (0, 0, 1), a is 1,
        // b is -10 and c is 21, which gives the roots 3 and 7.
        roots[0] = (-b - root) / (2.0f * a);
        roots[1] = (-b + root) / (2.0f * a);
        return discriminant == 0.0f ? 1 : 2;
    }

    // Whether the point lies within the solid whose radius runs linearly
    // along the segment; a ray from there hits at its origin.
    bool PointInTaperedSegment(const Vector4& point, const Vector4& base, const Vector4& unitAxis, float length,
                               float baseRadius, float endRadius)
    {
        // Clamping to the segment rounds off both ends, and a negative length counts as 0. The
        // axis must have unit length for t to be a distance along it.
        const float t = std::clamp(Dot3(Vector4Difference(point, base), unitAxis), 0.0f, std::max(length, 0.0f));
        const Vector4 nearest = Vector4Sum(base, Vector4Scaled(unitAxis, t));
        const float f = length > 0.0f ? t / length : 0.0f;
        // Base radius 1, end radius 3 and length 4 give 1.5 at t = 1.
        const float radius = baseRadius + (endRadius - baseRadius) * f;
        const Vector4 offset = Vector4Difference(point, nearest);
        return Dot3(offset, offset) <= radius * radius;
    }

    void ShapeHitAtOrigin(const Vector4& origin, Vector4& hitPoint, float& distance)
    {
        hitPoint = origin;
        distance = 0.0f;
    }
}

bool RaySphere(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& centre, float radius,
               Vector4& hitPoint, float& distance)
{
    const Vector4 toCentre = Vector4Difference(centre, origin);
    const float radiusSquared = radius * radius;
    if (Dot3(toCentre, toCentre) <= radiusSquared)
    {
        ShapeHitAtOrigin(origin, hitPoint, distance);
        return true;
    }
    // With a unit direction, l is the distance to the point of the ray nearest the centre. The
    // origin is outside by now, so l <= 0 means the sphere lies behind; past maxLength + radius
    // even its near side is out of reach.
    const float l = Dot3(direction, toCentre);
    if (l <= 0.0f || l > maxLength + radius)
        return false;
    const Vector4 closest = Vector4Difference(centre, ShapeRayPoint(origin, direction, l));
    const float inside = radiusSquared - Dot3(closest, closest);
    if (inside < 0.0f)
        return false;
    // Steps back by half the chord: with l = 10, radius 5 and the ray passing 3 from the centre,
    // inside is 16 and t is 6.
    const float t = l - std::sqrt(inside);
    // The test on l was coarse, so the entry point can still lie past the end.
    if (t > maxLength)
        return false;
    hitPoint = ShapeRayPoint(origin, direction, t);
    distance = t;
    return true;
}

// Works in a frame with its origin at base and z along the axis, where the cylinder is a circle in
// x and y and the caps are spheres around z = 0 and z = length. The frame only turns and shifts,
// so a t found in it also holds for the world line. Callers must drop negative distances
// themselves.
LineHits LineCapsule(const Vector4& origin, const Vector4& direction, const Vector4& base, const Vector4& axis,
                     float radius, float lengthScale)
{
    LineHits hits;
    const Vector4 segment = Vector4Scaled(axis, lengthScale);
    const float length = ShapeLength3(segment);
    float roots[2];
    if (length < 1e-6f)
    {
        // No axis to build a frame on: the capsule is the sphere at its base.
        const int count = LineSphereRoots(origin, direction, base, radius, roots);
        for (int i = 0; i < count; ++i)
            AddLineHit(hits, origin, direction, roots[i]);
        return hits;
    }
    const Vector4 a = Vector4Scaled(segment, 1.0f / length);
    Vector4 side1;
    // Picks the larger of x and y to go with z, so the divisor cannot be 0 for a unit axis. An
    // axis of (0, 1, 0) takes the second branch and gives side1 = (0, 0, -1).
    if (std::fabs(a.x) >= std::fabs(a.y))
        side1 = Vector4Scaled({-a.z, 0.0f, a.x, 0.0f}, 1.0f / std::sqrt(a.x * a.x + a.z * a.z));
    else
        side1 = Vector4Scaled({0.0f, a.z, -a.y, 0.0f}, 1.0f / std::sqrt(a.y * a.y + a.z * a.z));
    const Vector4 side2 = Normalize3(Cross3(a, side1));

    const Vector4 offset = Vector4Difference(origin, base);
    const Vector4 o = {Dot3(offset, side1), Dot3(offset, side2), Dot3(offset, a), 0.0f};
    const Vector4 d = {Dot3(direction, side1), Dot3(direction, side2), Dot3(direction, a), 0.0f};
    const float directionLength = ShapeLength3(d);
    if (directionLength < 1e-6f)
        return hits;

    // Within about 0.0014 radians of the axis, d.x and d.y nearly vanish and the cylinder's
    // quadratic would divide by almost 0.
    if (std::fabs(d.z / directionLength) >= 0.999999f)
    {
        // Along the axis the line enters and leaves through the end caps.
        const float lateralSquared = o.x * o.x + o.y * o.y;
        if (lateralSquared > radius * radius)
            return hits;
        // The cap rises this far beyond its end: radius 5 and a sideways offset of 3 give 4, so a
        // capsule of length 10 is crossed from z = -4 to z = 14.
        const float cap = std::sqrt(radius * radius - lateralSquared);
        float entry = (-cap - o.z) / d.z;
        float exit = (length + cap - o.z) / d.z;
        // A line running against the axis has a negative d.z, which gives the pair in reverse.
        if (entry > exit)
            std::swap(entry, exit);
        AddLineHit(hits, origin, direction, entry);
        AddLineHit(hits, origin, direction, exit);
        return hits;
    }

    const float qa = d.x * d.x + d.y * d.y;
    if (qa >= 1e-6f)
    {
        const float qb = 2.0f * (o.x * d.x + o.y * d.y);
        const float qc = o.x * o.x + o.y * o.y - radius * radius;
        const float discriminant = qb * qb - 4.0f * qa * qc;
        if (discriminant >= 0.0f)
        {
            const float root = std::sqrt(discriminant);
            const int count = discriminant == 0.0f ? 1 : 2;
            const float cylinder[2] = {(-qb - root) / (2.0f * qa), (-qb + root) / (2.0f * qa)};
            for (int i = 0; i < count; ++i)
            {
                // The quadratic describes an endless cylinder, so a root counts only between the
                // two ends; beyond them the caps take over.
                const float axial = o.z + cylinder[i] * d.z;
                if (axial >= 0.0f && axial <= length)
                    AddLineHit(hits, origin, direction, cylinder[i]);
            }
        }
    }
    const Vector4 end = Vector4Sum(base, segment);
    int count = LineSphereRoots(origin, direction, base, radius, roots);
    for (int i = 0; i < count; ++i)
    {
        // Only the half of the sphere outside the cylinder is surface; the other half lies within
        // the capsule.
        if (o.z + roots[i] * d.z <= 0.0f)
            AddLineHit(hits, origin, direction, roots[i]);
    }
    count = LineSphereRoots(origin, direction, end, radius, roots);
    for (int i = 0; i < count; ++i)
    {
        // The same rule for the far cap, mirrored at z = length.
        if (o.z + roots[i] * d.z >= length)
            AddLineHit(hits, origin, direction, roots[i]);
    }
    return hits;
}

bool RayCapsule(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& base,
                const Vector4& axis, float radius, float lengthScale, Vector4& hitPoint, float& distance)
{
    const Vector4 segment = Vector4Scaled(axis, lengthScale);
    const float length = ShapeLength3(segment);
    // For zero length the axis stays zero, and the inside test shrinks to the sphere at the base.
    const Vector4 unitAxis = length > 0.0f ? Vector4Scaled(segment, 1.0f / length) : Vector4{};
    if (PointInTaperedSegment(origin, base, unitAxis, length, radius, radius))
    {
        ShapeHitAtOrigin(origin, hitPoint, distance);
        return true;
    }
    // Outside, a hit behind the origin means the capsule lies behind it.
    const LineHits hits = LineCapsule(origin, direction, base, axis, radius, lengthScale);
    // LineCapsule lists cylinder hits before cap hits, so the first entry need not be the nearest.
    int nearest = -1;
    for (int i = 0; i < hits.count; ++i)
    {
        if (hits.distances[i] >= 0.0f && (nearest < 0 || hits.distances[i] < hits.distances[nearest]))
            nearest = i;
    }
    if (nearest < 0 || hits.distances[nearest] > maxLength)
        return false;
    hitPoint = hits.points[nearest];
    distance = hits.distances[nearest];
    return true;
}

// Points on the cone satisfy (p - apex) · axis = cos(halfAngle) |p - apex|. Squaring that gives a
// quadratic in t but also lets in the mirrored cone behind the apex. The axis must have unit
// length and point from the apex into the cone.
LineHits RayCone(const Vector4& origin, const Vector4& direction, const Vector4& apex, const Vector4& axis,
                 float halfAngle)
{
    LineHits hits;
    const float c = std::cos(halfAngle);
    const float cosSquared = c * c;
    const Vector4 w = Vector4Difference(origin, apex);
    const float da = Dot3(direction, axis);
    const float wa = Dot3(w, axis);
    // Assumes a unit direction, as cosSquared stands here without a factor for the direction's
    // squared length.
    const float qa = da * da - cosSquared;
    const float qb = 2.0f * (da * wa - cosSquared * Dot3(direction, w));
    const float qc = wa * wa - cosSquared * Dot3(w, w);
    // Only the nappe on the axis's side counts.
    const auto addOnNappe = [&](float t) {
        // The strict comparison also drops a root exactly at the apex.
        if (Dot3(Vector4Difference(ShapeRayPoint(origin, direction, t), apex), axis) > 0.0f)
            AddLineHit(hits, origin, direction, t);
    };
    if (std::fabs(qa) < 1e-6f)
    {
        // Parallel to the surface: one root, or the apex when the line runs
        // through it.
        if (std::fabs(qb) >= 1e-6f)
            addOnNappe(-qc / qb);
        else if (std::fabs(qc) < 1e-6f)
        {
            hits.points[0] = apex;
            hits.distances[0] = 0.0f;
            hits.count = 1;
        }
        return hits;
    }
    const float discriminant = qb * qb - 4.0f * qa * qc;
    if (discriminant < 0.0f)
        return hits;
    // Nearly equal roots count as one touch, taken midway between them.
    if (discriminant <= 1e-6f)
    {
        addOnNappe(-qb / (2.0f * qa));
        return hits;
    }
    const float root = std::sqrt(discriminant);
    addOnNappe((-qb - root) / (2.0f * qa));
    addOnNappe((-qb + root) / (2.0f * qa));
    return hits;
}

bool RayMirkoid(const Vector4& origin, const Vector4& direction, float maxLength, const Vector4& base,
                const Vector4& axis, float baseRadius, float endRadius, float height, Vector4& hitPoint,
                float& distance)
{
    // The apex formulas below divide by the difference of the radii, so a taper under 0.01 is
    // tested as a capsule with baseRadius throughout.
    if (std::fabs(endRadius - baseRadius) < 0.01f)
        return RayCapsule(origin, direction, maxLength, base, axis, baseRadius, height, hitPoint, distance);
    // From here on the axis is used as passed and must have unit length, whereas RayCapsule
    // normalizes its own.
    if (PointInTaperedSegment(origin, base, axis, height, baseRadius, endRadius))
    {
        ShapeHitAtOrigin(origin, hitPoint, distance);
        return true;
    }

    // The cone through both rims, its apex where the radius reaches 0.
    Vector4 apex;
    // Radii 3 and 1 over height 4 shrink by 0.5 per unit, so the apex lies 3 * 4 / 2 = 6 along the
    // axis. With the radii swapped it lies 1 * 4 / 2 = 2 behind the base.
    if (baseRadius < 0.0001f)
        apex = base;
    else if (endRadius < 0.0001f)
        apex = Vector4Sum(base, Vector4Scaled(axis, height));
    else if (baseRadius > endRadius)
        apex = Vector4Sum(base, Vector4Scaled(axis, baseRadius * height / (baseRadius - endRadius)));
    else
        apex = Vector4Difference(base, Vector4Scaled(axis, baseRadius * height / (endRadius - baseRadius)));
    // RayCone needs the axis to run from the apex towards the wide end, so it is reversed when the
    // base is the wider one.
    const Vector4 coneAxis = baseRadius > endRadius ? Vector4Scaled(axis, -1.0f) : axis;
    const float halfAngle = std::atan(std::fabs(endRadius - baseRadius) / height);

    // Hits behind the origin or past the ray's end do not count.
    bool found = false;
    // Keeps the smallest t offered. distance is read only once found is set, so the caller's
    // starting value has no effect.
    const auto take = [&](const Vector4& point, float t) {
        if (t < 0.0f || t > maxLength || (found && t >= distance))
            return;
        hitPoint = point;
        distance = t;
        found = true;
    };
    const LineHits cone = RayCone(origin, direction, apex, coneAxis, halfAngle);
    int counted = 0;
    for (int i = 0; i < cone.count; ++i)
    {
        // The cone runs on past both rims, so only hits between base and height belong to the
        // side.
        const float axial = Dot3(Vector4Difference(cone.points[i], base), axis);
        if (axial >= 0.0f && axial <= height)
        {
            ++counted;
            take(cone.points[i], cone.distances[i]);
        }
    }
    // counted includes hits that take refused as behind or too far, so two side hits end the test
    // without the caps even when neither is in range.
    if (counted == 2)
        return found;

    // The end caps are tried even when the line missed the cone: a ray down
    // the axis through the apex meets the cone nowhere on the solid.

    Vector4 point;
    float t = 0.0f;
    // A cap hit counts only on or behind the base plane, where the sphere bulges out of the cone.
    if (RaySphere(origin, direction, maxLength, base, baseRadius, point, t) &&
        Dot3(Vector4Difference(point, base), axis) <= 0.0f)
        take(point, t);
    const Vector4 end = Vector4Sum(base, Vector4Scaled(axis, height));
    // Here it must lie at or past the plane at height, still measured from base.
    if (RaySphere(origin, direction, maxLength, end, endRadius, point, t) &&
        Dot3(Vector4Difference(point, base), axis) >= height)
        take(point, t);
    return found;
}

// Clips the ray against the box's three pairs of faces in box space. There is no length limit, so
// a caller with one must compare distance itself.
bool RayBox(const Vector4& origin, const Vector4& direction, const Matrix4& worldToBox, const Vector4& halfExtents,
            Vector4& hitPoint, float& distance)
{
    // w = 1 lets the translation act on the point, and w = 0 keeps it off the direction. The
    // mapping is linear along the ray, so t stays valid in world space even if the matrix scales.
    const Vector4 o = TransformRowVector({origin.x, origin.y, origin.z, 1.0f}, worldToBox);
    const Vector4 d = TransformRowVector({direction.x, direction.y, direction.z, 0.0f}, worldToBox);
    const float origins[3] = {o.x, o.y, o.z};
    const float directions[3] = {d.x, d.y, d.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float tNear = -INFINITY;
    float tFar = INFINITY;
    for (int i = 0; i < 3; ++i)
    {
        // A ray along a slab stays inside or outside it for good.
        if (directions[i] == 0.0f)
        {
            if (std::fabs(origins[i]) > extents[i])
                return false;
            continue;
        }
        const float reciprocal = 1.0f / directions[i];
        const float t0 = (-extents[i] - origins[i]) * reciprocal;
        const float t1 = (extents[i] - origins[i]) * reciprocal;
        // The ray is inside the box from the last entry to the first exit: spans 2 to 6 and 3 to 9
        // leave 3 to 6.
        tNear = std::fmax(tNear, std::fmin(t0, t1));
        tFar = std::fmin(tFar, std::fmax(t0, t1));
    }
    // An empty span means the line passes beside the box, and an exit at or before 0 means the box
    // lies behind the origin.
    if (tFar < tNear || tFar <= 0.0f)
        return false;
    // Entry at or before the origin and exit after it put the origin inside. A zero direction
    // within all three slabs also ends here, as tNear is still minus infinity.
    if (tNear <= 0.0f)
    {
        ShapeHitAtOrigin(origin, hitPoint, distance);
        return true;
    }
    hitPoint = ShapeRayPoint(origin, direction, tNear);
    distance = tNear;
    return true;
}

bool SegmentReachesSphere(const Vector4& centre, const Vector4& start, const Vector4& direction, float radius,
                          float length)
{
    // The nearest point of the segment decides; direction must have unit length for the clamp to
    // length to be right.
    const float t = std::clamp(Dot3(Vector4Difference(centre, start), direction), 0.0f, std::max(length, 0.0f));
    // The margin turns a bare touch into a miss: radius 1 needs a gap below 0.9998.
    return radius > ShapeLength3(Vector4Difference(centre, ShapeRayPoint(start, direction, t))) + 0.0002f;
}

// Points exactly distance apart are not within it, so a distance of 0 fails even for equal points.
bool PointWithinDistance(const Vector4& a, const Vector4& b, float distance)
{
    return ShapeLength3(Vector4Difference(a, b)) < distance;
}
