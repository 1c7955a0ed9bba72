#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture.h"
#include "render/RenderLight.h"
#include "scene/SceneObject.h"

#include <cstddef>
#include <cstdint>

class Camera;

// A local light placed in the scene: a hemisphere, a spot cone or an omni
// sphere, with a colour pair, a near distance (full intensity up to it) and
// a range (zero from it on). Each frame a light the camera may see works
// out its frustum and joins the renderer's light list; from there it ranks
// itself against the boxes of draw records, hands its shading values to
// the forward materials and the deferred lighter, draws its debug outline
// and, for spot lights, queues its light shaft. The cone, distances and
// shaft intensity only change through setters that keep them in range.
class Light : public SceneObject, public RenderLight
{
public:
    static constexpr std::uint32_t kFlagCastsShadows = 0x2;
    // The fixed cone of a hemisphere light, in radians (88 and 89 degrees).
    static constexpr float kHemisphereInner = 1.5358897f;
    static constexpr float kHemisphereOuter = 1.5533431f;
    static constexpr float kMinInnerAngle = 1.0f;
    static constexpr float kMaxInnerAngle = 85.0f;
    static constexpr float kMaxOuterAngle = 89.0f;
    static constexpr float kMinNearDistance = 1.0f;
    // Whole spot-light shafts: twelve slices of three triangles.
    static constexpr std::uint32_t kShaftVertices = 108;

    // A light of the type with the default colour, cone and distances, no
    // shadows and no shaft.
    explicit Light(std::int32_t type);
    Light(const Vector4& color0, const Vector4& diffuseColor, const Vector4& specularColor, std::int32_t type,
          float innerAngle, float outerAngle, float nearDistance, float range, bool castsShadows,
          float volumeIntensity);
    ~Light() override;

    std::int32_t Update() override;
    // The world matrix without scale: each axis column is made unit length
    // (a column of zero length stays as it is).
    std::int32_t UpdateTransform() override;
    // Skips a light too far from the camera or whose range box lies outside
    // its view; otherwise works out the light's frustum and adds it to the
    // frame's light list.
    std::int32_t Render() override;
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t boneIndex) override;
    std::int32_t GetType() const override { return kLight; }
    // The ray parameter where the ray enters the lit region: the sphere of
    // an omni light, the cone of a spot light (half-angle up to 89 degrees)
    // or the half-ball of a hemisphere light, each cut at the range; 0 from
    // inside, -1 for a miss.
    float Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst) override;

    // Angles in degrees: inner 1..85, outer from inner + 1 to 89.
    void SetConeAngles(float inner, float outer);
    // Near at least 1, range at least near + 1.
    void SetDistances(float nearDistance, float range);
    // Negative and NaN values give no shaft.
    void SetVolumeIntensity(float value);
    // A cube texture for an omni light, a 2D one otherwise, from the
    // renderer's device; null drops the texture.
    void SetProjectorTexture(const char* name, bool asynchronous);

    // Row 2 of the world matrix at unit length.
    Vector4 GetDirection() const;
    Vector4 GetPosition() const override { return worldMatrix.rows[3]; }

    // How near the box lies for ranking the lights of a draw record: -1
    // when out of reach, 0 for lights wider than a third of the view
    // distance, else the squared distance over the squared range.
    float TestBounds(const Vector4& boxMin, const Vector4& boxMax) const override;
    bool TouchesBox(const Vector4& boxMin, const Vector4& boxMax) const;
    bool TouchesPoint(const Vector4& point) const;
    // The forward materials' values: position with the near distance in w,
    // direction, colour and (1 / (range - near), range, cos outer,
    // 1 / (cos inner - cos outer)).
    void GetShaderParameters(Vector4& position, Vector4& direction, Vector4& colour,
                             Vector4& parameters) const override;
    // The outline in debugColor through the renderer's debug recorder;
    // nothing while debugColor is 0.
    void DrawDebug() const override;

    // Queues a spot light's shaft for the renderer's volume list, faded
    // towards the camera's far distance and brightest facing the viewer.
    void SubmitVolume() const override;
    // The deferred lighter's values in the camera's view space, colours
    // raised to 2.2.
    void GetViewSpaceParameters(Vector4& position, Vector4& direction, Vector4& diffuse, Vector4& specular,
                                Vector4& parameters) const override;
    // Places the unit volume mesh over the light, scaled a little beyond
    // the range.
    void GetVolumeMatrix(Matrix4& out) const override;
    // The screen area of the volume mesh's points placed by the volume
    // matrix (an omni light uses its sphere instead); the whole screen when
    // a point lies at or behind the eye or there are no points.
    LightScreenRect GetScreenRect(const Vector4* points, std::size_t count) const override;
    // Whether a sphere around the point reaches into the volume, with a
    // margin of a tenth of the range and, for spot lights, a wider cone.
    bool IsPointInVolume(const Vector4& point, float radius) const override;
    // Whether the volume mesh placed over the light has points on both sides
    // of the plane (a, b, c, d); an omni light crosses every plane within
    // its range plus the camera's near distance.
    bool VolumeCrossesPlane(const Vector4& plane, const Vector4* points, std::size_t count) const override;

    std::int32_t GetLightType() const override { return lightType_; }
    // A light reused for another kind; its cone and distances stay.
    void SetLightType(std::int32_t type) { lightType_ = type; }
    const Vector4& GetColor0() const { return color0_; }
    const Vector4& GetDiffuseColor() const { return diffuseColor_; }
    const Vector4& GetSpecularColor() const { return specularColor_; }
    void SetColor0(const Vector4& colour) { color0_ = colour; }
    void SetDiffuseColor(const Vector4& colour) { diffuseColor_ = colour; }
    void SetSpecularColor(const Vector4& colour) { specularColor_ = colour; }
    float GetInnerAngle() const { return innerAngle_; }
    float GetOuterAngle() const { return outerAngle_; }
    float GetNearDistance() const { return nearDistance_; }
    float GetRange() const override { return range_; }
    float GetVolumeIntensity() const { return volumeIntensity_; }
    // The direction and frustum of the last Render.
    const Vector4& GetRenderedDirection() const { return direction_; }
    const Matrix4& GetLightViewProjection() const { return lightViewProjection_; }
    bool CastsShadows() const override { return (flags & kFlagCastsShadows) != 0; }
    RefHolder<DAL_Texture> GetProjectorTexture() const override { return projectorTexture_; }
    std::uint32_t GetLightMask() const override { return lightMask; }
    bool InBackground() const override { return renderLayer == kBackgroundLayer; }

    // 32-bit colour of the debug outline; 0 draws none.
    std::uint32_t debugColor = 0;
    // The light only reaches draw records whose mask shares a bit with it.
    std::uint32_t lightMask = 0xFFFFFFFFu;

private:
    // The renderer's camera brought up to date; null without one.
    static Camera* CurrentCamera();
    // Squared distance from the position to the box, 0 inside it.
    float SquaredDistanceToBox(const Vector4& boxMin, const Vector4& boxMax) const;
    // Whether the box can be inside the frustum of the last Render.
    bool BoxInFrustum(const Vector4& boxMin, const Vector4& boxMax) const;
    // cos of the outer angle and 1 / (cos inner - cos outer) of the cone;
    // -10 and 1 for lights without one.
    void GetConeParameters(float& cosOuter, float& inverseSpread) const;
    float GetFalloffScale() const;
    // The ray parameter of the first point of the ray inside the range
    // ball and within halfAngle of the light's axis.
    float IntersectCone(const Vector4& origin, const Vector4& direction, float halfAngle) const;

    Vector4 color0_;
    Vector4 diffuseColor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 specularColor_;
    // Until the first Render: straight ahead and no frustum transform.
    Vector4 direction_ = {0.0f, 0.0f, 1.0f, 0.0f};
    Matrix4 lightViewProjection_;
    float innerAngle_ = 15.0f;
    float outerAngle_ = 35.0f;
    float nearDistance_ = 30.0f;
    float range_ = 50.0f;
    std::int32_t lightType_;
    float volumeIntensity_ = 0.0f;
    RefHolder<DAL_Texture> projectorTexture_;
};

// Degrees to radians as the lights' shading values are made, in single
// precision.
float LightRadians(float degrees);
