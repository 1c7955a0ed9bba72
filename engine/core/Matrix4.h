#pragma once

#include "core/Vector4.h"

// Four rows of four floats. Vectors multiply from the left, so row 3 holds
// the translation and a product A x B applies A first.
struct alignas(16) Matrix4
{
    Vector4 rows[4];
};
