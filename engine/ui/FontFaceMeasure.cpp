#include "ui/FontFace.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
constexpr char16_t kMarkupDelimiter = 0xE001;
constexpr std::size_t kMaxTagLength = 255;

// Grows the extent to hold a pen at x on a line from y down by height.
void WidenExtent(TextExtent& extent, float x, float y, float height)
{
    extent.x1 = std::max(extent.x1, x);
    extent.y1 = std::max(extent.y1, y + height);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index)
    {
        char c = text[index];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[index])
            return false;
    }
    return true;
}

// Reads the numbers of an icon tag after its quoted name, whatever the
// locale: up to five floats separated by spaces, then a 0x colour.
struct IconNumbers
{
    float values[5] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
};

void SkipMarkupSpaces(const char*& cursor, const char* end)
{
    while (cursor != end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r'))
        ++cursor;
}

IconNumbers ReadIconNumbers(std::string_view rest)
{
    IconNumbers numbers;
    const char* cursor = rest.data();
    const char* end = rest.data() + rest.size();
    for (float& value : numbers.values)
    {
        SkipMarkupSpaces(cursor, end);
        auto [next, error] = std::from_chars(cursor, end, value);
        if (error != std::errc())
            break;
        cursor = next;
    }
    return numbers;
}

bool ReadSpaceAmount(std::string_view rest, float& amount)
{
    const char* cursor = rest.data();
    const char* end = rest.data() + rest.size();
    SkipMarkupSpaces(cursor, end);
    return std::from_chars(cursor, end, amount).ec == std::errc();
}
} // namespace

TextExtent FontFace::MeasureText(const char* text, std::int32_t count)
{
    TextExtent extent;
    if (text == nullptr)
        return extent;
    float x = 0.0f;
    float y = 0.0f;
    for (std::int32_t index = 0; text[index] != '\0' && (count < 0 || index < count); ++index)
    {
        const GlyphAdvance advance = GetAdvance(static_cast<std::uint8_t>(text[index]));
        x += advance.advance;
        if (text[index] == '\n')
        {
            y += advance.lineHeight;
            x = 0.0f;
        }
        WidenExtent(extent, x, y, advance.lineHeight);
    }
    return extent;
}

TextExtent FontFace::MeasureKerned(const char* text, std::int32_t count, bool multiline)
{
    TextExtent extent;
    if (text == nullptr)
        return extent;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t previous = ' ';
    for (std::int32_t index = 0; text[index] != '\0' && (count < 0 || index < count); ++index)
    {
        const auto character = static_cast<std::uint8_t>(text[index]);
        if (character == '\n' && !multiline)
            break;
        const GlyphAdvance advance = GetKernedAdvance(character, previous);
        x += advance.advance;
        if (character == '\n')
        {
            y += advance.lineHeight;
            x = 0.0f;
        }
        WidenExtent(extent, x, y, advance.lineHeight);
        previous = character;
    }
    return extent;
}

TextExtent FontFace::MeasureWide(const WString& text, std::int32_t count, bool multiline)
{
    TextExtent extent;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t codes = 0;
    for (std::uint32_t index = 0; index < text.Length() && (count < 0 || codes < count); ++index, ++codes)
    {
        std::uint32_t code = text[index];
        if (code >= 0xD800 && code < 0xDC00 && index + 1 < text.Length() && text[index + 1] >= 0xDC00 &&
            text[index + 1] < 0xE000)
        {
            code = 0x10000 + (code - 0xD800) * 0x400 + (text[index + 1] - 0xDC00u);
            ++index;
        }
        if (code == '\n' && !multiline)
            break;
        const GlyphAdvance advance = GetAdvanceWide(code);
        x += advance.advance;
        if (code == '\n')
        {
            y += advance.lineHeight;
            x = 0.0f;
        }
        WidenExtent(extent, x, y, advance.lineHeight);
    }
    return extent;
}

TextExtent FontFace::MeasureMarkup(const WString& text, std::int32_t start, std::int32_t count, bool multiline)
{
    TextExtent extent;
    WaitReady();
    const float plainHeight = ToUnits(static_cast<float>(fcHeight_));
    float x = 0.0f;
    float y = 0.0f;
    float lineHeight = plainHeight;
    std::uint32_t previous = ' ';
    std::int32_t walked = 0;
    std::uint32_t index = start < 0 ? 0 : static_cast<std::uint32_t>(start);
    const auto counted = [&] { return count >= 0 && walked >= count; };
    while (index < text.Length() && !counted())
    {
        const std::uint32_t code = text[index++];
        ++walked;
        if (code == kMarkupDelimiter)
        {
            std::string tag;
            bool closed = false;
            while (index < text.Length() && !counted())
            {
                const char16_t tagCode = text[index++];
                ++walked;
                if (tagCode == kMarkupDelimiter)
                {
                    closed = true;
                    break;
                }
                if (tag.size() < kMaxTagLength)
                    tag.push_back(static_cast<char>(tagCode & 0xFF));
            }
            if (!closed)
                break;
            if (StartsWithNoCase(tag, "icon=") && tag.size() > 5 && tag[5] == '"')
            {
                const std::size_t closing = tag.find('"', 6);
                const IconNumbers numbers = closing == std::string::npos
                                                ? IconNumbers{}
                                                : ReadIconNumbers(std::string_view(tag).substr(closing + 1));
                const float left = numbers.values[0];
                const float top = numbers.values[1];
                const float right = numbers.values[2];
                const float bottom = numbers.values[3];
                const float scale = numbers.values[4];
                if (bottom - top > 1e-4f)
                {
                    const float iconHeight = scale * plainHeight;
                    x += iconHeight * (right - left) / (bottom - top);
                    lineHeight = std::max(lineHeight, iconHeight);
                    WidenExtent(extent, x, y, iconHeight);
                }
                previous = ' ';
            }
            else if (StartsWithNoCase(tag, "space="))
            {
                float amount = 0.0f;
                if (ReadSpaceAmount(std::string_view(tag).substr(6), amount))
                    x += amount;
            }
            continue;
        }
        if (code == '\n' && !multiline)
            break;
        x += GetKernedAdvanceWide(code, previous).advance;
        if (code == '\n')
        {
            y += lineHeight;
            x = 0.0f;
            lineHeight = plainHeight;
        }
        WidenExtent(extent, x, y, plainHeight);
        previous = code;
    }
    return extent;
}
