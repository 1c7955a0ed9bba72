/*
 * Turns one rendered FreeType bitmap into a tightly packed 8-bit coverage buffer with a bounding
 * box. FromSlot rejects unusable input, allocates a zeroed buffer and then, row by row, copies the
 * coverage, smears it and grows the box. The box is taken after the smear, so it takes in the
 * columns the bold effect fills.
 */
#include "ui/GlyphBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace
{
void CopyGlyphRow(const FT_Bitmap& bitmap, std::int32_t row, std::uint8_t* target)
{
    const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch);
    const auto columns = static_cast<std::int32_t>(bitmap.width);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
    {
        std::copy(source, source + columns, target);
        return;
    }
    // A set bit is a fully covered texel: the pages hold coverage 0-255.
    for (std::int32_t column = 0; column < columns; ++column)
        target[column] = (source[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
}

// A pass adds the left neighbour to a texel, capped at 255. Going right to left reads neighbours
// this pass has not changed yet: 100, 200, 0 becomes 100, 255, 200. Coverage pushed past the last
// column is lost, so extraColumns must leave the room.
void SmearGlyphRow(std::uint8_t* row, std::int32_t width, std::int32_t times)
{
    for (std::int32_t pass = 0; pass < times; ++pass)
    {
        for (std::int32_t x = width - 1; x >= 1; --x)
            row[x] = static_cast<std::uint8_t>(std::min(255, row[x - 1] + row[x]));
    }
}
} // namespace

std::unique_ptr<GlyphBitmap> GlyphBitmap::FromSlot(const FT_Bitmap& bitmap, std::int32_t extraColumns,
                                                   std::int32_t boldSmear)
{
    if (bitmap.buffer == nullptr || bitmap.width == 0 || bitmap.rows == 0 ||
        (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO))
        return nullptr;
    auto glyph = std::make_unique<GlyphBitmap>();
    glyph->width = static_cast<std::int32_t>(bitmap.width) + std::max(extraColumns, 0);
    glyph->rows = static_cast<std::int32_t>(bitmap.rows);
    glyph->stride = glyph->width;
    glyph->pixels.assign(static_cast<std::size_t>(glyph->rows) * glyph->stride, 0);
    // The box starts inside out, left at width and right at 0, with exclusive right and bottom
    // edges; an all-zero bitmap leaves it so and is caught after the loop.
    glyph->boxLeft = glyph->width;
    glyph->boxTop = glyph->rows;
    for (std::int32_t row = 0; row < glyph->rows; ++row)
    {
        std::uint8_t* target = glyph->pixels.data() + static_cast<std::size_t>(row) * glyph->stride;
        CopyGlyphRow(bitmap, row, target);
        SmearGlyphRow(target, glyph->width, boldSmear);
        for (std::int32_t x = 0; x < glyph->width; ++x)
        {
            if (target[x] == 0)
                continue;
            glyph->boxLeft = std::min(glyph->boxLeft, x);
            glyph->boxRight = std::max(glyph->boxRight, x + 1);
            glyph->boxTop = std::min(glyph->boxTop, row);
            glyph->boxBottom = std::max(glyph->boxBottom, row + 1);
        }
    }
    if (glyph->boxRight <= glyph->boxLeft)
        return nullptr;
    return glyph;
}
