#pragma once

#include "ui/FreeTypeApi.h"

#include <cstdint>
#include <memory>
#include <vector>

// One rendered glyph while a face is built: its coverage, widened for the
// bold and italic effects, and the box of its non-zero pixels.
struct GlyphBitmap
{
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t stride = 0;
    std::vector<std::uint8_t> pixels;
    std::int32_t record = -1;
    std::int32_t page = -1;
    std::int32_t boxLeft = 0;
    std::int32_t boxRight = 0;
    std::int32_t boxTop = 0;
    std::int32_t boxBottom = 0;

    // The coverage of a rendered slot bitmap, extraColumns wider, smeared
    // boldSmear times to the right; null for a bitmap without visible
    // pixels or of a pixel mode other than 8-bit grey and 1-bit mono.
    static std::unique_ptr<GlyphBitmap> FromSlot(const FT_Bitmap& bitmap, std::int32_t extraColumns,
                                                 std::int32_t boldSmear);

    const std::uint8_t* Row(std::int32_t row) const { return pixels.data() + static_cast<std::size_t>(row) * stride; }
};
