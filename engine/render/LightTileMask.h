#pragma once

#include "render/RenderLight.h"

#include <array>
#include <cstdint>

// The screen tiles, 16 columns by 8 rows, that a tiled light's screen
// rectangle touches: bit 16 * row + column, four 32-bit words (word row / 2
// holds bit (row mod 2) * 16 + column).
struct LightTileMask
{
    static constexpr std::uint32_t kColumns = 16;
    static constexpr std::uint32_t kRows = 8;

    std::array<std::uint32_t, 4> words{};

    // A rectangle reaching over every tile but a thin border lights every
    // tile; any other touches at least one cell, however small it is.
    static LightTileMask FromScreenRect(const LightScreenRect& rect);
    static LightTileMask AllTiles();
    // The one cell's mask the tile grid carries.
    static LightTileMask Cell(std::uint32_t column, std::uint32_t row);

    bool Has(std::uint32_t column, std::uint32_t row) const;
    LightTileMask& operator|=(const LightTileMask& other);
    bool operator==(const LightTileMask&) const = default;
};
