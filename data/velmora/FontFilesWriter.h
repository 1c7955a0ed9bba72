#pragma once

#include "DemoSetFolder.h"

#include <cstddef>

// The fonts of the set, DejaVu faces copied under the names the game and its
// interface files use: "Fonts/arial.ttf" (the logic editor's and the
// interface's text), "Fonts/arialbd.ttf" (headings), "Fonts/C4.otf" (the
// console, fixed width) and the DejaVu faces under their own names.
class FontFilesWriter
{
public:
    struct FontCopy
    {
        // In the font folder.
        const char* face;
        // As the data names it.
        const char* fileName;
    };

    static constexpr FontCopy kFonts[] = {
        {"DejaVuSans.ttf", "Fonts/arial.ttf"},
        {"DejaVuSans-Bold.ttf", "Fonts/arialbd.ttf"},
        {"DejaVuSansMono.ttf", "Fonts/C4.otf"},
        {"DejaVuSans.ttf", "Fonts/DejaVuSans.ttf"},
        {"DejaVuSans-Bold.ttf", "Fonts/DejaVuSans-Bold.ttf"},
        {"DejaVuSansMono.ttf", "Fonts/DejaVuSansMono.ttf"},
    };

    static bool Write(const DemoSetFolder& folder);
};
