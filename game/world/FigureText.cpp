#include "game/world/FigureText.h"

#include <cstdio>

String FigureText::Whole(std::int64_t value)
{
    // Unsigned, so the lowest integer has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The groups from the last three digits up to the first.
    std::uint32_t groups[8] = {};
    std::size_t count = 0;
    do
    {
        groups[count++] = static_cast<std::uint32_t>(magnitude % 1000);
        magnitude /= 1000;
    } while (magnitude > 0);
    char text[40];
    int length = std::snprintf(text, sizeof text, "%s%u", value < 0 ? "-" : "", groups[count - 1]);
    for (std::size_t group = count - 1; group > 0; --group)
        length +=
            std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %03u", groups[group - 1]);
    return String(text);
}

WString FigureText::WideWhole(std::int64_t value)
{
    return WString::FromAscii(Whole(value));
}
