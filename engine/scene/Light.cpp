/*
 * Handles a scene light of omni, spot or hemisphere type: its limits, its culling, its shading
 * values and its hit tests. UpdateTransform takes the scale out of the world matrix, from which
 * position and direction are read. Render culls the light against the camera, refreshes direction_
 * and lightViewProjection_ for spots and hemispheres, and hands the light to the renderer. The box
 * and point tests and GetShaderParameters use those two stored values, so for such lights they
 * reflect the last Render that got past culling. Intersect and DrawDebug work from the world
 * matrix instead.
 */
#include "scene/Light.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "render/Camera.h"
#include "render/DebugDraw.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The frustum's near plane, close to the light's position.
    constexpr float kLightFrustumNear = 0.01f;
    // Lights wider than this share of the view distance rank first.
    constexpr float kWideLightShare = 0.33f;
    // Differences no larger than this count as none in the shading values.
    constexpr float kLightSpreadEpsilon = 0.0001f;
    // Stands in for 1 / spread when the inner and outer cosines nearly agree and the division
    // would blow up.
    constexpr float kFlatConeSpread = 128.0f;
    // Lies below every possible cosine, so a direction compared with it always counts as inside.
    constexpr float kNoConeCos = -10.0f;
    // Spot-light intersections use a cone of at most 89 degrees.
    constexpr float kWidestIntersectCone = 1.5533431f;
    // 90 degrees in radians: as a half angle it opens the cone into a half space, which is how
    // Intersect treats a hemisphere.
    constexpr float kHalfTurn = 1.5707964f;
    // DrawDebug turns a step into an angle with the factor 0.0625 = 1 / 16, so the two must change
    // together.
    constexpr std::int32_t kDebugConeSteps = 16;
    constexpr float kDebugCrossSize = 1.0f;
    // Boundary points found by the ray test count as inside within this
    // share of the range.
    constexpr float kLightRayTolerance = 0.0001f;

    // Signed gap from a value to the interval, zero inside it: 5 against 1..3 gives 2, and 0 gives
    // -1. SquaredDistanceToBox squares the result, so the sign drops out.
    float LightAxisGap(float value, float low, float high)
    {
        if (value < low)
            return value - low;
        if (value > high)
            return value - high;
        return 0.0f;
    }

    // The roots of a t^2 + b t + c = 0 appended to roots; a linear equation
    // when a is nearly zero.
    void AppendLightRayRoots(float a, float b, float c, std::vector<float>& roots)
    {
        // With b zero as well there is no crossing to report and roots stays as it was.
        if (std::fabs(a) < 1e-12f)
        {
            if (b != 0.0f)
                roots.push_back(-c / b);
            return;
        }
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
            return;
        const float root = std::sqrt(discriminant);
        // Not in ascending order when a is negative: a = -1, b = 6, c = -5 gives 5 and then 1.
        // IntersectCone sorts the list for this reason.
        roots.push_back((-b - root) / (2.0f * a));
        roots.push_back((-b + root) / (2.0f * a));
    }
}

float LightRadians(float degrees)
{
    return degrees * 3.1415927f * 0.0055555557f;
}

Light::Light(std::int32_t type) : lightViewProjection_(IdentityMatrix()), lightType_(type)
{
    flags &= ~kFlagCastsShadows;
}

// Angles, distances and intensity go through the setters, so the limits that hold for later
// changes hold from the start.
Light::Light(const Vector4& color0, const Vector4& diffuseColor, const Vector4& specularColor, std::int32_t type,
             float innerAngle, float outerAngle, float nearDistance, float range, bool castsShadows,
             float volumeIntensity)
    : color0_(color0), diffuseColor_(diffuseColor), specularColor_(specularColor),
      lightViewProjection_(IdentityMatrix()), lightType_(type)
{
    SetConeAngles(innerAngle, outerAngle);
    SetDistances(nearDistance, range);
    SetVolumeIntensity(volumeIntensity);
    if (castsShadows)
        flags |= kFlagCastsShadows;
    else
        flags &= ~kFlagCastsShadows;
}

Light::~Light() = default;

void Light::SetConeAngles(float inner, float outer)
{
    // Written so that NaN takes the lower bound as well.
    innerAngle_ = !(inner >= kMinInnerAngle) ? kMinInnerAngle : std::min(inner, kMaxInnerAngle);
    // Measured against the inner angle just clamped, so the order of these lines matters. If the
    // limits admit them, inner 30 and outer 20 become 30 and 31.
    outerAngle_ = !(outer >= innerAngle_ + 1.0f) ? innerAngle_ + 1.0f : outer;
    outerAngle_ = std::min(outerAngle_, kMaxOuterAngle);
}

// Keeps the range at least one unit beyond the near distance, which is clamped first: with near 5
// accepted, a range of 2 becomes 6. There is no upper limit.
void Light::SetDistances(float nearDistance, float range)
{
    nearDistance_ = !(nearDistance >= kMinNearDistance) ? kMinNearDistance : nearDistance;
    range_ = !(range >= nearDistance_ + 1.0f) ? nearDistance_ + 1.0f : range;
}

void Light::SetVolumeIntensity(float value)
{
    // Negative values and NaN both fail the comparison and become 0.
    volumeIntensity_ = value > 0.0f ? value : 0.0f;
}

// The light type picks the kind of texture, a cube map for omni lights and a flat one otherwise.
// With a null name or no started renderer nothing is loaded, and the assignment at the end drops
// the texture held so far.
void Light::SetProjectorTexture(const char* name, bool asynchronous)
{
    RefHolder<DAL_Texture> loaded;
    Renderer* renderer = PeekStartedRenderer();
    if (name != nullptr && renderer != nullptr)
    {
        if (lightType_ == kOmni)
        {
            RefHolder<DAL_TextureCUBE> cube;
            renderer->device->LoadTextureCUBE(&cube, name, true, asynchronous);
            loaded = cube;
        }
        else
        {
            RefHolder<DAL_Texture2D> flat;
            renderer->device->LoadTexture2D(&flat, name, true, asynchronous);
            loaded = flat;
        }
    }
    projectorTexture_ = loaded;
}

// Runs the camera's Update before handing it out, so Render and TestBounds read its values after
// that call. The result is null when there is no renderer or no camera, and both callers check for
// it.
Camera* Light::CurrentCamera()
{
    Renderer* renderer = PeekRenderer();
    Camera* camera = renderer != nullptr ? renderer->camera : nullptr;
    if (camera != nullptr)
        camera->Update();
    return camera;
}

std::int32_t Light::Update()
{
    return CallUpdateCallback();
}

// The frame index is ignored; whichever is asked for, the result is the light's one frame matrix.
Matrix4& Light::ComputeWorldMatrix(Matrix4& out, std::int32_t)
{
    return ComputeFrameMatrix(out);
}

std::int32_t Light::UpdateTransform()
{
    ComputeWorldMatrix(worldMatrix, kOwnFrame);
    float* rows[3] = {&worldMatrix.rows[0].x, &worldMatrix.rows[1].x, &worldMatrix.rows[2].x};
    // Scale sits in the columns, as ComposeTransformMatrix puts it there, so each column of the
    // upper 3x3 is divided by its length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    // DrawDebug uses the rows as directions without normalising them, and row 3, the position, is
    // left alone.
    for (int column = 0; column < 3; ++column)
    {
        const float length =
            std::sqrt(rows[0][column] * rows[0][column] + rows[1][column] * rows[1][column] +
                      rows[2][column] * rows[2][column]);
        // A collapsed axis has no scale to take away.
        if (!(length > 0.0f))
            continue;
        for (float* row : rows)
            row[column] /= length;
    }
    return CallTransformCallback();
}

Vector4 Light::GetDirection() const
{
    return Normalize3(worldMatrix.rows[2]);
}

// Returns 0 when the light is culled or no camera exists, otherwise what the render callback
// returns. The light is added to the renderer before that callback runs.
std::int32_t Light::Render()
{
    Renderer* renderer = PeekRenderer();
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return 0;
    const Vector4 position = GetPosition();
    const Vector4 toLight = Vector4Difference(position, camera->position);
    // With a far distance of 1000 and a range of 50, a light more than 1050 away is skipped. The
    // lower bound of 0 matters because squaring would turn a negative reach into a positive one.
    const float reach = std::max(camera->farDistance + range_, 0.0f);
    if (Dot3(toLight, toLight) > reach * reach)
        return 0;
    const Vector4 extent = {range_, range_, range_, 0.0f};
    // A reflection pass skips this test, so there the distance check alone decides.
    if (!renderer->reflectionPass &&
        !Renderer::BoxPassesClipTest(Vector4Difference(position, extent), Vector4Sum(position, extent),
                                     camera->viewProjectionMatrix))
        return 0;
    if (lightType_ == kHemisphere || lightType_ == kSpot)
    {
        direction_ = GetDirection();
        const float halfAngle = lightType_ == kSpot ? LightRadians(outerAngle_) : kHemisphereOuter;
        // The up vector must not run parallel to the direction, or the view basis would collapse.
        // Once x exceeds 0.75 in size, y can be at most about 0.66, so the y axis is a sound
        // choice there.
        const Vector4 up = std::fabs(direction_.x) > 0.75f ? Vector4{0.0f, 1.0f, 0.0f, 0.0f}
                                                           : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        const Matrix4 view = MatrixLookTo(position, Vector4Scaled(direction_, -1.0f), up);
        // The cotangent of the half angle scales x and y: 45 degrees gives 1, 30 degrees about
        // 1.73. The outer angle is therefore measured from the axis, not across the whole cone.
        const float c = std::cos(halfAngle) / std::sin(halfAngle);
        // The projection divides by minus the view z, so a view z of -0.01 maps to depth 0 and one
        // of -range_ to depth 1.
        const float z = range_ / (kLightFrustumNear - range_);
        const Matrix4 projection = {{{c, 0.0f, 0.0f, 0.0f},
                                     {0.0f, c, 0.0f, 0.0f},
                                     {0.0f, 0.0f, z, -1.0f},
                                     {0.0f, 0.0f, z * kLightFrustumNear, 0.0f}}};
        lightViewProjection_ = MultiplyMatrices(view, projection);
    }
    renderer->AddLight(this);
    return CallRenderCallback();
}

// Zero when the light lies inside the box. From (5, 0, 0) to a box spanning 1..3 on each axis the
// gaps are 2, -1 and -1, which gives 6.
float Light::SquaredDistanceToBox(const Vector4& boxMin, const Vector4& boxMax) const
{
    const Vector4 position = GetPosition();
    const float dx = LightAxisGap(position.x, boxMin.x, boxMax.x);
    const float dy = LightAxisGap(position.y, boxMin.y, boxMax.y);
    const float dz = LightAxisGap(position.z, boxMin.z, boxMax.z);
    return dx * dx + dy * dy + dz * dz;
}

bool Light::BoxInFrustum(const Vector4& boxMin, const Vector4& boxMax) const
{
    return Renderer::BoxPassesClipTest(boxMin, boxMax, lightViewProjection_);
}

// Returns -1 for a box the light does not reach, otherwise a rank from 0 to 1 in which lower means
// closer relative to the range. A box 5 away from a light of range 10 ranks 25 / 100 = 0.25. With
// a far distance of 1000, a light whose range exceeds 330 ranks 0 for whatever it reaches.
float Light::TestBounds(const Vector4& boxMin, const Vector4& boxMax) const
{
    const float distanceSquared = SquaredDistanceToBox(boxMin, boxMax);
    if (distanceSquared > range_ * range_)
        return -1.0f;
    if (lightType_ == kHemisphere || lightType_ == kSpot)
    {
        if (!BoxInFrustum(boxMin, boxMax))
            return -1.0f;
    }
    else if (lightType_ != kOmni)
        return -1.0f;
    const Camera* camera = CurrentCamera();
    if (camera != nullptr && range_ > kWideLightShare * camera->farDistance)
        return 0.0f;
    return distanceSquared / (range_ * range_);
}

bool Light::TouchesBox(const Vector4& boxMin, const Vector4& boxMax) const
{
    if (SquaredDistanceToBox(boxMin, boxMax) > range_ * range_)
        return false;
    // Types other than these two are decided by distance alone.
    if (lightType_ != kHemisphere && lightType_ != kSpot)
        return true;
    return BoxInFrustum(boxMin, boxMax);
}

bool Light::TouchesPoint(const Vector4& point) const
{
    const Vector4 offset = Vector4Difference(point, GetPosition());
    if (Dot3(offset, offset) >= range_ * range_)
        return false;
    if (lightType_ != kHemisphere && lightType_ != kSpot)
        return true;
    // The clip test takes boxes, so the point is widened into a tiny one that ends at the point
    // itself.
    const Vector4 nudge = {0.0001f, 0.0001f, 0.0001f, 0.0f};
    return BoxInFrustum(Vector4Difference(point, nudge), point);
}

// Inner 30 and outer 60 degrees give cosines 0.866 and 0.5, so cosOuter is 0.5 and inverseSpread 1
// / 0.366, about 2.73. Multiplying (cosine - cosOuter) by it runs from 0 at the outer edge to 1 at
// the inner one.
void Light::GetConeParameters(float& cosOuter, float& inverseSpread) const
{
    if (lightType_ != kHemisphere && lightType_ != kSpot)
    {
        cosOuter = kNoConeCos;
        inverseSpread = 1.0f;
        return;
    }
    const float inner = lightType_ == kSpot ? LightRadians(innerAngle_) : kHemisphereInner;
    const float outer = lightType_ == kSpot ? LightRadians(outerAngle_) : kHemisphereOuter;
    const float cosInner = std::cos(inner);
    cosOuter = std::cos(outer);
    const float spread = cosInner - cosOuter;
    inverseSpread = std::fabs(spread) > kLightSpreadEpsilon ? 1.0f / spread : kFlatConeSpread;
}

// Near 10 and range 60 give 1 / 50 = 0.02, so a distance of 35 lies (35 - 10) * 0.02 = 0.5 of the
// way through the falloff. The guard still matters after SetDistances: near 1e9, adding 1 to a
// float changes nothing and the difference is 0.
float Light::GetFalloffScale() const
{
    const float falloff = range_ - nearDistance_;
    return falloff > kLightSpreadEpsilon ? 1.0f / falloff : 1.0f / kLightSpreadEpsilon;
}

void Light::GetShaderParameters(Vector4& position, Vector4& direction, Vector4& colour, Vector4& parameters) const
{
    position = GetPosition();
    // The spare w component carries the near distance, where the falloff scaled by parameters.x
    // begins.
    position.w = nearDistance_;
    direction = lightType_ == kHemisphere || lightType_ == kSpot ? direction_ : Vector4{};
    colour = {diffuseColor_.x, diffuseColor_.y, diffuseColor_.z, 1.0f};
    parameters.x = GetFalloffScale();
    parameters.y = range_;
    GetConeParameters(parameters.z, parameters.w);
}

void Light::DrawDebug() const
{
    Renderer* renderer = PeekRenderer();
    // A colour of 0 switches the drawing off.
    if (debugColor == 0 || renderer == nullptr || renderer->debugDraw == nullptr)
        return;
    DebugDraw& draw = *renderer->debugDraw;
    const Vector4 position = GetPosition();
    const Vector4 direction = GetDirection();
    const Vector4& side = worldMatrix.rows[0];
    const Vector4& up = worldMatrix.rows[1];
    const Vector4& axis = worldMatrix.rows[2];
    draw.DrawCross(position, kDebugCrossSize, debugColor);
    if (lightType_ == kSpot)
    {
        const Vector4 nearTip = Vector4Sum(position, Vector4Scaled(direction, nearDistance_));
        const Vector4 farTip = Vector4Sum(position, Vector4Scaled(direction, range_));
        draw.DrawLine(position, farTip, debugColor, debugColor);
        const float inner = LightRadians(innerAngle_);
        const float outer = LightRadians(outerAngle_);
        // The ring centre lies at distance * cos along the axis and its radius is distance * sin,
        // so ring points sit on the sphere of that distance: range 10 and outer 30 degrees give
        // 8.66 and 5.
        const Vector4 innerAxis = Vector4Sum(position, Vector4Scaled(axis, nearDistance_ * std::cos(inner)));
        const Vector4 outerAxis = Vector4Sum(position, Vector4Scaled(axis, range_ * std::cos(outer)));
        Vector4 lastInner;
        Vector4 lastOuter;
        // Runs to 16 inclusive, because the last point falls on the first and closes the rings.
        for (std::int32_t step = 0; step <= kDebugConeSteps; ++step)
        {
            const float angle = static_cast<float>(step) * 0.0625f * 2.0f * 3.1415927f;
            const Vector4 radial =
                Vector4Sum(Vector4Scaled(side, -std::sin(angle)), Vector4Scaled(up, std::cos(angle)));
            const Vector4 innerPoint =
                Vector4Difference(innerAxis, Vector4Scaled(radial, nearDistance_ * std::sin(inner)));
            const Vector4 outerPoint = Vector4Difference(outerAxis, Vector4Scaled(radial, range_ * std::sin(outer)));
            draw.DrawLine(nearTip, innerPoint, debugColor, debugColor);
            draw.DrawLine(position, innerPoint, debugColor, debugColor);
            draw.DrawLine(farTip, outerPoint, debugColor, debugColor);
            draw.DrawLine(position, outerPoint, debugColor, debugColor);
            if (step > 0)
            {
                draw.DrawLine(lastInner, innerPoint, debugColor, debugColor);
                draw.DrawLine(lastOuter, outerPoint, debugColor, debugColor);
            }
            lastInner = innerPoint;
            lastOuter = outerPoint;
        }
        return;
    }
    if (lightType_ != kOmni && lightType_ != kHemisphere)
        return;
    // A hemisphere shows the half of its circles on the lit side.
    const float sideArc = lightType_ == kOmni ? 360.0f : 180.0f;
    for (const float radius : {nearDistance_, range_})
    {
        draw.DrawArcX(worldMatrix, radius, debugColor, 0.0f, sideArc);
        draw.DrawArcY(worldMatrix, radius, debugColor, 0.0f, sideArc);
        draw.DrawArcZ(worldMatrix, radius, debugColor, 0.0f, 360.0f);
    }
    if (lightType_ == kHemisphere)
        draw.DrawLine(position, Vector4Sum(position, Vector4Scaled(direction, range_)), debugColor, debugColor);
}

// Returns the ray parameter of the first hit, in multiples of the direction's length, 0 when the
// origin is already inside and -1 for a miss. updateFirst runs UpdateChain before the world matrix
// is used.
float Light::Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst)
{
    if (updateFirst)
        UpdateChain();
    switch (lightType_)
    {
    case kOmni: {
        const Vector4 offset = Vector4Difference(origin, GetPosition());
        const float offsetSquared = Dot3(offset, offset);
        if (offsetSquared <= range_ * range_)
            return 0.0f;
        const float a = Dot3(direction, direction);
        const float b = 2.0f * Dot3(offset, direction);
        const float c = offsetSquared - range_ * range_;
        const float discriminant = b * b - 4.0f * a * c;
        // A zero direction has no crossing, and the test keeps the divisions below from dividing
        // by 0.
        if (a == 0.0f || discriminant < 0.0f)
            return -1.0f;
        const float root = std::sqrt(discriminant);
        // For range 2 and a ray from 5 units away heading straight at the light with unit length,
        // a = 1, b = -10 and c = 21, which gives 3 and 7; the hit is at 3.
        const float nearer = (-b - root) / (2.0f * a);
        const float farther = (-b + root) / (2.0f * a);
        if (nearer >= 0.0f)
            return nearer;
        return farther >= 0.0f ? farther : -1.0f;
    }
    case kSpot:
        return IntersectCone(origin, direction, std::min(LightRadians(outerAngle_), kWidestIntersectCone));
    case kHemisphere:
        return IntersectCone(origin, direction, kHalfTurn);
    default:
        return -1.0f;
    }
}

// Solves the ball, the cone and the apex plane separately, then keeps the first crossing that
// satisfies the whole region. A zero direction yields no crossings, so it misses unless the origin
// is inside.
float Light::IntersectCone(const Vector4& origin, const Vector4& direction, float halfAngle) const
{
    const Vector4 axis = GetDirection();
    const Vector4 offset = Vector4Difference(origin, GetPosition());
    const float cosHalf = std::cos(halfAngle);
    const float tolerance = kLightRayTolerance * range_;
    const auto inside = [&](float t) {
        const Vector4 point = Vector4Sum(offset, Vector4Scaled(direction, t));
        const float lengthSquared = Dot3(point, point);
        if (lengthSquared > (range_ + tolerance) * (range_ + tolerance))
            return false;
        // Compares without dividing by the length, so the apex itself, at length 0, passes. The
        // tolerance is needed because crossings lie on the boundary, where rounding can put them
        // just outside.
        return Dot3(point, axis) >= cosHalf * std::sqrt(lengthSquared) - tolerance;
    };
    if (inside(0.0f))
        return 0.0f;
    // The ray enters the region where it crosses the ball, the cone or the
    // plane through the apex while inside the other bounds: the first such
    // crossing ahead of the origin is the hit.
    std::vector<float> crossings;
    const float alongAxis = Dot3(offset, axis);
    const float rayAlongAxis = Dot3(direction, axis);
    const float cosSquared = cosHalf * cosHalf;
    AppendLightRayRoots(Dot3(direction, direction), 2.0f * Dot3(offset, direction),
                        Dot3(offset, offset) - range_ * range_, crossings);
    // Squaring the cone equation also matches the mirrored cone behind the apex; inside() rejects
    // those roots.
    AppendLightRayRoots(rayAlongAxis * rayAlongAxis - cosSquared * Dot3(direction, direction),
                        2.0f * (alongAxis * rayAlongAxis - cosSquared * Dot3(offset, direction)),
                        alongAxis * alongAxis - cosSquared * Dot3(offset, offset), crossings);
    // For a hemisphere this plane is the flat side of the region.
    if (rayAlongAxis != 0.0f)
        crossings.push_back(-alongAxis / rayAlongAxis);
    std::sort(crossings.begin(), crossings.end());
    for (const float t : crossings)
        if (t >= 0.0f && inside(t))
            return t;
    return -1.0f;
}
