/*
 * Copies a transform's placement and clamped field of view into a render camera and marks it
 * dirty. The orbit camera overrides that step: it rebuilds its axes from yaw and pitch and puts
 * the camera behind its own position. ApplyToRenderer calls the virtual ApplyTo and so serves both
 * kinds.
 */
#include "game/world/CameraTransform.h"

#include "render/Camera.h"
#include "render/Renderer.h"

#include <algorithm>

CameraTransform::CameraTransform()
{
    scale.x = kDefaultFieldOfView;
}

float CameraTransform::GetClampedFieldOfView() const
{
    return std::clamp(scale.x, kMinFieldOfView, kMaxFieldOfView);
}

void CameraTransform::ApplyTo(Camera& camera)
{
    camera.position = position;
    camera.direction = forward;
    camera.up = up;
    camera.fieldOfView = GetClampedFieldOfView();
    camera.dirty = true;
}

void CameraTransform::ApplyToRenderer()
{
    // A camera placed before the renderer exists never makes one.
    Renderer* renderer = PeekRenderer();
    if (renderer != nullptr && renderer->camera != nullptr)
        ApplyTo(*renderer->camera);
}

void OrbitCamera::ApplyTo(Camera& camera)
{
    // Starting from fixed axes on each call makes yaw and pitch absolute angles; otherwise the
    // turns would add up from call to call.
    forward = {0.0f, 0.0f, 1.0f, 0.0f};
    up = {0.0f, 1.0f, 0.0f, 0.0f};
    RotateAroundUp(yaw);
    RotateAroundSide(pitch);
    camera.position = {position.x - distance * forward.x, position.y - distance * forward.y,
                       position.z - distance * forward.z, position.w};
    camera.direction = forward;
    camera.up = up;
    camera.fieldOfView = GetClampedFieldOfView();
    camera.dirty = true;
}

void OrbitCamera::PlaceFacingX(float distanceForward)
{
    PlaceFacing({1.0f, 0.0f, 0.0f, 0.0f}, distanceForward);
}

void OrbitCamera::PlaceFacingZ(float distanceForward)
{
    PlaceFacing({0.0f, 0.0f, 1.0f, 0.0f}, distanceForward);
}

void OrbitCamera::PlaceFacing(const Vector4& facing, float distanceForward)
{
    forward = facing;
    up = {0.0f, 1.0f, 0.0f, 0.0f};
    // Turning first makes the move follow the turned direction.
    RotateAroundUp(yaw);
    MoveForward(distanceForward);
}
