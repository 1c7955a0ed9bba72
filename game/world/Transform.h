#pragma once

#include "core/Vector4.h"

// Where an object of the space world is and which way it faces: a position,
// an up and a forward axis (w 0) and a scale slot whose first float is the
// transform's scalar. The side axis is forward x up, never stored. Angles
// are radians; a vector v turns as the row vector v x M.
class Transform
{
public:
    Transform() = default;
    virtual ~Transform() = default;
    Transform(const Transform&) = default;
    Transform& operator=(const Transform&) = default;

    // Roll: up turns about the forward axis.
    void RotateAroundForward(float angle);
    // Yaw: forward turns about the up axis.
    void RotateAroundUp(float angle);
    // Pitch: both axes turn about the side axis.
    void RotateAroundSide(float angle);

    void Move(const Vector4& offset);
    void MoveForward(float distance);
    void MoveUp(float distance);
    // Along forward x up as it stands, not normalised.
    void MoveSide(float distance);

    // t above 1 takes the targets; otherwise each vector moves the fraction
    // t of the way, the axes not renormalised.
    void BlendTo(const Vector4& targetPosition, const Vector4& targetForward, const Vector4& targetUp, float t);
    void BlendForward(const Vector4& target, float t);
    void BlendUp(const Vector4& target, float t);
    void BlendPosition(const Vector4& target, float t);

    float GetScale() const { return scale.x; }
    void SetScale(float value) { scale.x = value; }

    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 scale = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Degrees turned to radians in single precision, x 3.1415927 then
// x 0.0055555557, as the game's data and placements always were.
float DegreesToRadians(float degrees);
