#include "render/IntersectRayBox.h"

#include "core/VectorMath.h"
#include "render/VertexBounds.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr float kRayMiss = -1.0f;
}

float IntersectRayBox(const VertexBounds& bounds, const Vector4& origin, const Vector4& direction,
                      const Matrix4& world)
{
    Vector4 low = bounds.GetMinimum();
    Vector4 high = bounds.GetMaximum();
    low.w = 1.0f;
    high.w = 1.0f;
    TransformAabb(world, low, high);

    alignas(16) float reciprocal[4];
    _mm_store_ps(reciprocal, _mm_rcp_ps(_mm_setr_ps(direction.x, direction.y, direction.z, 1.0f)));

    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    const float starts[3] = {origin.x, origin.y, origin.z};
    float nearest = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to the slab (a zero, or a denormal the reciprocal
        // flushes to zero) never crosses its planes: it stays inside or
        // outside for its whole length. Multiplying by the infinite
        // reciprocal would give NaN for an origin on a plane.
        if (!std::isfinite(reciprocal[axis]))
        {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis])
                return kRayMiss;
            continue;
        }
        const float toLow = (lows[axis] - starts[axis]) * reciprocal[axis];
        const float toHigh = (highs[axis] - starts[axis]) * reciprocal[axis];
        nearest = std::max(nearest, std::min(toLow, toHigh));
        farthest = std::min(farthest, std::max(toLow, toHigh));
    }
    if (farthest < nearest || farthest <= 0.0f)
        return kRayMiss;
    return nearest <= 0.0f ? 0.0f : nearest;
}
