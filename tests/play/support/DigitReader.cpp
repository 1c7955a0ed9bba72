#include "DigitReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace
{
// The size the digits are drawn at from the font file: large enough that
// scaling down to the screen's glyphs loses nothing that tells them apart.
constexpr unsigned kTemplatePixels = 64;
// A glyph whose best digit covers less of it is none.
constexpr float kLeastAgreement = 0.75f;
// Marks shorter than this share of the tallest glyph are punctuation.
constexpr float kDigitHeightShare = 0.85f;

// The ink's box within a picture of ink flags.
struct Box
{
    int left;
    int top;
    int right;
    int bottom;
};
} // namespace

DigitReader::DigitReader(const std::string& fontFile, float inkThreshold) : inkThreshold_(inkThreshold)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, kTemplatePixels) == 0)
    {
        ready_ = true;
        for (int digit = 0; digit < 10 && ready_; ++digit)
        {
            if (FT_Load_Char(face, static_cast<FT_ULong>('0' + digit), FT_LOAD_RENDER) != 0)
            {
                ready_ = false;
                break;
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            Shape& shape = digits_[static_cast<std::size_t>(digit)];
            shape.width = static_cast<int>(bitmap.width);
            shape.height = static_cast<int>(bitmap.rows);
            for (int y = 0; y < shape.height; ++y)
            {
                for (int x = 0; x < shape.width; ++x)
                    shape.ink.push_back(bitmap.buffer[y * bitmap.pitch + x] > 127);
            }
            ready_ = shape.width > 0 && shape.height > 0;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

DigitReader::Shape DigitReader::Scaled(const Shape& shape, int width, int height)
{
    Shape scaled{width, height, std::vector<bool>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const int fromX = std::min(shape.width - 1, (2 * x + 1) * shape.width / (2 * width));
            const int fromY = std::min(shape.height - 1, (2 * y + 1) * shape.height / (2 * height));
            scaled.ink[static_cast<std::size_t>(y * width + x)] =
                shape.ink[static_cast<std::size_t>(fromY * shape.width + fromX)];
        }
    }
    return scaled;
}

float DigitReader::Agreement(const Shape& one, const Shape& other)
{
    int same = 0;
    for (std::size_t at = 0; at < one.ink.size(); ++at)
        same += one.ink[at] == other.ink[at] ? 1 : 0;
    return static_cast<float>(same) / static_cast<float>(one.ink.size());
}

char DigitReader::Recognise(const Shape& glyph) const
{
    float best = 0.0f;
    char read = '?';
    for (int digit = 0; digit < 10; ++digit)
    {
        const float agreement =
            Agreement(glyph, Scaled(digits_[static_cast<std::size_t>(digit)], glyph.width, glyph.height));
        if (agreement > best)
        {
            best = agreement;
            read = static_cast<char>('0' + digit);
        }
    }
    return best >= kLeastAgreement ? read : '?';
}

std::string DigitReader::Read(const GoldenImage::Picture& screen, const ScreenRegion& region) const
{
    const auto inked = [&](int x, int y) { return PixelAt(screen, x, y).Brightness() > inkThreshold_; };
    const auto columnInked = [&](int x) {
        for (int y = region.y; y < region.y + region.height; ++y)
        {
            if (inked(x, y))
                return true;
        }
        return false;
    };
    // The glyphs' boxes, left to right.
    std::vector<Box> boxes;
    for (int x = region.x; x < region.x + region.width; ++x)
    {
        if (!columnInked(x))
            continue;
        Box box{x, region.y + region.height, x, region.y};
        for (; x < region.x + region.width && columnInked(x); ++x)
        {
            box.right = x;
            for (int y = region.y; y < region.y + region.height; ++y)
            {
                if (!inked(x, y))
                    continue;
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        boxes.push_back(box);
    }
    int tallest = 0;
    for (const Box& box : boxes)
        tallest = std::max(tallest, box.bottom - box.top + 1);
    std::string text;
    for (const Box& box : boxes)
    {
        const int height = box.bottom - box.top + 1;
        if (static_cast<float>(height) < kDigitHeightShare * static_cast<float>(tallest))
            continue;
        Shape glyph{box.right - box.left + 1, height, {}};
        for (int y = box.top; y <= box.bottom; ++y)
        {
            for (int x = box.left; x <= box.right; ++x)
                glyph.ink.push_back(inked(x, y));
        }
        text += Recognise(glyph);
    }
    return text;
}
