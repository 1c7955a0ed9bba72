#pragma once

#include "game/world/Transform.h"

class Camera;

// A transform that drives a camera: its first scale float is the field of
// view in degrees (30 at first), handed on within 1..89.
class CameraTransform : public Transform
{
public:
    static constexpr float kDefaultFieldOfView = 30.0f;
    static constexpr float kMinFieldOfView = 1.0f;
    static constexpr float kMaxFieldOfView = 89.0f;

    CameraTransform();

    float GetFieldOfView() const { return scale.x; }
    void SetFieldOfView(float degrees) { scale.x = degrees; }
    float GetClampedFieldOfView() const;

    // Position, forward and up into the camera, which is marked changed.
    virtual void ApplyTo(Camera& camera);
    // The same into the renderer's current camera, when it has one.
    void ApplyToRenderer();
};

// A camera circling its position at a distance: turned by the yaw and then
// the pitch, it looks at the position from distance behind.
class OrbitCamera : public CameraTransform
{
public:
    void ApplyTo(Camera& camera) override;
    // Faces +x or +z, turned by the yaw, and moves the position forward.
    void PlaceFacingX(float distanceForward);
    void PlaceFacingZ(float distanceForward);

    float yaw = 0.0f;
    float pitch = -0.7853982f;
    float distance = 100.0f;
    float minDistance = 0.0f;
    float maxDistance = 1000.0f;
    float minAngle = -3.1415927f;
    float maxAngle = 3.1415927f;

private:
    void PlaceFacing(const Vector4& facing, float distanceForward);
};
