/*
 * Measures text without drawing it, by walking a pen along the characters and widening an extent
 * on the way. MeasureText and MeasureKerned take 8-bit text, MeasureWide wide text with surrogate
 * pairs, and MeasureMarkup wide text with inline tags. A newline moves the pen to the start of the
 * next line before the extent is widened, so a trailing newline adds an empty line's height. A
 * negative count means no limit, and empty text gives a zero extent.
 */
#include "ui/FontFace.h"

#include "ui/TextMarkup.h"

#include <algorithm>
#include <string>

namespace
{
// Grows the extent to hold a pen at x on a line from y down by height.
void WidenExtent(TextExtent& extent, float x, float y, float height)
{
    extent.x1 = std::max(extent.x1, x);
    extent.y1 = std::max(extent.y1, y + height);
}
} // namespace

// With advances of 0.1 and a line height of 0.05, two letters, a newline and one more letter give
// a width of 0.2 and a height of 0.1. The text must be null-terminated even with a count, because
// the terminator test runs first.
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

// Differs from MeasureText in passing the previous character for kerning, with a space standing in
// at the start. Unless multiline is set, the first newline ends the measurement.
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
            // Joins a pair into one code, which count takes as one: 0xD83D and 0xDE00 give 0x10000
            // + 0xF400 + 0x200 = 0x1F600. An unpaired half is looked up as it is.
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
    // fcHeight_ is read just below, so the face has to be loaded first.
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
        if (code == TextMarkup::kDelimiter)
        {
            // Tag text uses up count as well. With count 10 and the delimiter as sixth unit, limit
            // is 4; if CollectTag lowers it to 1, walked becomes 9.
            std::int32_t limit = count < 0 ? -1 : count - walked;
            const std::int32_t before = limit;
            std::string tagText;
            const bool closed = TextMarkup::CollectTag(text, index, limit, tagText);
            walked += before - limit;
            if (!closed)
                break;
            const TextMarkup::Tag tag = TextMarkup::ParseTag(tagText);
            if (tag.kind == TextMarkup::TagKind::kIcon)
            {
                const float left = tag.iconRect[0];
                const float top = tag.iconRect[1];
                const float right = tag.iconRect[2];
                const float bottom = tag.iconRect[3];
                // Guards the division by the rectangle's height. The icon keeps its proportions: a
                // 0.5 by 0.25 rectangle at iconHeight 0.04 is 0.08 wide.
                if (bottom - top > 1e-4f)
                {
                    const float iconHeight = tag.iconScale * plainHeight;
                    x += iconHeight * (right - left) / (bottom - top);
                    // A tall icon pushes the next line further down; the newline branch sets the
                    // height back.
                    lineHeight = std::max(lineHeight, iconHeight);
                    WidenExtent(extent, x, y, iconHeight);
                }
                previous = ' ';
            }
            else if (tag.kind == TextMarkup::TagKind::kSpace && tag.valueRead)
            {
                x += tag.value;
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
