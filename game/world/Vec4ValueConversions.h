#pragma once

#include "core/ValueType.h"
#include "core/Vector4.h"

// A vector to and from the form the data files store it in.
inline Vector4 Vector4FromValue(const Vec4Value& value)
{
    return {value.x, value.y, value.z, value.w};
}

inline Vec4Value Vec4ValueFrom(const Vector4& vector)
{
    return {vector.x, vector.y, vector.z, vector.w};
}
