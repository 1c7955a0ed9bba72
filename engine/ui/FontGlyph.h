#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>

// One glyph of a face: its box around the pen in pixels (top above the
// baseline), its rectangle on an atlas page (0..1) and its advance.
struct Glyph
{
    std::int16_t RCL = 0;
    std::int16_t RCR = 0;
    std::int16_t RCT = 0;
    std::int16_t RCB = 0;
    float UVL = 0.0f;
    float UVR = 0.0f;
    float UVT = 0.0f;
    float UVB = 0.0f;
    std::int16_t YOffset = 0;
    std::int16_t XAdvance = 0;
    std::uint32_t TIndex = 0;
    std::uint16_t GIndex = 0;
    std::uint16_t BIndex = 0;
};

// TIndex of a glyph with no pixels on any page.
constexpr std::uint32_t kGlyphNoPage = 0xFFFFFFFFu;
// TIndex of an on-demand glyph not rendered yet.
constexpr std::uint32_t kGlyphNotRendered = 0xFFFFFFFEu;
// Record index of a character without a glyph.
constexpr std::int32_t kNoGlyphRecord = -1;

// Left, right, top and bottom.
struct GlyphRect
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// What text drawing needs of one character: its atlas page (empty without a
// glyph), its rectangle there, and its quad around the pen with y growing
// downwards from the top of the line, in back-buffer widths.
struct GlyphLookup
{
    RefHolder<DAL_Texture2D> page;
    GlyphRect uv;
    GlyphRect quad;
};

// A pen advance and the line height, in back-buffer widths.
struct GlyphAdvance
{
    float advance = 0.0f;
    float lineHeight = 0.0f;
};

// A character's glyph with its advance, for drawing a text glyph by glyph.
struct GlyphAndAdvance
{
    GlyphLookup glyph;
    GlyphAdvance advance;
};

// The extent of a measured text: {0, width, 0, height} in back-buffer widths.
struct TextExtent
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
};
