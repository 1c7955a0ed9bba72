/*
 * Turns the command line into a DemoOptions and tells the frame loop when to stop. Read walks the
 * arguments once, left to right, and gives up at the first bad one, leaving its reason in error.
 * Rules that join two options are tested after the walk, so the order of arguments does not
 * matter. A repeated option keeps its last value.
 */
#include "DemoOptions.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace
{
// The whole text must be the number: no sign, no spaces, no suffix.
template <typename Number>
bool ParseWhole(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    // from_chars would take a leading minus for a floating-point number, so signs are turned away
    // here.
    if (text == end || *text == '+' || *text == '-')
        return false;
    const std::from_chars_result result = std::from_chars(text, end, value);
    // Both tests are needed: "12x" parses as 12 but stops before the x, and 5000000000 overflows a
    // 32-bit count.
    return result.ec == std::errc() && result.ptr == end;
}
} // namespace

std::optional<DemoOptions> DemoOptions::Read(int argc, const char* const* argv, std::string& error)
{
    DemoOptions options;
    for (int index = 1; index < argc; ++index)
    {
        const char* argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (std::strcmp(argument, "--headless") == 0)
        {
            options.headless = true;
        }
        else if (std::strcmp(argument, "--stand-in") == 0)
        {
            options.standIn = true;
        }
        else if (std::strcmp(argument, "--check") == 0)
        {
            options.check = true;
        }
        else if (std::strcmp(argument, "--seconds") == 0 && hasValue)
        {
            double seconds = 0.0;
            // from_chars also reads "nan" and "inf"; the negated comparison rejects the first, the
            // upper limit the second.
            if (!ParseWhole(argv[++index], seconds) || !(seconds > 0.0) || seconds > kMaxSeconds)
            {
                error = "--seconds takes a number above 0 and at most 3600";
                return std::nullopt;
            }
            options.seconds = seconds;
        }
        else if (std::strcmp(argument, "--frames") == 0 && hasValue)
        {
            std::uint32_t frames = 0;
            if (!ParseWhole(argv[++index], frames) || frames == 0 || frames > kMaxFrames)
            {
                error = "--frames takes a whole number from 1 to 1000000";
                return std::nullopt;
            }
            options.frames = frames;
        }
        else if (std::strcmp(argument, "--png") == 0 && hasValue && argv[index + 1][0] != '\0')
        {
            options.pngPath = argv[++index];
        }
        else
        {
            // An option whose value is missing also lands here, as does --png with an empty path.
            error = std::string("unknown or incomplete argument: ") + argument;
            return std::nullopt;
        }
    }
    if (options.check && options.pngPath.empty())
    {
        error = "--check needs --png";
        return std::nullopt;
    }
    if (options.check && options.standIn)
    {
        error = "--check needs a device that draws pictures, not --stand-in";
        return std::nullopt;
    }
    // With --frames alone, seconds stays empty and no time limit applies.
    if (!options.frames && !options.seconds)
        options.seconds = kDefaultSeconds;
    return options;
}

bool DemoOptions::IsLastFrame(std::uint32_t frame, double elapsedSeconds) const
{
    // Frames count from 0: with a limit of 3, frame 2 is the last.
    if (frames && frame + 1 >= *frames)
        return true;
    return seconds && elapsedSeconds >= *seconds;
}
