/*
 * Groups flat mirror-like items into a few shared reflection planes, so that mirrors lying in one
 * plane need only one reflection. PlaneOf turns an item's bounds into a plane, Assign finds the
 * record for that plane, and Add lists the item there and grows the record's box. ClearItems drops
 * only the item lists: planes, matrices and boxes stay, and the next Assign reads the old planes.
 * The records hold plain item pointers and own none of them.
 */
#include "render/ReflectionPlanes.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Two planes facing opposite ways, with normal and distance both negated, do not match and
    // take separate records.
    bool ReflectionPlanesMatch(const Vector4& a, const Vector4& b)
    {
        return std::fabs(a.x - b.x) < ReflectionPlanes::kTolerance &&
               std::fabs(a.y - b.y) < ReflectionPlanes::kTolerance &&
               std::fabs(a.z - b.z) < ReflectionPlanes::kTolerance &&
               std::fabs(a.w - b.w) < ReflectionPlanes::kTolerance;
    }

    float DropBelowReflectionTolerance(float value)
    {
        return std::fabs(value) < ReflectionPlanes::kTolerance ? 0.0f : value;
    }
}

ReflectionPlane::ReflectionPlane() : matrix(IdentityMatrix())
{
}

bool ReflectionPlanes::PlaneOf(const Matrix4& worldMatrix, const Vector4& localMin, const Vector4& localMax,
                               const Vector4& worldMin, const Vector4& worldMax, Vector4& plane)
{
    const float x = localMax.x - localMin.x;
    const float y = localMax.y - localMin.y;
    const float z = localMax.z - localMin.z;
    std::int32_t axis = 1;
    // On a tie x goes first, then z, so a cube gives axis 0; y is taken only when strictly
    // thinnest, as in a 2 by 0.1 by 3 slab.
    if (x <= y && x <= z)
        axis = 0;
    else if (z <= x && z <= y)
        axis = 2;
    const Vector4& turned = worldMatrix.rows[axis];
    const Vector4 normal = Normalize3({DropBelowReflectionTolerance(turned.x), DropBelowReflectionTolerance(turned.y),
                                       DropBelowReflectionTolerance(turned.z), 0.0f});
    // A world matrix that scales this axis below 0.05 loses every component above and ends here
    // too.
    if (Dot3(normal, normal) == 0.0f || std::isnan(normal.x))
        return false;
    const Vector4 centre = {(worldMin.x + worldMax.x) * 0.5f, (worldMin.y + worldMax.y) * 0.5f,
                            (worldMin.z + worldMax.z) * 0.5f, 0.0f};
    plane = {normal.x, normal.y, normal.z, Dot3(normal, centre)};
    return true;
}

std::int32_t ReflectionPlanes::Assign(RenderItem* item, const Vector4& plane, const Vector4& worldMin,
                                      const Vector4& worldMax)
{
    for (std::int32_t index = 0; index < kCount; ++index)
        if (ReflectionPlanesMatch(records_[index].plane, plane))
        {
            Add(records_[index], item, worldMin, worldMax);
            return index;
        }
    // Runs only once no record matched, so a plane kept from an earlier frame is found before its
    // empty record can be given to another.
    for (std::int32_t index = 0; index < kCount; ++index)
        if (records_[index].items.empty())
        {
            records_[index].plane = plane;
            Add(records_[index], item, worldMin, worldMax);
            return index;
        }
    return -1;
}

void ReflectionPlanes::Add(ReflectionPlane& record, RenderItem* item, const Vector4& worldMin,
                           const Vector4& worldMax)
{
    // The first item replaces the box, which still holds the last frame's bounds after ClearItems.
    if (record.items.empty())
    {
        record.boundsMin = worldMin;
        record.boundsMax = worldMax;
    }
    else
    {
        record.boundsMin = {std::min(record.boundsMin.x, worldMin.x), std::min(record.boundsMin.y, worldMin.y),
                            std::min(record.boundsMin.z, worldMin.z), std::min(record.boundsMin.w, worldMin.w)};
        record.boundsMax = {std::max(record.boundsMax.x, worldMax.x), std::max(record.boundsMax.y, worldMax.y),
                            std::max(record.boundsMax.z, worldMax.z), std::max(record.boundsMax.w, worldMax.w)};
    }
    record.items.push_back(item);
}

void ReflectionPlanes::ClearItems()
{
    for (ReflectionPlane& record : records_)
        record.items.clear();
}
