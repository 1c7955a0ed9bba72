/*
 * Turns, moves and blends a position with two stored axes. The rotations and moves work on the
 * axes as they stand, so each call builds on the result of the one before and their order matters.
 */
#include "game/world/Transform.h"

#include "core/VectorMath.h"

namespace
{
Vector4 TurnedAbout(const Vector4& vector, const Vector4& axis, float angle)
{
    // The axis is normalised here, so callers may pass one of any length.
    return TransformRowVector(vector, MatrixFromAxisAngle(Normalize3(axis), angle));
}

Vector4 BlendedVector(const Vector4& current, const Vector4& target, float t)
{
    // There is no lower bound: a negative t moves away from the target. Going from 2 to 6 with t
    // 0.25 gives 1.5 + 1.5 = 3.
    if (t > 1.0f)
        return target;
    const float keep = 1.0f - t;
    return {current.x * keep + target.x * t, current.y * keep + target.y * t, current.z * keep + target.z * t,
            current.w * keep + target.w * t};
}

void MoveAlong(Vector4& position, const Vector4& direction, float distance)
{
    // The direction's length counts towards the distance, and w is left alone.
    position.x += direction.x * distance;
    position.y += direction.y * distance;
    position.z += direction.z * distance;
}
} // namespace

float DegreesToRadians(float degrees)
{
    const float turned = degrees * 3.1415927f;
    return turned * 0.0055555557f;
}

void Transform::RotateAroundForward(float angle)
{
    up = TurnedAbout(up, forward, angle);
}

void Transform::RotateAroundUp(float angle)
{
    forward = TurnedAbout(forward, up, angle);
}

void Transform::RotateAroundSide(float angle)
{
    // Taken before either axis turns, so that both turn about the same line and keep the angle
    // between them.
    const Vector4 side = Cross3(forward, up);
    up = TurnedAbout(up, side, angle);
    forward = TurnedAbout(forward, side, angle);
}

void Transform::Move(const Vector4& offset)
{
    MoveAlong(position, offset, 1.0f);
}

void Transform::MoveForward(float distance)
{
    MoveAlong(position, forward, distance);
}

void Transform::MoveUp(float distance)
{
    MoveAlong(position, up, distance);
}

void Transform::MoveSide(float distance)
{
    MoveAlong(position, Cross3(forward, up), distance);
}

void Transform::BlendTo(const Vector4& targetPosition, const Vector4& targetForward, const Vector4& targetUp,
                        float t)
{
    BlendPosition(targetPosition, t);
    BlendForward(targetForward, t);
    BlendUp(targetUp, t);
}

void Transform::BlendForward(const Vector4& target, float t)
{
    // Halfway between two unit axes at right angles the result is only about 0.71 long.
    forward = BlendedVector(forward, target, t);
}

void Transform::BlendUp(const Vector4& target, float t)
{
    up = BlendedVector(up, target, t);
}

void Transform::BlendPosition(const Vector4& target, float t)
{
    position = BlendedVector(position, target, t);
}
