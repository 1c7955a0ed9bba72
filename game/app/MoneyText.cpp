#include "game/app/MoneyText.h"

#include <cstdint>
#include <cstdio>

String MoneyText::Format(std::int32_t amount)
{
    // Widened, so the lowest integer has a magnitude too.
    const std::int64_t wide = amount;
    std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    // The groups from the last three digits up to the first.
    std::uint32_t groups[8] = {};
    std::size_t count = 0;
    do
    {
        groups[count++] = static_cast<std::uint32_t>(magnitude % 1000);
        magnitude /= 1000;
    } while (magnitude > 0);
    char text[32];
    int length = std::snprintf(text, sizeof text, "%s$%u", wide < 0 ? "-" : "", groups[count - 1]);
    for (std::size_t group = count - 1; group > 0; --group)
        length +=
            std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %03u", groups[group - 1]);
    return String(text);
}
