/*
 * Clears a draw record for its next use and works out the matrix that flattens the item into its
 * planar shadow. GetPlanarShadowMatrix takes the plane from the owner and the direction from the
 * owner or, failing that, from the sun and the item's lights, and hands both to ProjectOntoPlane.
 */
#include "render/RenderItem.h"

#include "core/VectorMath.h"
#include "render/LightSetTable.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "render/RenderLight.h"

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
    return owner != nullptr ? owner->GetDrawShadowPlane() : Vector4{};
}

Vector4 RenderItem::GetShadowLightDirection(const Sky& sky, const LightSetTable& lightSets) const
{
    if (owner == nullptr)
        return Vector4{};
    Vector4 ownerDirection;
    // When this returns false, ownerDirection has still been filled: it is the per-axis scale used
    // in the last step.
    if (owner->GetDrawShadowDirection(ownerDirection))
        return ownerDirection;
    const SkyParameters& parameters = sky.GetParameters();
    const Vector4& colour = layer == -1 ? parameters.skySunColor : parameters.sunColor;
    const Vector4& sun = layer == -1 ? parameters.skySunDirection : parameters.sunDirection;
    // The weights add up to 1, so a white sun of (1, 1, 1) counts with its full direction and a
    // dimmer one gives way to the lights.
    const float luminance = 0.2125f * colour.x + 0.7154f * colour.y + 0.0721f * colour.z;
    Vector4 sum{luminance * sun.x, luminance * sun.y, luminance * sun.z, luminance * sun.w};
    // Each light of the item's set pushes the shadow away from itself, the
    // nearer (smaller key) the harder.
    if (lightSet >= 0 && lightSet < lightSets.GetCount())
    {
        const LightSet& set = lightSets.Get(lightSet);
        const Vector4 centre = Vector4Scaled(Vector4Sum(boundsMin, boundsMax), 0.5f);
        for (std::int32_t entry = 0; entry < LightSet::kSize; ++entry)
        {
            // An empty entry does not end the set; later ones are still read.
            const RenderLight* light = set.lights[entry];
            if (light == nullptr)
                continue;
            const Vector4 away = Normalize3(Vector4Difference(centre, light->GetPosition()));
            sum = Vector4Sum(sum, Vector4Scaled(away, 1.0f - set.keys[entry]));
        }
    }
    if (sum.x == 0.0f && sum.y == 0.0f && sum.z == 0.0f && sum.w == 0.0f)
        return sum;
    return Normalize3(Vector4{-sum.x * ownerDirection.x, -sum.y * ownerDirection.y, -sum.z * ownerDirection.z,
                              -sum.w * ownerDirection.w});
}

Matrix4 RenderItem::GetPlanarShadowMatrix(const Sky& sky, const LightSetTable& lightSets) const
{
    return ProjectOntoPlane(GetShadowPlane(), GetShadowLightDirection(sky, lightSets));
}

Matrix4 RenderItem::ProjectOntoPlane(const Vector4& plane, const Vector4& direction)
{
    // The plane is stored as n . p = distance, so its homogeneous form needs the distance negated.
    const float p[4] = {plane.x, plane.y, plane.z, -plane.w};
    const Vector4 l{direction.x, direction.y, direction.z, 0.0f};
    const float d = p[0] * l.x + p[1] * l.y + p[2] * l.z;
    Matrix4 result;
    // With plane (0, 1, 0, 2) and direction (0, -1, 0), d is -1 and the point (3, 5, 4, 1) maps to
    // (-3, -2, -4, -1), which is (3, 2, 4) after the divide by w. A direction parallel to the
    // plane makes d zero.
    for (int row = 0; row < 4; ++row)
    {
        Vector4& out = result.rows[row];
        out = Vector4{-p[row] * l.x, -p[row] * l.y, -p[row] * l.z, 0.0f};
        (&out.x)[row] += d;
    }
    return result;
}
