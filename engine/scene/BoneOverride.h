#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>
#include <map>

// A transform that replaces part of one bone's animated pose: its rotation
// and position carry down to the bone's children, its scale shapes only the
// bone itself.
struct BoneOverride
{
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 position = {};
    // w is always 1.
    Vector4 scale = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint64_t boneNameId = 0;
    // Rows 0-2 the rotation of the quaternion, row 3 the position with w 1.
    Matrix4 rotationTranslation;
    // The diagonal scale x, y, z, 1.
    Matrix4 scaleMatrix;

    BoneOverride();
    // Stores the three vectors and the bone, and rebuilds both matrices.
    void Set(const Vector4& newRotation, const Vector4& newPosition, const Vector4& newScale,
             std::uint64_t nameId);
};

// Overrides by bone name identifier.
using BoneOverrideMap = std::map<std::uint64_t, BoneOverride>;
