#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

// The angles the particle runtime turns camera-facing particles by, from
// the camera's view direction d, in radians within 0..2 pi: the yaw about
// the vertical, and a pitch taken in the plane that the yaw's octant makes
// the steadiest.
struct EffectCameraAngles
{
    float yaw = 0.0f;
    float pitch = 0.0f;
};
EffectCameraAngles ComputeEffectCameraAngles(const Vector4& direction);

// The sun's azimuth and elevation as the particle runtime takes them, in
// radians times 255, from its direction s: elevation asin(s.z), azimuth
// asin(s.x / cos(elevation)), 0 when the sun stands straight up or down. A
// direction longer than 1 is read as if each sine were at most 1.
struct EffectSunAngles
{
    float azimuth = 0.0f;
    float elevation = 0.0f;
};
EffectSunAngles ComputeEffectSunAngles(const Vector4& sunDirection);

// RotationAxis(y, -pi/2) x RotationAxis(z, -pi/2) x the inverse view,
// without its translation: a particle's local YZ plane turned to face the
// camera.
Matrix4 ComputeEffectOrientation(const Matrix4& view);
