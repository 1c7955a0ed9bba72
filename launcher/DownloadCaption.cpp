/*
 * Turns byte counts into text for the user in two independent ways. Format divides the size by the
 * unit the caption itself names and leaves the placeholders to String::Format, while SizeText
 * picks the unit from the size and groups the digits. Both divide integers, so fractions are
 * dropped.
 */
#include "launcher/DownloadCaption.h"

#include "core/FormatArgumentInt.h"
#include "core/PtrVector.h"

#include <cstring>
#include <iterator>
#include <string>

namespace
{
    struct SizeUnit
    {
        const char* marker;
        std::uint64_t divisor;
    };

    constexpr SizeUnit kUnits[] = {
        {"{0}MB", 1000000},
        {"{0}MiB", std::uint64_t{1} << 20},
        {"{0}KB", 1000},
        {"{0}KiB", std::uint64_t{1} << 10},
    };

    // The last one is taken whatever its figure.
    constexpr SizeUnit kSizeTextUnits[] = {
        {" EB", 1000000000000000000}, {" PB", 1000000000000000}, {" TB", 1000000000000},
        {" GB", 1000000000},          {" MB", 1000000},          {" KB", 1000},
    };
    constexpr std::uint64_t kFewestSizeDigits = 1000;

    std::string GroupedDigits(std::uint64_t number)
    {
        std::string digits = std::to_string(number);
        // Works from the right, so an insertion never shifts the positions still to come: 1234567
        // gets spaces at 4, then at 1, giving "1 234 567".
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, " ");
        return digits;
    }

    std::uint64_t SizeInCaptionUnit(const String& caption, std::uint64_t totalSize)
    {
        for (const SizeUnit& unit : kUnits)
        {
            if (std::strstr(caption.CStr(), unit.marker) != nullptr)
                return totalSize / unit.divisor;
        }
        return totalSize;
    }
}

String DownloadCaption::Format(const String& caption, std::uint64_t totalSize, std::uint32_t percent)
{
    PtrVector<FormatArgument> arguments;
    const std::uint64_t size = SizeInCaptionUnit(caption, totalSize);
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kUInt64, static_cast<std::int64_t>(size)));
    arguments.PushBack(new FormatArgumentInt(FormatArgumentInt::kUInt32, percent));
    String text;
    String::Format(text, caption, arguments);
    return text;
}

std::string DownloadCaption::SizeText(std::uint64_t bytes)
{
    const SizeUnit* unit = std::begin(kSizeTextUnits);
    // 4294967296 bytes are only 4 GB, so the search moves on to 4294 MB. It stops at KB even when
    // the figure is short: 999 bytes give "0 KB".
    while (unit + 1 != std::end(kSizeTextUnits) && bytes / unit->divisor < kFewestSizeDigits)
        ++unit;
    return GroupedDigits(bytes / unit->divisor) + unit->marker;
}
