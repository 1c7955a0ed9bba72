#include "render/RenderItem.h"

void RenderItem::Reset()
{
    flags = 0;
    geometry = nullptr;
    resource = nullptr;
    owner = nullptr;
    viewMask = 0;
    reflectionSlot = -1;
    lightMask = 0xFFFFFFFFu;
    sortKey = 0;
    lightSet = 0;
    drawParam0 = 0;
    drawParam1 = 0;
    requestIndex = -1;
    partId = 0;
    bonePalette.Release();
}

Vector4 RenderItem::GetShadowPlane() const
{
    // Only model instances and model objects carry a shadow plane, and
    // neither kind exists yet.
    return Vector4{};
}

Matrix4 RenderItem::ProjectOntoPlane(const Vector4& plane, const Vector4& direction)
{
    const float p[4] = {plane.x, plane.y, plane.z, -plane.w};
    const Vector4 l{direction.x, direction.y, direction.z, 0.0f};
    const float d = p[0] * l.x + p[1] * l.y + p[2] * l.z;
    Matrix4 result;
    for (int row = 0; row < 4; ++row)
    {
        Vector4& out = result.rows[row];
        out = Vector4{-p[row] * l.x, -p[row] * l.y, -p[row] * l.z, 0.0f};
        (&out.x)[row] += d;
    }
    return result;
}
