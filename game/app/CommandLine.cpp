/*
 * Walks the arguments as pairs of switch and value, and holds the width and height back until both
 * are known, so that half a size never reaches the caller.
 */
#include "game/app/CommandLine.h"

#include "game/app/WideText.h"

#include <cstring>

void ParseCommandLine(int argc, const char* const* argv, std::int32_t& width, std::int32_t& height,
                      std::int32_t& stats, String& screenshotFolder, std::int32_t& dp)
{
    std::int32_t readWidth = -1;
    std::int32_t readHeight = -1;
    // Once set, these stay set: a repeated switch without a number does not undo an earlier good
    // one.
    bool widthRead = false;
    bool heightRead = false;
    for (int index = 1; index + 1 < argc; ++index)
    {
        const char* name = argv[index];
        const char* value = argv[index + 1];
        if (std::strcmp(name, "-stats") == 0)
            ParseLeadingInt(value, stats);
        else if (std::strcmp(name, "-width") == 0)
            widthRead = ParseLeadingInt(value, readWidth) || widthRead;
        else if (std::strcmp(name, "-height") == 0)
            heightRead = ParseLeadingInt(value, readHeight) || heightRead;
        else if (std::strcmp(name, "-ssdir") == 0)
            screenshotFolder.AssignCString(value);
        else if (std::strcmp(name, "-dp") == 0)
            ParseLeadingInt(value, dp);
        else
            continue;
        // Steps over the value, so it is not taken for a switch: in "-width -height 600" the width
        // uses up "-height" and no size is set.
        ++index;
    }
    if (widthRead && heightRead)
    {
        width = readWidth;
        height = readHeight;
    }
}
