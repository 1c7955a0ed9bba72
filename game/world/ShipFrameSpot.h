#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

class GameEntity;

// A place in a ship's frame: a position and two axes, relative to the ship.
struct ShipFrameSpot
{
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};

    // The ship's turn without its position, for PlaceEntity.
    static Matrix4 ShipOrientation(const Vector4& forward, const Vector4& up);
    // Moves the entity to this spot of a ship turned by the orientation and
    // standing at the position, and rebuilds its matrix.
    void PlaceEntity(GameEntity& entity, const Matrix4& orientation, const Vector4& shipPosition) const;
};
