// The volume side of Light: the spot-light shafts queued for the volume
// renderer and the deferred lighter's questions about the region a light
// reaches.

#include "scene/Light.h"

#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/VolumeRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Both the mesh placed by GetVolumeMatrix and the omni sphere measured by GetScreenRect use
    // this factor, so the rectangle keeps pace with the mesh: a range of 50 gives 52.5 in each.
    constexpr float kVolumeGrowth = 1.05f;
    // Where the shaft's tip lies along the axis, and how far its outer
    // points reach, as shares of the range.
    constexpr float kShaftTipShare = 0.85f;
    constexpr float kShaftOuterShare = 0.75f;
    constexpr float kShaftCentreBrightness = 0.05f;
    constexpr float kShaftInnerBrightness = 0.15f;
    // Has to divide 360 into the twelve slices that kShaftVertices counts: 12 slices of 9 vertices
    // make 108.
    constexpr float kShaftStepDegrees = 30.0f;
    constexpr float kShaftMinIntensity = 0.0001f;
    // Screen extents start beyond any projected point.
    constexpr float kScreenSeed = 1e8f;
    // The volume tests reach a tenth beyond the range, and spot cones a
    // little wider than drawn.
    constexpr float kVolumeTestReach = 1.1f;
    // In degrees, added to the outer angle before conversion; the two narrow-cone values below are
    // in radians (45 and 2.5 degrees).
    constexpr float kVolumeConeMargin = 2.5f;
    constexpr float kVolumeNarrowCone = 0.7853982f;
    constexpr float kVolumeNarrowMargin = 0.043633234f;
    constexpr float kVolumeFarFactor = 5.0f;
    constexpr float kVolumeGamma = 2.2f;

    // Clamping first keeps a bright colour from spilling into the neighbouring byte. The fraction
    // is cut off, not rounded: 0.5 becomes 127.
    std::uint32_t PackVolumeChannel(float value)
    {
        const float clamped = std::clamp(value, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(clamped * 255.0f);
    }

    // Red in the lowest byte, alpha in the highest.
    std::uint32_t PackVolumeColour(const Vector4& colour)
    {
        return PackVolumeChannel(colour.x) | PackVolumeChannel(colour.y) << 8 | PackVolumeChannel(colour.z) << 16 |
               PackVolumeChannel(colour.w) << 24;
    }

    // Alpha is not carried over, the result always has 1 there. Channels must not be negative,
    // since a negative base with this exponent gives NaN.
    Vector4 VolumeGammaColour(const Vector4& colour)
    {
        return {std::pow(colour.x, kVolumeGamma), std::pow(colour.y, kVolumeGamma), std::pow(colour.z, kVolumeGamma),
                1.0f};
    }

    // Forces w to 1 so that the matrix's translation row applies in full, whatever the caller left
    // in w.
    Vector4 VolumePoint(const Vector4& point)
    {
        return {point.x, point.y, point.z, 1.0f};
    }
}

// Builds the shaft from flat slices that all contain the light's axis. Each slice is a kite of two
// triangles sharing the edge from the light to the tip, plus a smaller triangle for the inner
// cone. Only the corner at the light carries colour; the others are 0.
void Light::SubmitVolume() const
{
    if (lightType_ != kSpot || volumeIntensity_ < kShaftMinIntensity)
        return;
    Renderer* renderer = PeekRenderer();
    Camera* camera = CurrentCamera();
    VolumeRenderer* volumes = renderer != nullptr ? renderer->GetVolumeRenderer() : nullptr;
    if (camera == nullptr || volumes == nullptr)
        return;
    const Vector4 position = GetPosition();
    const Vector4 toLight = Vector4Difference(position, camera->position);
    const float distance = std::sqrt(Dot3(toLight, toLight));
    const float share = distance / camera->farDistance;
    // The fourth power holds the shaft near full strength until late: at half the far distance
    // fade is 0.0625 and brightness 0.9375 of the intensity. Past the far distance the factor
    // would turn negative, hence the return.
    const float fade = share * share * share * share;
    if (fade > 1.0f)
        return;
    const float brightness = (1.0f - fade) * volumeIntensity_;
    const float inner = LightRadians(innerAngle_);
    const float outer = LightRadians(outerAngle_);
    const Vector4& side = worldMatrix.rows[0];
    const Vector4& up = worldMatrix.rows[1];
    const Vector4& axis = worldMatrix.rows[2];
    const Vector4 tip = Vector4Sum(position, Vector4Scaled(axis, kShaftTipShare * range_));
    const float outerReach = kShaftOuterShare * range_;
    // Splitting the reach by cosine and sine puts the outer corners exactly outerReach from the
    // light. With range 50 and outer angle 35 the reach is 37.5: about 30.7 along the axis and
    // 21.5 to the side, while the tip lies at 42.5.
    const Vector4 outerCentre = Vector4Sum(position, Vector4Scaled(axis, outerReach * std::cos(outer)));
    const Vector4 innerCentre = Vector4Sum(position, Vector4Scaled(axis, nearDistance_ * std::cos(inner)));
    // Multiples of 30 are exact in float, so the loop runs exactly twelve times. Slices 180
    // degrees apart lie in the same plane with their halves swapped, which makes six planes, each
    // queued twice.
    for (float degrees = 0.0f; degrees < 360.0f; degrees += kShaftStepDegrees)
    {
        const float angle = LightRadians(degrees);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The slice's normal; radial is at right angles to it and spans the slice together with
        // the axis. At 0 degrees across is side and radial is up.
        const Vector4 across = Vector4Sum(Vector4Scaled(side, c), Vector4Scaled(up, s));
        const Vector4 radial = Vector4Sum(Vector4Scaled(side, -s), Vector4Scaled(up, c));
        const Vector4 outerOffset = Vector4Scaled(radial, outerReach * std::sin(outer));
        const Vector4 innerOffset = Vector4Scaled(radial, nearDistance_ * std::sin(inner));
        // Slices whose plane faces the viewer glow the most.
        const Vector4 unitAcross = Normalize3(across);
        const float facing = Dot3(unitAcross, camera->direction);
        // Squaring drops the sign, so a slice glows alike from either face and goes dark when seen
        // edge on.
        const float glow = facing * facing * brightness;
        const std::uint32_t centreColour = PackVolumeColour(Vector4Scaled(diffuseColor_, kShaftCentreBrightness * glow));
        const std::uint32_t innerColour = PackVolumeColour(Vector4Scaled(diffuseColor_, kShaftInnerBrightness * glow));
        // Vertices go in as consecutive triples, one triangle each, so these nine calls must keep
        // their order.
        volumes->AddVertex(position, centreColour);
        volumes->AddVertex(tip, 0);
        volumes->AddVertex(Vector4Difference(outerCentre, outerOffset), 0);
        volumes->AddVertex(position, centreColour);
        volumes->AddVertex(tip, 0);
        volumes->AddVertex(Vector4Sum(outerCentre, outerOffset), 0);
        volumes->AddVertex(position, innerColour);
        volumes->AddVertex(Vector4Difference(innerCentre, innerOffset), 0);
        volumes->AddVertex(Vector4Sum(innerCentre, innerOffset), 0);
    }
}

void Light::GetViewSpaceParameters(Vector4& position, Vector4& direction, Vector4& diffuse, Vector4& specular,
                                   Vector4& parameters) const
{
    // Without a camera the identity stands in and the values stay in world space.
    Camera* camera = CurrentCamera();
    const Matrix4 view = camera != nullptr ? camera->viewMatrix : IdentityMatrix();
    position = TransformRowVector(VolumePoint(GetPosition()), view);
    // Must follow the transform, which writes w itself.
    position.w = nearDistance_;
    // Turned as a direction and left at the length it comes out with.
    if (lightType_ == kHemisphere || lightType_ == kSpot)
        direction = TransformRowVector({direction_.x, direction_.y, direction_.z, 0.0f}, view);
    else
        direction = {};
    // Fills z and w, while x and y are set below. A light without a cone gets -10 as its cosine,
    // lower than any real one, so a comparison against it always passes.
    GetConeParameters(parameters.z, parameters.w);
    diffuse = VolumeGammaColour(diffuseColor_);
    specular = VolumeGammaColour(specularColor_);
    parameters.x = GetFalloffScale();
    parameters.y = range_;
}

// Row 2 carries the length along the axis, rows 0 and 1 the width across it. For a spot light with
// range 50 and outer angle 35 the length is 52.5 and the width tan(35) times that, about 36.8. The
// cap at 89 degrees keeps the tangent finite and positive.
void Light::GetVolumeMatrix(Matrix4& out) const
{
    const float length = kVolumeGrowth * range_;
    float width = range_;
    if (lightType_ == kOmni)
        width = length;
    else if (lightType_ == kSpot)
        width = std::tan(std::min(LightRadians(outerAngle_), kHemisphereOuter)) * length;
    out.rows[0] = Vector4Scaled(worldMatrix.rows[0], width);
    out.rows[1] = Vector4Scaled(worldMatrix.rows[1], width);
    out.rows[2] = Vector4Scaled(worldMatrix.rows[2], length);
    out.rows[3] = GetPosition();
}

// Projects the points, takes their bounds after the perspective divide and converts these to
// texture coordinates.
LightScreenRect Light::GetScreenRect(const Vector4* points, std::size_t count) const
{
    const LightScreenRect wholeScreen;
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return wholeScreen;
    const Matrix4& viewProjection = camera->viewProjectionMatrix;
    Vector4 projected[6];
    std::size_t projectedCount = 0;
    Matrix4 toClip;
    if (lightType_ == kOmni)
    {
        const Vector4 position = VolumePoint(GetPosition());
        const float reach = kVolumeGrowth * range_;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The rows of the inverse view matrix are the camera's axes in world space, so the six
            // points are the sphere's extremes as the camera sees it, including the nearest and
            // farthest.
            const Vector4 offset = Vector4Scaled(camera->inverseViewMatrix.rows[axis], reach);
            const Vector4 plus = {position.x + offset.x, position.y + offset.y, position.z + offset.z, 1.0f};
            const Vector4 minus = {position.x - offset.x, position.y - offset.y, position.z - offset.z, 1.0f};
            projected[projectedCount++] = TransformRowVector(plus, viewProjection);
            projected[projectedCount++] = TransformRowVector(minus, viewProjection);
        }
    }
    else
    {
        // Without the mesh's points there is no extent to measure.
        if (points == nullptr || count == 0)
            return wholeScreen;
        Matrix4 volume;
        GetVolumeMatrix(volume);
        // Row vectors multiply from the left, so the volume matrix comes first: mesh to world,
        // then world to clip space.
        toClip = MultiplyMatrices(volume, viewProjection);
    }
    Vector4 low = {kScreenSeed, kScreenSeed, 0.0f, 0.0f};
    Vector4 high = {-kScreenSeed, -kScreenSeed, 0.0f, 0.0f};
    const std::size_t total = lightType_ == kOmni ? projectedCount : count;
    for (std::size_t index = 0; index < total; ++index)
    {
        const Vector4 clip =
            lightType_ == kOmni ? projected[index] : TransformRowVector(VolumePoint(points[index]), toClip);
        // Dividing by a zero or negative w would give a meaningless or mirrored position. The
        // negated test also catches NaN.
        if (!(clip.w > 0.0f))
            return wholeScreen;
        const float x = clip.x / clip.w;
        const float y = clip.y / clip.w;
        low.x = std::min(low.x, x);
        low.y = std::min(low.y, y);
        high.x = std::max(high.x, x);
        high.y = std::max(high.y, y);
    }
    low.x = std::max(low.x, -1.0f);
    low.y = std::max(low.y, -1.0f);
    high.x = std::min(high.x, 1.0f);
    high.y = std::min(high.y, 1.0f);
    LightScreenRect rect;
    rect.minU = low.x * 0.5f + 0.5f;
    rect.maxU = high.x * 0.5f + 0.5f;
    // V runs downwards while clip y runs upwards, so the highest y gives the smallest v: y from 0
    // to 0.5 becomes v from 0.25 to 0.5.
    rect.minV = high.y * -0.5f + 0.5f;
    rect.maxV = low.y * -0.5f + 0.5f;
    return rect;
}

bool Light::IsPointInVolume(const Vector4& point, float radius) const
{
    const Vector4 position = GetPosition();
    const Vector4 offset = {point.x - position.x, point.y - position.y, point.z - position.z, 0.0f};
    const float length = std::sqrt(Dot3(offset, offset));
    // Distance to the nearest point of the sphere, 0 when the light is inside it.
    const float distance = std::max(length - radius, 0.0f);
    const float reach = kVolumeTestReach * range_;
    const Vector4 direction = GetDirection();
    if (lightType_ == kSpot)
    {
        // The cap plane below limits only the distance along the axis; this also bounds how far
        // out to the side a wide cone can accept points.
        if (distance > kVolumeFarFactor * reach)
            return false;
        // Narrow cones get the margin twice: 35 degrees becomes 37.5, then 40, while 60 becomes
        // just 62.5. The cap at 89 degrees keeps the cosine positive, so points behind the light
        // fail.
        float halfAngle = std::min(LightRadians(outerAngle_ + kVolumeConeMargin), kHemisphereOuter);
        if (halfAngle < kVolumeNarrowCone)
            halfAngle += kVolumeNarrowMargin;
        const Vector4 cap = Vector4Sum(position, Vector4Scaled(direction, reach + radius));
        if (Dot3(direction, point) > Dot3(direction, cap))
            return false;
        return Dot3(Normalize3(offset), direction) > std::cos(halfAngle);
    }
    if (lightType_ == kHemisphere)
    {
        // Taken as a cylinder along the axis.
        const float along = Dot3(direction, offset);
        if (along < 0.0f || along > reach)
            return false;
        // By Pythagoras this is the squared distance from the axis, which relies on GetDirection
        // having unit length. With range 50, a point 50 away and 40 along gives 900 against 3025.
        return Dot3(offset, offset) - along * along <= reach * reach;
    }
    return distance <= reach;
}

bool Light::VolumeCrossesPlane(const Vector4& plane, const Vector4* points, std::size_t count) const
{
    const Vector4 position = GetPosition();
    // Signed distance of the light from the plane. It is compared with real distances, so the
    // plane's normal must have unit length.
    const float side = plane.x * position.x + plane.y * position.y + plane.z * position.z + plane.w;
    const Camera* camera = CurrentCamera();
    const float nearDistance = camera != nullptr ? camera->nearDistance : 0.0f;
    if (std::fabs(side) > nearDistance + range_)
        return false;
    if (lightType_ == kOmni)
        return true;
    Matrix4 volume;
    GetVolumeMatrix(volume);
    std::size_t inFront = 0;
    std::size_t behind = 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        const Vector4 placed = TransformRowVector(VolumePoint(points[index]), volume);
        const float distance = plane.x * placed.x + plane.y * placed.y + plane.z * placed.z + plane.w;
        // A point exactly on the plane counts as in front, so a mesh touching it from behind still
        // crosses.
        if (distance >= 0.0f)
            ++inFront;
        else
            ++behind;
        if (inFront > 0 && behind > 0)
            return true;
    }
    // Also the answer for a count of 0, in which case points is never read.
    return false;
}
