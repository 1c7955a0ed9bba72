#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>
#include <vector>

class RenderItem;

// One mirror plane of the frame and the mirror-like items that lie in it.
struct ReflectionPlane
{
    Vector4 boundsMin;
    Vector4 boundsMax;
    // (nx, ny, nz, d) with n . p = d on the plane.
    Vector4 plane;
    Matrix4 matrix;
    std::vector<RenderItem*> items;

    ReflectionPlane();
};

// The frame's reflection planes: at most kCount, items within kTolerance of
// a plane per component sharing it. A record keeps its plane when the frame
// ends, so a mirror seen again keeps its place.
class ReflectionPlanes
{
public:
    static constexpr std::int32_t kCount = 4;
    static constexpr float kTolerance = 0.05f;

    // The plane of a flat item: its normal is the local axis along which the
    // local bounds are thinnest, turned by the world matrix, with components
    // below kTolerance dropped; it passes through the centre of the world
    // bounds. False when no normal is left.
    static bool PlaneOf(const Matrix4& worldMatrix, const Vector4& localMin, const Vector4& localMax,
                        const Vector4& worldMin, const Vector4& worldMax, Vector4& plane);

    // The index of the record that takes the item (its bounds grown by the
    // item's), or -1 when the plane is new and every record is in use.
    std::int32_t Assign(RenderItem* item, const Vector4& plane, const Vector4& worldMin, const Vector4& worldMax);
    // Empties every record's items for a new frame.
    void ClearItems();

    const ReflectionPlane& operator[](std::int32_t index) const { return records_[index]; }

private:
    void Add(ReflectionPlane& record, RenderItem* item, const Vector4& worldMin, const Vector4& worldMax);

    ReflectionPlane records_[kCount];
};
