/*
 * Finds a line of text by brightness, then compares its menu-coloured ink with the shape drawn
 * from the font.
 */
#include "TextLineOnScreen.h"

namespace
{
// Words stand closer than this.
constexpr int kWordGap = 30;
constexpr float kLineThreshold = 150.0f;
constexpr float kShapeMatch = 0.5f;
} // namespace

TextLineOnScreen::TextLineOnScreen(const std::string& fontFile, const std::u32string& text, const ScreenRegion& region)
    : shape_(InkShape::FromFont(fontFile, text)), region_(region)
{
}

ScreenRegion TextLineOnScreen::LineInk(const GoldenImage::Picture& screen) const
{
    return InkBox(screen, region_, kLineThreshold, kWordGap);
}

bool TextLineOnScreen::Shows(const GoldenImage::Picture& screen) const
{
    const ScreenRegion line = LineInk(screen);
    // The width is tested first, so a box without ink, of width 0, never reaches the shape
    // comparison.
    return line.width >= kLeastWidth && shape_.Overlap(InkShape::FromScreen(screen, line, IsMenuText)) > kShapeMatch;
}
