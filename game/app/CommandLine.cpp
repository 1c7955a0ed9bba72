#include "game/app/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
    // A decimal number at the start of the text, held within 32 bits; false
    // when none starts it.
    bool CommandLineNumber(const char* text, std::int32_t& value)
    {
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        if (end == text)
            return false;
        value = static_cast<std::int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
        return true;
    }
}

void ParseCommandLine(int argc, const char* const* argv, std::int32_t& width, std::int32_t& height,
                      std::int32_t& stats, String& screenshotFolder, std::int32_t& dp)
{
    std::int32_t readWidth = -1;
    std::int32_t readHeight = -1;
    bool widthRead = false;
    bool heightRead = false;
    for (int index = 1; index + 1 < argc; ++index)
    {
        const char* name = argv[index];
        const char* value = argv[index + 1];
        if (std::strcmp(name, "-stats") == 0)
            CommandLineNumber(value, stats);
        else if (std::strcmp(name, "-width") == 0)
            widthRead = CommandLineNumber(value, readWidth) || widthRead;
        else if (std::strcmp(name, "-height") == 0)
            heightRead = CommandLineNumber(value, readHeight) || heightRead;
        else if (std::strcmp(name, "-ssdir") == 0)
            screenshotFolder.AssignCString(value);
        else if (std::strcmp(name, "-dp") == 0)
            CommandLineNumber(value, dp);
        else
            continue;
        ++index;
    }
    if (widthRead && heightRead)
    {
        width = readWidth;
        height = readHeight;
    }
}
