/*
 * Fills a face from the built-in font's picture instead of a font file, scaled to the requested
 * size. BuildBuiltIn derives the scale from height_ or width_, sets the line metrics, adds the
 * glyph records and the two character tables, and ends by having MakeBuiltInPage upload the
 * picture as page 0. The records carry TIndex 0, so they draw from that page. Boxes and advances
 * are scaled while the texture rectangles are not, so one picture serves different sizes.
 */
#include "ui/FontFace.h"

#include "render/BuiltInFont.h"
#include "ui/FontAtlasPage.h"
#include "ui/FontManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The built-in font's rows above and below its baseline, within a cell.
constexpr std::uint32_t kBuiltInAscent = BuiltInFont::kBaseline - BuiltInFont::kGlyphTop;
constexpr std::uint32_t kBuiltInDescent = BuiltInFont::kCellPixels - BuiltInFont::kBaseline;
// Points to the inch.
constexpr float kBuiltInPointsPerInch = 72.0f;

// Rounds to the nearest pixel, halves away from zero: scale 1.5 and 3 pixels make 4.5, which gives
// 5. The result has to fit in 16 bits.
std::int16_t BuiltInPixels(float scale, std::uint32_t pixels)
{
    return static_cast<std::int16_t>(std::lround(scale * static_cast<float>(pixels)));
}
} // namespace

void FontFace::BuildBuiltIn()
{
    builtIn_ = true;
    haveKerning_ = false;
    isScaleable_ = true;
    // The em the font file's face would have had, in the built-in font's
    // pixels.
    const float points = height_ > 0.0f ? height_ : width_;
    // The em is points times kDpi over 72, so a 72-point face has an em of kDpi pixels. The floor
    // of one point keeps the scale above zero when neither height_ nor width_ is set.
    const float em = std::max(points, 1.0f) * static_cast<float>(kDpi) / kBuiltInPointsPerInch;
    const float scale = em / static_cast<float>(BuiltInFont::kPixelSize);
    fcAscent_ = static_cast<std::int32_t>(std::ceil(scale * kBuiltInAscent));
    fcDescent_ = -static_cast<std::int32_t>(std::ceil(scale * kBuiltInDescent));
    // Subtracting works because fcDescent_ is negative: an ascent of 12 and a descent of -4 make a
    // height of 17.
    fcHeight_ = fcAscent_ - fcDescent_ + 1;
    fcUnderlineOffset_ = -std::max(1, static_cast<std::int32_t>(std::lround(scale * 2.0f)));
    fcUnderlineHeight_ = std::max(1, static_cast<std::int32_t>(std::lround(scale)));
    fcGlyphOverhang_ = static_cast<std::int32_t>(em) / 10;
    fcGlyphItalics_ = static_cast<float>(fcHeight_) * 0.207f;

    const float edge = static_cast<float>(BuiltInFont::kPictureEdge);
    const auto glyphOfCell = [&](std::uint32_t cell, std::uint16_t glyphIndex) {
        Glyph glyph;
        const std::uint32_t left = (cell % BuiltInFont::kCells) * BuiltInFont::kCellPixels;
        const std::uint32_t top = (cell / BuiltInFont::kCells) * BuiltInFont::kCellPixels + BuiltInFont::kGlyphTop;
        glyph.RCL = static_cast<std::int16_t>(-BuiltInPixels(scale, BuiltInFont::kPenColumn));
        glyph.RCR = static_cast<std::int16_t>(glyph.RCL + BuiltInPixels(scale, BuiltInFont::kGlyphWidth));
        glyph.RCT = BuiltInPixels(scale, kBuiltInAscent);
        glyph.RCB = static_cast<std::int16_t>(glyph.RCT + BuiltInPixels(scale, kBuiltInAscent + kBuiltInDescent));
        glyph.UVL = static_cast<float>(left) / edge;
        glyph.UVR = static_cast<float>(left + BuiltInFont::kGlyphWidth) / edge;
        glyph.UVT = static_cast<float>(top) / edge;
        glyph.UVB = static_cast<float>(top + kBuiltInAscent + kBuiltInDescent) / edge;
        glyph.YOffset = static_cast<std::int16_t>(fcAscent_ + glyph.RCB);
        glyph.XAdvance = std::max<std::int16_t>(1, BuiltInPixels(scale, BuiltInFont::kAdvance));
        glyph.TIndex = 0;
        glyph.GIndex = glyphIndex;
        // Taken before push_back, so it equals the index the record is about to get, which is also
        // what the lambda returns.
        glyph.BIndex = static_cast<std::uint16_t>(glyphs_.size());
        glyphs_.push_back(glyph);
        return static_cast<std::int32_t>(glyphs_.size() - 1);
    };
    // The list has to be empty first so that the question mark below becomes record 0.
    glyphs_.clear();
    tolvAscii_.fill(kNoGlyphRecord);
    charsMap_.clear();
    // Glyph 0, the missing-glyph symbol, is the question mark.
    glyphOfCell('?', 0);
    // The 8-bit table holds Latin-1, the character map every character the
    // font has.
    for (std::uint32_t cell = ' '; cell < BuiltInFont::kCells * BuiltInFont::kCells; ++cell)
    {
        const std::uint32_t character = BuiltInFont::CharacterOf(cell);
        if (character == 0)
            continue;
        const std::int32_t record = glyphOfCell(cell, static_cast<std::uint16_t>(cell));
        charsMap_.emplace(character, static_cast<std::uint32_t>(record));
        if (character < tolvAscii_.size())
            tolvAscii_[character] = record;
    }
    MakeBuiltInPage();
}

void FontFace::MakeBuiltInPage()
{
    DAL_Device* device = GetFontManager()->GetRenderDevice();
    const std::vector<std::uint8_t>& coverage = BuiltInFont::Coverage();
    if (device == nullptr || coverage.empty())
        return;
    RefHolder<DAL_Texture2D> made =
        FontAtlasPage::Create(*device, BuiltInFont::kPictureEdge, BuiltInFont::kPictureEdge);
    // The page is stored only after a successful upload; otherwise pages_[0] keeps what it held
    // and the glyph metrics still stand.
    if (made && FontAtlasPage::Upload(*made, coverage.data(), BuiltInFont::kPictureEdge, BuiltInFont::kPictureEdge,
                                      BuiltInFont::kPictureEdge, nullptr))
        pages_[0] = made;
}
