/*
 * Carries a spot fixed in a ship's frame into the world, turning its offset and axes with the
 * ship.
 */
#include "game/world/ShipFrameSpot.h"

#include "game/world/GameEntity.h"

#include "core/VectorMath.h"

Matrix4 ShipFrameSpot::ShipOrientation(const Vector4& forward, const Vector4& up)
{
    Matrix4 orientation;
    BuildOrientationMatrix(up, forward, {0.0f, 0.0f, 0.0f, 0.0f}, orientation);
    return orientation;
}

void ShipFrameSpot::PlaceEntity(GameEntity& entity, const Matrix4& orientation, const Vector4& shipPosition) const
{
    // A w of 0 keeps any translation out; the ship's position is added separately.
    const auto turn = [&orientation](const Vector4& v) {
        return TransformRowVector({v.x, v.y, v.z, 0.0f}, orientation);
    };
    entity.position = Vector4Sum(turn(position), shipPosition);
    entity.forward = turn(forward);
    entity.up = turn(up);
    entity.UpdateWorldMatrix();
}
