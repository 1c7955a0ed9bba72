/*
 * Turns a text drawn by a font, or the pixels of a screen region that pass a colour test, into a
 * grid of ink and rates how well two such grids agree. Both sources end in Trimmed, so position
 * and margins drop out before Overlap scales one shape to the other's box. A font or glyph that
 * fails to load, and a region without ink, give an empty shape, which rates 0.
 */
#include "InkShape.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>

namespace
{
// The size a font draws at: large enough that scaling down to the screen's
// text loses nothing that tells shapes apart.
constexpr unsigned kFontPixels = 64;
constexpr int kCoverage = 127;

// The FreeType library and one face, released together.
class FontFace
{
public:
    explicit FontFace(const std::string& file)
    {
        // The steps run in order and stop at the first failure; the handles start as null, so the
        // destructor can tell which of them were made.
        if (FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, file.c_str(), 0, &face_) == 0)
            ready_ = FT_Set_Pixel_Sizes(face_, 0, kFontPixels) == 0;
    }
    // The face belongs to the library, so it is released before it.
    ~FontFace()
    {
        if (face_ != nullptr)
            FT_Done_Face(face_);
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
    }
    // A copy would hold the same handles and release them a second time.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Ready() const { return ready_; }
    FT_Face Get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ready_ = false;
};
} // namespace

InkShape::InkShape(int width, int height, std::vector<bool> ink) : width_(width), height_(height), ink_(std::move(ink))
{
}

InkShape InkShape::FromFont(const std::string& fontFile, const std::u32string& text)
{
    const FontFace font(fontFile);
    if (!font.Ready())
        return {};
    const FT_Face face = font.Get();
    // One line on a canvas as wide as the glyphs' advances; the baseline
    // a font size below its top.
    const int baseline = static_cast<int>(kFontPixels);
    std::vector<std::pair<int, FT_ULong>> placed;
    int advance = 0;
    for (const char32_t character : text)
    {
        // This first pass only measures: the canvas needs the full width before any glyph can be
        // drawn on it. Each load overwrites the face's one glyph slot, so the character is noted
        // and loaded again for drawing.
        if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0)
            return {};
        placed.emplace_back(advance, character);
        // FreeType gives advances in 64ths of a pixel: 640 becomes 10.
        advance += static_cast<int>(face->glyph->advance.x >> 6);
    }
    // The extra font size leaves room for a last glyph whose ink reaches past its advance.
    const int width = advance + static_cast<int>(kFontPixels);
    const int height = 2 * static_cast<int>(kFontPixels);
    std::vector<bool> ink(static_cast<std::size_t>(width * height));
    for (const auto& [left, character] : placed)
    {
        if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0)
            return {};
        const FT_GlyphSlot glyph = face->glyph;
        for (int y = 0; y < static_cast<int>(glyph->bitmap.rows); ++y)
        {
            for (int x = 0; x < static_cast<int>(glyph->bitmap.width); ++x)
            {
                const int canvasX = left + glyph->bitmap_left + x;
                // bitmap_top counts upwards from the baseline while rows count downwards: with the
                // baseline at 64, a glyph whose top is 48 starts in row 16.
                const int canvasY = baseline - glyph->bitmap_top + y;
                if (canvasX < 0 || canvasX >= width || canvasY < 0 || canvasY >= height)
                    continue;
                // Rows are pitch bytes apart, which may be more than the bitmap's width. A
                // coverage of 128 or more counts as ink.
                if (glyph->bitmap.buffer[y * glyph->bitmap.pitch + x] > kCoverage)
                    ink[static_cast<std::size_t>(canvasY * width + canvasX)] = true;
            }
        }
    }
    return InkShape(width, height, std::move(ink)).Trimmed();
}

InkShape InkShape::FromScreen(const GoldenImage::Picture& screen, const ScreenRegion& region,
                              const std::function<bool(const Colour&)>& isInk)
{
    std::vector<bool> ink;
    for (int y = region.y; y < region.y + region.height; ++y)
    {
        for (int x = region.x; x < region.x + region.width; ++x)
            ink.push_back(isInk(PixelAt(screen, x, y)));
    }
    return InkShape(region.width, region.height, std::move(ink)).Trimmed();
}

float InkShape::TextMatch(const std::string& fontFile, const std::u32string& text, const GoldenImage::Picture& screen,
                          const ScreenRegion& region, const std::function<bool(const Colour&)>& isInk)
{
    return FromFont(fontFile, text).Overlap(FromScreen(screen, region, isInk));
}

InkShape InkShape::Trimmed() const
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height_; ++y)
    {
        for (int x = 0; x < width_; ++x)
        {
            if (!At(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // No pixel moved the right edge from -1, so there is no ink and no box to cut.
    if (right < 0)
        return {};
    std::vector<bool> ink;
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = left; x <= right; ++x)
            ink.push_back(At(x, y));
    }
    return InkShape(right - left + 1, bottom - top + 1, std::move(ink));
}

InkShape InkShape::Scaled(int width, int height) const
{
    std::vector<bool> ink(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Each target pixel takes the source pixel under its centre: going from 10 columns to
            // 4, columns 0 to 3 read 1, 3, 6 and 8.
            const int fromX = std::min(width_ - 1, (2 * x + 1) * width_ / (2 * width));
            const int fromY = std::min(height_ - 1, (2 * y + 1) * height_ / (2 * height));
            ink[static_cast<std::size_t>(y * width + x)] = At(fromX, fromY);
        }
    }
    return InkShape(width, height, std::move(ink));
}

float InkShape::Overlap(const InkShape& other) const
{
    // Scaling divides by the target's size and reads from the source, so neither may be empty.
    if (Empty() || other.Empty())
        return 0.0f;
    // Width and height are scaled separately, so the proportions of the two boxes play no part in
    // the result.
    const InkShape scaled = Scaled(other.width_, other.height_);
    int both = 0;
    int either = 0;
    for (std::size_t at = 0; at < other.ink_.size(); ++at)
    {
        both += scaled.ink_[at] && other.ink_[at] ? 1 : 0;
        either += scaled.ink_[at] || other.ink_[at] ? 1 : 0;
    }
    // With 80 pixels inked in both and 100 in at least one, the result is 0.8.
    return either > 0 ? static_cast<float>(both) / static_cast<float>(either) : 0.0f;
}
