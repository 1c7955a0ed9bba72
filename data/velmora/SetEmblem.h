#pragma once

#include <array>
#include <cstdint>

// The game's emblem, drawn at any size: a lit planet with a ring, on a
// transparent ground. The splash and the window icon show it.
class SetEmblem
{
public:
    using Rgba = std::array<std::uint8_t, 4>;

    // The colour of the pixel (x, y) of a side x side picture, rows top down.
    static Rgba PixelAt(std::int32_t x, std::int32_t y, std::int32_t side);
};
