/*
 * Builds the ship list as one wide string with "\n" between its lines and stops at the line
 * budget. Build first settles on a count format, taking the translated one only if IsCountFormat
 * accepts it, because AppendCount hands it to snprintf. Each entry then gives a name line and,
 * with a price above 0, a second line. Before either is written the budget is checked, and on the
 * last line the "more" text takes its place.
 */
#include "game/app/MapShipListText.h"

#include "game/app/MoneyText.h"
#include "game/world/FigureText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    void AppendAscii(WString& text, const char* ascii)
    {
        for (const char* unit = ascii; *unit != '\0'; ++unit)
        {
            const auto wide = static_cast<char16_t>(static_cast<unsigned char>(*unit));
            text.Append(&wide, 1);
        }
    }

    // How many characters a count format prints before its conversion.
    std::size_t PrintedBeforeConversion(const char* format)
    {
        std::size_t printed = 0;
        for (std::size_t i = 0; format[i] != '\0'; ++i, ++printed)
        {
            if (format[i] != '%')
                continue;
            if (format[i + 1] != '%')
                return printed;
            // "%%" prints a single character, so its second sign is skipped without being counted:
            // "5%% %u" gives 3.
            ++i;
        }
        return printed;
    }

    void AppendCount(WString& text, const char* format, std::int32_t count)
    {
        char printed[64] = {};
        // The format was checked to take exactly this one value.
        std::snprintf(printed, sizeof(printed), format, static_cast<unsigned>(count));
        // The count's digits grouped as every figure is; the padding the
        // format asks for stays.
        std::string shown(printed);
        const std::string digits = std::to_string(count);
        // The search starts behind the format's leading text, or digits there could be taken for
        // the count: in "Mk 1: %u" with a count of 1, the second 1 is the one to replace.
        const std::size_t at = shown.find(digits, PrintedBeforeConversion(format));
        if (at != std::string::npos)
            shown.replace(at, digits.size(), FigureText::Whole(count).CStr());
        AppendAscii(text, shown.c_str());
    }
}

bool MapShipListText::IsCountFormat(const String& format)
{
    const char* text = format.CStr();
    std::int32_t conversions = 0;
    for (std::size_t i = 0; text[i] != '\0'; ++i)
    {
        if (text[i] != '%')
            continue;
        ++i;
        if (text[i] == '%')
            continue;
        // strchr also finds the terminating zero, so without the test for it the scan would run
        // past the end of the format.
        while (text[i] != '\0' && std::strchr("-+ 0#", text[i]) != nullptr)
            ++i;
        std::size_t widthDigits = 0;
        while (text[i] >= '0' && text[i] <= '9')
        {
            ++i;
            ++widthDigits;
        }
        // The width may have two digits at most, and precisions and length modifiers are refused:
        // "%02u" passes, "%100u", "%.2u" and "%ld" do not. A "%" at the very end is refused as
        // well.
        if (widthDigits > 2 || text[i] == '\0' || std::strchr("udi", text[i]) == nullptr)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

WString MapShipListText::Build(const std::vector<Line>& lines, std::int32_t lineBudget, const Texts& texts)
{
    const std::int32_t budget = std::max(lineBudget, 1);
    const char* countFormat =
        texts.countFormat && IsCountFormat(*texts.countFormat) ? texts.countFormat->CStr() : kDefaultCountFormat;
    WString text;
    std::int32_t line = 1;
    const auto reachedLastLine = [&] {
        // With a budget of 3, at most two lines of ships are written; whatever would come third
        // gives way to the "more" text.
        if (line != budget)
            return false;
        if (texts.more)
            text.Append(texts.more->CStr(), texts.more->Length());
        return true;
    };
    for (const Line& entry : lines)
    {
        if (!text.IsEmpty())
            AppendAscii(text, "\n");
        if (reachedLastLine())
            break;
        text.Append(entry.name.CStr(), entry.name.Length());
        if (entry.count > 1)
        {
            AppendAscii(text, " ");
            AppendCount(text, countFormat, entry.count);
        }
        ++line;
        if (entry.salvagePrice <= 0)
            continue;
        AppendAscii(text, "\n");
        if (reachedLastLine())
            break;
        text.Append(texts.priceLabel.CStr(), texts.priceLabel.Length());
        AppendAscii(text, MoneyText::Format(entry.salvagePrice).CStr());
        text.Append(texts.priceSuffix.CStr(), texts.priceSuffix.Length());
        ++line;
    }
    return text;
}
