/*
 * Turns a region of the screen into a string of figures by comparing its ink with ten shapes drawn
 * once from a font. The constructor stores the shapes in digit order, so an index into them is the
 * figure itself. Read cuts the region into glyphs, drops the low ones and passes the others to
 * Recognise.
 */
#include "DigitReader.h"

#include <algorithm>

namespace
{
// A glyph whose best digit overlaps less of it is none.
constexpr float kLeastOverlap = 0.55f;
// Marks shorter than this share of the tallest glyph are punctuation.
constexpr float kDigitHeightShare = 0.85f;
} // namespace

DigitReader::DigitReader(const std::string& fontFile, float inkThreshold) : inkThreshold_(inkThreshold)
{
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
    {
        digits_.push_back(InkShape::FromFont(fontFile, std::u32string(1, digit)));
        // One empty shape leaves this false for good, whatever the later digits give.
        ready_ = ready_ && !digits_.back().Empty();
    }
}

char DigitReader::Recognise(const InkShape& glyph) const
{
    float best = 0.0f;
    char read = '?';
    for (std::size_t digit = 0; digit < digits_.size(); ++digit)
    {
        const float overlap = digits_[digit].Overlap(glyph);
        // On a tie the lower digit stays.
        if (overlap > best)
        {
            best = overlap;
            read = static_cast<char>('0' + digit);
        }
    }
    return best >= kLeastOverlap ? read : '?';
}

std::string DigitReader::Read(const GoldenImage::Picture& screen, const ScreenRegion& region) const
{
    const auto columnInked = [&](int x) {
        for (int y = region.y; y < region.y + region.height; ++y)
        {
            if (PixelAt(screen, x, y).Brightness() > inkThreshold_)
                return true;
        }
        return false;
    };
    // The glyphs, left to right, each cut at the empty columns around it.
    std::vector<InkShape> glyphs;
    for (int x = region.x; x < region.x + region.width; ++x)
    {
        if (!columnInked(x))
            continue;
        const int left = x;
        // Ink in columns 10 to 14 leaves x at 15 and a width of 5; the outer loop then skips 15,
        // already known empty.
        while (x < region.x + region.width && columnInked(x))
            ++x;
        glyphs.push_back(InkShape::FromScreen(screen, {left, region.y, x - left, region.height},
                                              [&](const Colour& pixel) { return pixel.Brightness() > inkThreshold_; }));
    }
    int tallest = 0;
    for (const InkShape& glyph : glyphs)
        tallest = std::max(tallest, glyph.Height());
    std::string text;
    for (const InkShape& glyph : glyphs)
    {
        // With a tallest glyph of 20 rows, 18 is kept and 16 dropped.
        if (static_cast<float>(glyph.Height()) >= kDigitHeightShare * static_cast<float>(tallest))
            text += Recognise(glyph);
    }
    return text;
}
