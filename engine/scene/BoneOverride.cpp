/*
 * Keeps a bone override's matrices in step with its rotation, position and scale. Set is what
 * rebuilds them; writing the vectors directly leaves the matrices at their old values.
 */
#include "scene/BoneOverride.h"

#include "core/VectorMath.h"

BoneOverride::BoneOverride() : rotationTranslation(IdentityMatrix()), scaleMatrix(IdentityMatrix())
{
}

void BoneOverride::Set(const Vector4& newRotation, const Vector4& newPosition, const Vector4& newScale,
                       std::uint64_t nameId)
{
    rotation = newRotation;
    position = newPosition;
    scale = {newScale.x, newScale.y, newScale.z, 1.0f};
    boneNameId = nameId;
    rotationTranslation = RotationMatrixFromQuaternion(rotation);
    // Row 3 holds the translation, and the incoming position's w is ignored.
    rotationTranslation.rows[3] = {position.x, position.y, position.z, 1.0f};
    scaleMatrix = IdentityMatrix();
    scaleMatrix.rows[0].x = scale.x;
    scaleMatrix.rows[1].y = scale.y;
    scaleMatrix.rows[2].z = scale.z;
}
