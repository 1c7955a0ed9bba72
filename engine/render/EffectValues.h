#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "render/EffectParameter.h"

// Setters for parameter handles that an effect may lack: a null handle
// takes nothing.
inline void SetEffectVector(EffectParameter* parameter, const Vector4& value)
{
    if (parameter != nullptr)
        parameter->SetFloat4(value.x, value.y, value.z, value.w);
}

inline void SetEffectMatrix(EffectParameter* parameter, const Matrix4& value)
{
    if (parameter != nullptr)
        parameter->SetMatrix(&value.rows[0].x);
}
