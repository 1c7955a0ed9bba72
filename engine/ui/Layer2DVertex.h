#pragma once

#include "core/Vector4.h"

#include <cstdint>

// The vertex of every 2D draw, 36 bytes: position (x, y in layer units, the
// layer's z, w 1), the coordinates of texture 0 and texture 1, and a packed
// colour with red in the lowest byte and alpha in the highest.
struct Layer2DVertex
{
    float position[4];
    float uv[4];
    std::uint32_t colour;
};
static_assert(sizeof(Layer2DVertex) == 36, "2D vertices are streamed as 36-byte records");

// A float colour (r, g, b, a) packed: each component clamped to [0, 1],
// times 255, truncated; NaN counts as 0.
std::uint32_t PackLayer2DColour(const Vector4& colour);
// The packed colour as four floats of byte / 255.
Vector4 UnpackLayer2DColour(std::uint32_t colour);
