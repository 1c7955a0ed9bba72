#include "FuzzReaders.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "render/TextRenderer.h"

#include <cmath>
#include <cstdint>

namespace
{
// Two 16-bit little-endian numbers, the font texture's width and height,
// then the font's width file. Every glyph stays inside its cell's columns
// and every coordinate is a number.
std::uint32_t ReadDebugFontWidths(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const auto textureWidth = static_cast<float>(data[0] | (data[1] << 8));
    const auto textureHeight = static_cast<float>(data[2] | (data[3] << 8));
    MemoryStream widths;
    widths.Open(data + 4, size - 4, OpenMode::kRead);
    TextRenderer::Glyph glyphs[256];
    TextRenderer::ReadGlyphTable(widths, textureWidth, textureHeight, glyphs);
    std::uint32_t narrow = 0;
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        const TextRenderer::Glyph& glyph = glyphs[code];
        if (!std::isfinite(glyph.uL) || !std::isfinite(glyph.uR) || !std::isfinite(glyph.vT) ||
            !std::isfinite(glyph.vB))
            FuzzFailure("a glyph coordinate is not a number");
        if (glyph.uR < glyph.uL || glyph.uR > glyph.uL + 1.0f / 16.0f + 1e-6f)
            FuzzFailure("a glyph leaves its cell");
        narrow += glyph.uR < glyph.uL + 1.0f / 16.0f ? 1 : 0;
    }
    return narrow;
}

const FuzzReaderRegistration debugFontWidthsRegistration("DebugFontWidths", ReadDebugFontWidths);
} // namespace
