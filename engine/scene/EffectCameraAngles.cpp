/*
 * Turns camera and sun directions into the angles and the orientation matrix used for particles.
 * The camera angles are wrapped into one turn, while the sun's may be negative and are scaled.
 */
#include "scene/EffectCameraAngles.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    constexpr float kEffectPi = std::numbers::pi_v<float>;
    constexpr float kEffectTurn = 2.0f * kEffectPi;

    float WrapEffectAngle(float angle)
    {
        // The loop lifts negative angles and fmod lowers large ones: -pi/2 becomes 3 pi/2.
        while (angle < 0.0f)
            angle += kEffectTurn;
        return std::fmod(angle, kEffectTurn);
    }
}

EffectSunAngles ComputeEffectSunAngles(const Vector4& s)
{
    // Below this cosine the sun stands too near the vertical for an azimuth.
    constexpr float kLeastCosine = 1e-4f;
    constexpr float kAngleScale = 255.0f;
    const float elevation = std::asin(std::clamp(s.z, -1.0f, 1.0f));
    const float cosine = std::cos(elevation);
    // The clamp keeps asin defined when rounding lifts the ratio above 1. For s = (0.5, 0.866, 0)
    // the cosine is 1 and the azimuth pi/6, returned as about 133.5.
    const float azimuth = std::fabs(cosine) >= kLeastCosine ? std::asin(std::clamp(s.x / cosine, -1.0f, 1.0f)) : 0.0f;
    return {azimuth * kAngleScale, elevation * kAngleScale};
}

EffectCameraAngles ComputeEffectCameraAngles(const Vector4& d)
{
    EffectCameraAngles angles;
    angles.yaw = WrapEffectAngle(std::atan2(d.x, d.y));
    const float yaw = angles.yaw;
    float pitch;
    // The larger horizontal component of d picks the plane: y around yaw 0 and pi, x around pi/2
    // and 3 pi/2. For d = (0, -1, 0) the yaw is pi and the pitch atan2(-1, 0), which wraps to 3
    // pi/2.
    if (yaw <= kEffectPi / 4.0f)
        pitch = std::atan2(d.z, d.y) + kEffectPi / 2.0f;
    else if (yaw <= 3.0f * kEffectPi / 4.0f)
        pitch = std::atan2(d.z, d.x) + kEffectPi / 2.0f;
    else if (yaw <= 5.0f * kEffectPi / 4.0f)
        pitch = std::atan2(d.y, d.z);
    else if (yaw <= 7.0f * kEffectPi / 4.0f)
        pitch = std::atan2(d.x, d.z);
    else
        pitch = std::atan2(d.z, d.y) + kEffectPi / 2.0f;
    angles.pitch = WrapEffectAngle(pitch);
    return angles;
}

Matrix4 ComputeEffectOrientation(const Matrix4& view)
{
    Matrix4 inverse;
    Vector4 determinant;
    MatrixInverse(inverse, determinant, view);
    const Matrix4 turn = MultiplyMatrices(RotationAxisMatrix(-kEffectPi / 2.0f, 0.0f, 1.0f, 0.0f),
                                          RotationAxisMatrix(-kEffectPi / 2.0f, 0.0f, 0.0f, 1.0f));
    // Only the turn: particles keep their own place, not the camera's.
    Matrix4 orientation = MultiplyMatrices(turn, inverse);
    orientation.rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return orientation;
}
