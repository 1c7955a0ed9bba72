#pragma once

#include "core/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// What several of the ship's files agree on: the saved element's indexed
// attribute names, distances in space, and the orders' shared timings.
namespace ShipRules
{
    // Attribute names with an index, as the SHIP element writes them.
    struct IndexedKey
    {
        IndexedKey(const char* format, int index) { std::snprintf(text, sizeof text, format, index); }
        char text[32];
    };

    inline float SpaceDistance(const Vector4& a, const Vector4& b)
    {
        Vector4 offset = Vector4Difference(a, b);
        offset.w = 0.0f;
        return std::sqrt(Dot3(offset, offset));
    }

    // An evading ship keeps its evasion's code in its AI distance, counting
    // up from here.
    inline constexpr std::int32_t kFirstEvadeCode = 10;
    // The AI distance a fleeing ship starts with, from a flee order or the
    // zone rules.
    inline constexpr float kFleeDistance = 10.0f;
    // A ship sent off by an order, or launched, flies straight this long.
    inline constexpr float kStraightFlightSeconds = 2.0f;
} // namespace ShipRules
