#include "scene/ModelLighting.h"

#include "core/VectorMath.h"

#include <cmath>

void ModelLighting::TurnTowards(const Vector4& gathered)
{
    const Vector4 weighted = {-gathered.x * lightVector.x, -gathered.y * lightVector.y, -gathered.z * lightVector.z,
                              -gathered.w * lightVector.w};
    const Vector4 turned = Normalize3(Vector4Sum(Vector4Scaled(Normalize3(weighted), 0.05f), lightDirection));
    if (std::isfinite(turned.x) && std::isfinite(turned.y) && std::isfinite(turned.z) && std::isfinite(turned.w))
        lightDirection = turned;
}
