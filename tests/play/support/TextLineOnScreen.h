#pragma once

#include "InkShape.h"
#include "ScreenRegion.h"

#include <string>

// One line of text the screen may show in a region, known by its shape as
// the font file draws it: the ink of the region's densest run of columns,
// words closer than a gap, in the text's light blue-white (a star further
// off is no part of it).
class TextLineOnScreen
{
public:
    // Less ink across than a short word is a star or two: no line.
    static constexpr int kLeastWidth = 60;

    TextLineOnScreen(const std::string& fontFile, const std::u32string& text, const ScreenRegion& region);

    bool Shows(const GoldenImage::Picture& screen) const;
    // The box round the ink of the line the region shows, of any text.
    ScreenRegion LineInk(const GoldenImage::Picture& screen) const;

private:
    InkShape shape_;
    ScreenRegion region_;
};
