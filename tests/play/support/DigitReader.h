#pragma once

#include "InkShape.h"

#include <string>
#include <vector>

// Reads the figures of a line of text from the screen as a player's eye
// does: the ink is cut into glyphs where a column is empty, and each glyph
// is the digit whose shape, as the font file draws it, covers its ink best.
// Marks lower than the digits (a colon, a comma) are left out; a glyph like
// no digit reads as '?'.
class DigitReader
{
public:
    // The font file the game writes its texts with, and how bright a pixel
    // of the text's ink is at least.
    DigitReader(const std::string& fontFile, float inkThreshold);

    bool Ready() const { return ready_; }
    std::string Read(const GoldenImage::Picture& screen, const ScreenRegion& region) const;

private:
    char Recognise(const InkShape& glyph) const;

    std::vector<InkShape> digits_;
    float inkThreshold_;
    bool ready_ = true;
};
