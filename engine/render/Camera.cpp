/*
 * Builds the view and projection matrices, their product and the three inverses from the camera's
 * placement and lens fields, and answers frustum and pick-ray queries with them. Update works only
 * while dirty is set, and the getters and queries go through it first, so a changed field takes
 * effect only once dirty is set as well. SetReflection writes mirrored matrices straight into the
 * members and leaves dirty clear, which keeps them until the next change. Vectors are rows, so in
 * a product the matrix applied first stands first.
 */
#include "render/Camera.h"

#include "core/VectorMath.h"

#include <cmath>
#include <numbers>

namespace
{
    constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
    // The oblique near plane keeps at least this far beyond the near distance.
    constexpr float kObliqueClearance = 0.1f + 0.0001f;

    Vector4 CameraAxisScaled(const Vector4& v, float factor)
    {
        return {v.x * factor, v.y * factor, v.z * factor, v.w * factor};
    }

    Vector4 CameraAxisSum(const Vector4& a, const Vector4& b)
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }

    // The right-handed view: the left-handed look-to along the negated
    // direction.
    Matrix4 RightHandedView(const Vector4& eye, const Vector4& direction, const Vector4& up)
    {
        return MatrixLookTo(eye, {-direction.x, -direction.y, -direction.z, -direction.w}, up);
    }

    Vector4 MirrorDirection(const Vector4& v, const Matrix4& mirror)
    {
        // With w = 0 the mirror's translation row adds nothing, so a direction is turned but not
        // moved.
        return TransformRowVector({v.x, v.y, v.z, 0.0f}, mirror);
    }
}

Camera::Camera()
{
    Update();
}

Matrix4 Camera::MonoProjection() const
{
    return MatrixPerspectiveFovRH(fieldOfView * kDegreesToRadians, aspect, nearDistance, farDistance);
}

Matrix4 Camera::OffAxisProjection(float shift) const
{
    const float halfHeight = nearDistance * std::tan(fieldOfView * kDegreesToRadians);
    const float halfWidth = halfHeight * aspect;
    return MatrixPerspectiveOffCenterRH(-halfWidth + shift, halfWidth + shift, -halfHeight, halfHeight,
                                        nearDistance, farDistance);
}

void Camera::Update()
{
    if (!dirty)
        return;
    Vector4 eye = position;
    if (std::fabs(eyeOffset) > kStereoThreshold)
    {
        // An offset of 0.03 stays 0.03 at a width of 1920 and becomes 0.06 at 3840.
        const float shift = eyeOffset * (backBufferWidth / kStereoReferenceWidth);
        if (offAxis)
        {
            const Vector4 side = Cross3(Normalize3(direction), Normalize3(up));
            eye = CameraAxisSum(position, CameraAxisScaled(side, shift));
            // The near window slides against the eye's shift in the ratio of near to convergence
            // distance, so the views of shifted eyes coincide at convergenceDistance, which must
            // not be zero here.
            projectionMatrix = OffAxisProjection(-(nearDistance / convergenceDistance) * shift);
        }
        else
        {
            projectionMatrix = MonoProjection();
            // Adding shift times row 0 to row 3 equals moving view-space x by shift before
            // projecting, so the eye and the view matrix stay as they are.
            projectionMatrix.rows[3] =
                CameraAxisSum(projectionMatrix.rows[3], CameraAxisScaled(projectionMatrix.rows[0], shift));
        }
    }
    else
    {
        projectionMatrix = MonoProjection();
    }
    viewMatrix = RightHandedView(eye, direction, up);
    viewProjectionMatrix = MultiplyMatrices(viewMatrix, projectionMatrix);
    UpdateInverses();
    dirty = false;
}

void Camera::UpdateIfDirty()
{
    if (dirty)
        Update();
}

void Camera::UpdateInverses()
{
    Vector4 determinant;
    MatrixInverse(inverseViewMatrix, determinant, viewMatrix);
    MatrixInverse(inverseProjectionMatrix, determinant, projectionMatrix);
    MatrixInverse(inverseViewProjectionMatrix, determinant, viewProjectionMatrix);
}

void Camera::GetViewMatrix(Matrix4& out)
{
    UpdateIfDirty();
    out = viewMatrix;
}

void Camera::GetProjectionMatrix(Matrix4& out)
{
    UpdateIfDirty();
    out = projectionMatrix;
}

// The derived matrices and the dirty flag come along, so a copy of a mirrored camera is mirrored
// too.
void Camera::CopyFrom(const Camera& other)
{
    *this = other;
}

bool Camera::SetReflection(const Vector4& plane, float newNearDistance, float newFarDistance, bool oblique)
{
    const float normalLength = std::sqrt(Dot3(plane, plane));
    if (!(normalLength > 0.0f) || !std::isfinite(normalLength))
        return false;
    // A pending change is worked in first: the mirror needs a current view matrix, and a flag left
    // set would make the next getter overwrite the reflected matrices.
    UpdateIfDirty();
    nearDistance = newNearDistance;
    farDistance = newFarDistance;
    projectionMatrix = MonoProjection();

    const float inverseLength = 1.0f / normalLength;
    const Vector4 unitNormal = {plane.x * inverseLength, plane.y * inverseLength, plane.z * inverseLength, 0.0f};
    // The plane is given as n . p = w but passed on as n . p + d = 0, hence the minus. For (0, 2,
    // 0, 6) the normal becomes (0, 1, 0) and d = -3, the mirror at y = 3.
    const Matrix4 mirror = MatrixReflect({unitNormal.x, unitNormal.y, unitNormal.z, -plane.w * inverseLength});
    // World points are reflected first and then seen by the old view. This flips the handedness,
    // and with it the winding of triangles on screen.
    viewMatrix = MultiplyMatrices(mirror, viewMatrix);
    viewProjectionMatrix = MultiplyMatrices(viewMatrix, projectionMatrix);
    UpdateInverses();

    const float positionW = position.w;
    position = TransformRowVector({position.x, position.y, position.z, 1.0f}, mirror);
    position.w = positionW;
    direction = MirrorDirection(direction, mirror);
    up = MirrorDirection(up, mirror);

    if (oblique)
        MakeNearPlaneOblique(unitNormal, plane.w * inverseLength);
    return true;
}

void Camera::MakeNearPlaneOblique(const Vector4& unitNormal, float planeDistance)
{
    // A frame whose z = 0 plane is the mirror: clip space sees that plane as
    // the third column of the inverse of frame x view-projection.
    const Vector4 forward = {-unitNormal.x, -unitNormal.y, -unitNormal.z, 0.0f};
    // The helper must not be nearly parallel to forward, or the cross product below would vanish;
    // Y stands in when forward lies close to the Z axis.
    const Vector4 helper = std::fabs(forward.z) > 0.9f ? Vector4{0.0f, 1.0f, 0.0f, 0.0f}
                                                       : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 right = Normalize3(Cross3(helper, forward));
    const Vector4 frameUp = Cross3(forward, right);
    float distance = planeDistance;
    // With a near distance of 0.1 the least distance is 0.2001, so 0.05 becomes 0.2001 and -0.05
    // becomes -0.2001.
    const float closest = nearDistance + kObliqueClearance;
    if (closest > std::fabs(distance))
        distance = std::copysign(closest, distance);
    const Vector4 origin = {unitNormal.x * distance, unitNormal.y * distance, unitNormal.z * distance, 1.0f};
    const Matrix4 frame = {{right, frameUp, forward, origin}};

    Matrix4 inverse;
    Vector4 determinant;
    MatrixInverse(inverse, determinant, MultiplyMatrices(frame, viewProjectionMatrix));
    Vector4 clipPlane = {-inverse.rows[0].z, -inverse.rows[1].z, -inverse.rows[2].z, -inverse.rows[3].z};
    // A plane without a usable z coefficient cannot be scaled to z = 1; the ordinary projection
    // then stays in force.
    if (!(clipPlane.z != 0.0f) || !std::isfinite(clipPlane.z))
        return;
    clipPlane = CameraAxisScaled(clipPlane, 1.0f / clipPlane.z);

    // Replaces clip z by the point's product with the plane, whose z coefficient is now 1, as in
    // the identity. Points on the plane get z = 0, which is the near depth.
    Matrix4 depthFromPlane = IdentityMatrix();
    depthFromPlane.rows[0].z = clipPlane.x;
    depthFromPlane.rows[1].z = clipPlane.y;
    depthFromPlane.rows[3].z = clipPlane.w;
    projectionMatrix = MultiplyMatrices(projectionMatrix, depthFromPlane);
    viewProjectionMatrix = MultiplyMatrices(viewMatrix, projectionMatrix);
    Vector4 unused;
    MatrixInverse(inverseViewProjectionMatrix, unused, viewProjectionMatrix);
}

void Camera::GetFrustumSlice(Vector4 (&corners)[8], float sliceNear, float sliceFar)
{
    UpdateIfDirty();
    // The reciprocal scales are the half width and half height of the view at depth 1. With cx =
    // cy = 1 a corner ray is 1.732 long per unit of depth, so depth 10 lies 17.32 along it.
    const float cx = 1.0f / projectionMatrix.rows[0].x;
    const float cy = 1.0f / projectionMatrix.rows[1].y;
    const Vector4 viewDirections[4] = {{-cx, cy, -1.0f, 0.0f}, {cx, cy, -1.0f, 0.0f}, {cx, -cy, -1.0f, 0.0f},
                                       {-cx, -cy, -1.0f, 0.0f}};
    // A corner ray at view depth d is d x |(cx, cy, 1)| long.
    const float rayLengthPerDepth = std::sqrt(1.0f + cx * cx + cy * cy);
    for (int i = 0; i < 4; ++i)
    {
        const Vector4 worldDirection = Normalize3(TransformRowVector(viewDirections[i], inverseViewMatrix));
        corners[i] = CameraAxisSum(position, CameraAxisScaled(worldDirection, sliceNear * rayLengthPerDepth));
        corners[4 + i] = CameraAxisSum(position, CameraAxisScaled(worldDirection, sliceFar * rayLengthPerDepth));
    }
}

void Camera::GetFrustumCorners(Vector4 (&corners)[8])
{
    GetFrustumSlice(corners, nearDistance, farDistance);
}

void Camera::GetPickRay(float x, float y, Vector4& origin, Vector4& rayDirection)
{
    UpdateIfDirty();
    float vx = 0.0f;
    float vy = 0.0f;
    if (backBufferWidth > 0.0f && backBufferHeight > 0.0f)
    {
        vx = (2.0f * x / backBufferWidth - 1.0f) / projectionMatrix.rows[0].x;
        // Pixel rows count downwards and view y upwards, hence the minus: row 0 maps to the top
        // edge.
        vy = -(2.0f * y / backBufferHeight - 1.0f) / projectionMatrix.rows[1].y;
    }
    rayDirection = Normalize3(TransformRowVector({vx, vy, -1.0f, 0.0f}, inverseViewMatrix));
    origin = position;
}
