#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture.h"
#include "render/LightScreenRect.h"

#include <cstddef>
#include <cstdint>

// What the passes read of a local light: the scene's lights implement it
// and join the renderer's light list each frame, so the renderer ranks,
// shades, shadows and outlines them without knowing the scene.
class RenderLight
{
public:
    enum LightType : std::int32_t
    {
        kHemisphere = 0,
        kSpot = 1,
        kOmni = 2,
    };

    virtual std::int32_t GetLightType() const = 0;
    virtual float GetRange() const = 0;
    virtual Vector4 GetPosition() const = 0;
    virtual bool CastsShadows() const = 0;
    virtual RefHolder<DAL_Texture> GetProjectorTexture() const = 0;
    // The light only reaches draw records whose mask shares a bit with it.
    virtual std::uint32_t GetLightMask() const = 0;
    // Whether the light belongs to the background's render layer.
    virtual bool InBackground() const = 0;

    // How near the box lies for ranking the lights of a draw record: -1
    // when out of reach, 0 for lights wider than a third of the view
    // distance, else the squared distance over the squared range.
    virtual float TestBounds(const Vector4& boxMin, const Vector4& boxMax) const = 0;
    // The forward materials' values: position with the near distance in w,
    // direction, colour and (1 / (range - near), range, cos outer,
    // 1 / (cos inner - cos outer)).
    virtual void GetShaderParameters(Vector4& position, Vector4& direction, Vector4& colour,
                                     Vector4& parameters) const = 0;
    // The deferred lighter's values in the camera's view space, colours
    // raised to 2.2.
    virtual void GetViewSpaceParameters(Vector4& position, Vector4& direction, Vector4& diffuse, Vector4& specular,
                                        Vector4& parameters) const = 0;
    // Places the unit volume mesh over the light, scaled a little beyond
    // the range.
    virtual void GetVolumeMatrix(Matrix4& out) const = 0;
    // The screen area of the volume mesh's points placed by the volume
    // matrix (an omni light uses its sphere instead); the whole screen when
    // a point lies at or behind the eye or there are no points.
    virtual LightScreenRect GetScreenRect(const Vector4* points, std::size_t count) const = 0;
    // Whether a sphere around the point reaches into the volume, with a
    // margin of a tenth of the range and, for spot lights, a wider cone.
    virtual bool IsPointInVolume(const Vector4& point, float radius) const = 0;
    // Whether the volume mesh placed over the light has points on both sides
    // of the plane (a, b, c, d); an omni light crosses every plane within
    // its range plus the camera's near distance.
    virtual bool VolumeCrossesPlane(const Vector4& plane, const Vector4* points, std::size_t count) const = 0;
    // The outline through the renderer's debug recorder.
    virtual void DrawDebug() const = 0;
    // Queues the light's shaft, if it has one, for the renderer's volume list.
    virtual void SubmitVolume() const = 0;

protected:
    ~RenderLight() = default;
};
