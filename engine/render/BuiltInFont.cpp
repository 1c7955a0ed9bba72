/*
 * Gives out a font picture built into the program, along with the width of its cells and the
 * characters they stand for. Coverage decodes the picture on first use and keeps the result until
 * the program ends. CharacterOf relies on GlyphWidth to tell cells with an ordinary glyph from the
 * rest, so a change to the widths also changes which characters are found.
 */
#include "render/BuiltInFont.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"

// The picture, embedded by the build from data/fonts/DebugFont.png.
extern const unsigned char kDebugFontPicture[];
extern const unsigned kDebugFontPictureSize;

namespace
{
// Windows-1252 at 0x80..0x9F; 0 where the code page leaves a hole.
constexpr std::uint16_t kBuiltInFontCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr std::uint32_t kBuiltInFontCp1252First = 0x80;
} // namespace

const std::uint8_t* BuiltInFont::PictureData()
{
    return kDebugFontPicture;
}

std::uint32_t BuiltInFont::PictureSize()
{
    return kDebugFontPictureSize;
}

const std::vector<std::uint8_t>& BuiltInFont::Coverage()
{
    // The static is initialised once, even when several threads call. A failed decode or an
    // unexpected size leaves an empty vector, which is kept and not tried again.
    static const std::vector<std::uint8_t> coverage = [] {
        DAL_Pixels pixels;
        std::vector<std::uint8_t> grey;
        if (!DAL_DecodePngPixels(kDebugFontPicture, kDebugFontPictureSize, true, pixels) ||
            pixels.Width() != kPictureEdge || pixels.Height() != kPictureEdge)
            return grey;
        // Grey comes as RGB: the first byte of each pixel is its coverage.
        grey.resize(std::size_t{kPictureEdge} * kPictureEdge);
        for (std::size_t texel = 0; texel < grey.size(); ++texel)
            grey[texel] = pixels.Data()[texel * pixels.BytesPerPixel()];
        return grey;
    }();
    return coverage;
}

std::uint16_t BuiltInFont::GlyphWidth(std::uint32_t code)
{
    switch (code)
    {
    case 1:
        return 31;
    case 9:
        return 152;
    case 10:
    case 13:
    case 28:
    case 29:
    case 30:
    case 31:
    case 127:
    case 129:
    case 131:
    case 136:
    case 144:
    case 152:
        return 0;
    default:
        // Codes 28 to 31 have been dealt with above, so 16 goes to the remaining low codes, such
        // as 0 or 27.
        return code < 28 ? 16 : kGlyphWidth;
    }
}

std::uint32_t BuiltInFont::CharacterOf(std::uint32_t cell)
{
    if (GlyphWidth(cell) != kGlyphWidth)
        return 0;
    // Cell 0x85 takes entry 5, which is 0x2026. From 0xA0 on, Windows-1252 and Unicode agree, so
    // 0xE9 is returned unchanged.
    if (cell >= kBuiltInFontCp1252First && cell < kBuiltInFontCp1252First + 32)
        return kBuiltInFontCp1252High[cell - kBuiltInFontCp1252First];
    return cell < kCells * kCells ? cell : 0;
}
