/*
 * Turns a light's screen rectangle into a bit mask of the tiles it touches. The horizontal range
 * becomes one run of bits, which is then repeated for each row touched.
 */
#include "render/LightTileMask.h"

#include <algorithm>

namespace
{
// Bits first .. end-1 set.
std::uint32_t MakeBitRun(std::uint32_t first, std::uint32_t end)
{
    // For first 3 and end 6 this is 63, and clearing the low three bits leaves 56, bits 3 to 5.
    const std::uint64_t below = (std::uint64_t(1) << end) - 1;
    return std::uint32_t(below & ~((std::uint64_t(1) << first) - 1));
}

// The first and one-past-last tile a range from 0 to 1 touches: a range
// inside one tile still gets that tile.
void TouchedTiles(float minimum, float maximum, std::uint32_t tiles, std::uint32_t& first, std::uint32_t& end)
{
    const int low = std::clamp(int(minimum * float(tiles)), 0, int(tiles) - 1);
    // Adding 0.997 before truncating rounds up, except for a sliver under about 0.003 of a tile.
    // With 16 tiles, 0.3 to 0.4 gives low 4 and high 7, so tiles 4, 5 and 6.
    int high = int(maximum * float(tiles) + 0.997f);
    high = std::min(std::max(high, low + 1), int(tiles));
    first = std::uint32_t(low);
    end = std::uint32_t(high);
}
} // namespace

LightTileMask LightTileMask::FromScreenRect(const LightScreenRect& rect)
{
    // The limits are one tile in from each edge: 1/16 across and 1/8 down.
    if (rect.minU <= 0.0625f && rect.minV <= 0.125f && rect.maxU >= 0.9375f && rect.maxV >= 0.875f)
        return AllTiles();
    std::uint32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    TouchedTiles(rect.minU, rect.maxU, kColumns, x0, x1);
    TouchedTiles(rect.minV, rect.maxV, kRows, y0, y1);
    const std::uint32_t bits = MakeBitRun(x0, x1);
    LightTileMask mask;
    // Each word holds two rows, the odd one in its upper half: row 3 goes to word 1, shifted by
    // 16.
    for (std::uint32_t y = y0; y < y1; ++y)
        mask.words[y / 2] |= bits << (16 * (y % 2));
    return mask;
}

LightTileMask LightTileMask::AllTiles()
{
    LightTileMask mask;
    mask.words.fill(0xFFFFFFFFu);
    return mask;
}

LightTileMask LightTileMask::Cell(std::uint32_t column, std::uint32_t row)
{
    LightTileMask mask;
    mask.words[row / 2] = 1u << ((row % 2) * 16 + column);
    return mask;
}

bool LightTileMask::Has(std::uint32_t column, std::uint32_t row) const
{
    return (words[row / 2] & (1u << ((row % 2) * 16 + column))) != 0;
}

LightTileMask& LightTileMask::operator|=(const LightTileMask& other)
{
    for (std::size_t word = 0; word < words.size(); ++word)
        words[word] |= other.words[word];
    return *this;
}
