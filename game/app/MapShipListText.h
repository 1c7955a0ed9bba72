#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>
#include <optional>
#include <vector>

// The text of the strategic map's ship list: one line per ship type with
// its count, a price line under the types the player can sell salvage to,
// and the "more" line on the last line the field has room for.
class MapShipListText
{
public:
    // Used when no translation gives one.
    static constexpr const char* kDefaultCountFormat = "% 2u";

    struct Line
    {
        WString name;
        std::int32_t count = 0;
        // Above 0: the type's docking bay buys salvage at this price.
        std::int32_t salvagePrice = 0;
    };

    struct Texts
    {
        // Absent when the translation lacks the key.
        std::optional<WString> more;
        std::optional<String> countFormat;
        WString priceLabel;
        WString priceSuffix;
    };

    // lineBudget below 1 counts as 1.
    static WString Build(const std::vector<Line>& lines, std::int32_t lineBudget, const Texts& texts);
    // A translated format is printed with a count only when it is a plain
    // text with one unsigned or integer conversion ("%%" aside).
    static bool IsCountFormat(const String& format);
};
