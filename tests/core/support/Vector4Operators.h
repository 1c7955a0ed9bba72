#pragma once

#include "core/VectorMath.h"

#include <ostream>

// At global scope, where the test macros look them up beside Vector4; the
// engine leaves exact comparison of vectors to its callers.
inline bool operator==(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline std::ostream& operator<<(std::ostream& out, const Vector4& v)
{
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
