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
    // Whether the region shows a line of any text.
    bool ShowsALine(const GoldenImage::Picture& screen) const;

private:
    ScreenRegion LineInk(const GoldenImage::Picture& screen) const;

    InkShape shape_;
    ScreenRegion region_;
};
