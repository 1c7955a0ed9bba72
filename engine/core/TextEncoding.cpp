/*
 * Converts text between UTF-8 and UTF-16 and counts lines. Both converters walk the source one
 * code point at a time, put the replacement in place of what cannot be decoded, and go on counting
 * after the room has run out. Utf8ToUtf16 pairs Utf8DecodeChar with EncodeUtf16, while Utf16ToUtf8
 * and CountTextLines step with CodePointAndAdvance, which rests on Utf16CodePointAtChecked. No
 * state is kept between calls.
 */
#include "core/TextEncoding.h"

#include <array>
#include <cstring>

namespace
{
    constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

    // Leads F8 to FD get counts of 4 and 5 although Utf8DecodeChar accepts at most 3: the count
    // still tells it how many trail bytes to swallow into one replacement. Bytes below C0, and FE
    // and FF, keep 0.
    constexpr std::array<std::uint8_t, 256> MakeTrailCounts()
    {
        std::array<std::uint8_t, 256> counts{};
        for (std::uint32_t lead = 0; lead < 256; ++lead)
        {
            if (lead >= 0xC0 && lead <= 0xDF)
                counts[lead] = 1;
            else if (lead >= 0xE0 && lead <= 0xEF)
                counts[lead] = 2;
            else if (lead >= 0xF0 && lead <= 0xF7)
                counts[lead] = 3;
            else if (lead >= 0xF8 && lead <= 0xFB)
                counts[lead] = 4;
            else if (lead >= 0xFC && lead <= 0xFD)
                counts[lead] = 5;
        }
        return counts;
    }

    constexpr std::array<std::uint8_t, 256> kTrailCounts = MakeTrailCounts();
    // The smallest value that needs each trail count; anything lower is an overlong form, such as
    // C0 80 for zero. Entry 0 is not read, because a count of 0 is ruled out before the lookup.
    constexpr std::uint32_t kMinimumForTrailCount[4] = {0, 0x80, 0x800, 0x10000};

    bool IsTrailByte(std::uint8_t byte)
    {
        return (byte & 0xC0) == 0x80;
    }

    bool IsSurrogate(std::uint32_t unit)
    {
        return unit >= 0xD800 && unit <= 0xDFFF;
    }

    // Each half carries ten bits and the pair counts from 0x10000. For D83D DE00, 0x3D << 10 is
    // 0xF400, plus 0x200, plus 0x10000 gives 0x1F600. The arguments must already be a high and a
    // low surrogate, or the subtractions wrap.
    std::uint32_t CombineSurrogates(std::uint32_t high, std::uint32_t low)
    {
        return ((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
    }

    bool IsValidReplacement(std::int32_t replacement)
    {
        // A surrogate is refused because the converters would otherwise write ill-formed output in
        // place of ill-formed input.
        return replacement >= 0 && static_cast<std::uint32_t>(replacement) <= kMaxCodePoint &&
               !IsSurrogate(static_cast<std::uint32_t>(replacement));
    }

    // The buffer must have room for four bytes. Surrogates and values above U+10FFFF are not
    // rejected here, so the caller has to replace them first.
    std::uint32_t EncodeUtf8(std::uint32_t codePoint, char* out)
    {
        if (codePoint < 0x80)
        {
            out[0] = static_cast<char>(codePoint);
            return 1;
        }
        if (codePoint < 0x800)
        {
            out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            return 2;
        }
        if (codePoint < 0x10000)
        {
            out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            return 3;
        }
        out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 4;
    }

    // Steps over one code point of a text whose length is known.
    std::uint32_t CodePointAndAdvance(const char16_t* units, std::uint32_t& index, std::uint32_t length)
    {
        // Passing index as start makes the lookup look forward only, which is all a left-to-right
        // walk needs. Only a joined pair yields 0x10000 or more, hence the step of 2 below.
        std::uint32_t codePoint = Utf16CodePointAtChecked(units, index, index, length);
        index += codePoint >= 0x10000 ? 2 : 1;
        return codePoint;
    }
}

std::int32_t Utf8DecodeChar(const std::uint8_t*& cursor, const std::uint8_t* end, std::uint8_t lead)
{
    const std::uint8_t* const afterLead = cursor;
    const std::uint32_t trailCount = kTrailCounts[lead];
    // Counts 0, 4 and 5 fail here, and so does a sequence cut off by the end, before any trail
    // byte is read.
    bool wellFormed = trailCount >= 1 && trailCount <= 3 && static_cast<std::uint32_t>(end - cursor) >= trailCount;
    if (wellFormed)
    {
        // Keeps the payload bits of the lead: five, four or three of them for one, two or three
        // trail bytes. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        std::uint32_t value = lead & ((1u << (6 - trailCount)) - 1);
        const std::uint8_t* next = cursor;
        for (std::uint32_t i = 0; i < trailCount && wellFormed; ++i)
        {
            const std::uint8_t byte = *next++;
            wellFormed = IsTrailByte(byte);
            value = (value << 6) | (byte & 0x3F);
            // Leads F4..F7 reach past U+10FFFF already with the first trail byte.
            if (wellFormed && trailCount == 3 && i == 0 && value >= 0x110)
                wellFormed = false;
        }
        // The cursor moves only once the whole sequence has passed. ED A0 80 has the right shape
        // but decodes to 0xD800, so it is turned down here.
        if (wellFormed && value >= kMinimumForTrailCount[trailCount] && !IsSurrogate(value))
        {
            cursor = next;
            return static_cast<std::int32_t>(value);
        }
    }

    // One replacement covers the lead and the trail bytes that follow it.
    cursor = afterLead;
    // Stops at the first byte that is no trail byte: E2 41 gives one replacement and leaves 41 to
    // be decoded on its own. A stray trail byte has count 0 and is replaced alone.
    for (std::uint32_t i = 0; i < trailCount && cursor < end && IsTrailByte(*cursor); ++i)
        ++cursor;
    return -1;
}

bool Utf8ToUtf16(char16_t* destination, std::uint32_t capacity, std::uint32_t* outLength, const char* source,
                 std::uint32_t sourceLength, std::int32_t replacement, std::uint32_t* replacementCount)
{
    if (replacementCount)
        *replacementCount = 0;
    if ((!source && sourceLength) || (!destination && capacity) || !IsValidReplacement(replacement))
        return false;

    const auto* cursor = reinterpret_cast<const std::uint8_t*>(source);
    const std::uint8_t* const end = cursor + sourceLength;
    // Counts the units the whole text takes, not the units written, so a call with a null
    // destination and capacity 0 just measures.
    std::uint32_t needed = 0;
    while (cursor < end)
    {
        const std::uint8_t lead = *cursor++;
        std::uint32_t codePoint = lead;
        if (lead >= 0x80)
        {
            const std::int32_t decoded = Utf8DecodeChar(cursor, end, lead);
            if (decoded < 0)
            {
                codePoint = static_cast<std::uint32_t>(replacement);
                if (replacementCount)
                    ++*replacementCount;
            }
            else
            {
                codePoint = static_cast<std::uint32_t>(decoded);
            }
        }
        char16_t units[2];
        const std::uint32_t unitCount = EncodeUtf16(codePoint, units);
        // A pair cut by the end of the room keeps its high half.
        for (std::uint32_t i = 0; i < unitCount; ++i, ++needed)
        {
            if (needed < capacity)
                destination[needed] = units[i];
        }
    }
    if (needed < capacity)
        destination[needed] = 0;
    if (outLength)
        *outLength = needed;
    return true;
}

bool Utf16ToUtf8(char* destination, std::uint32_t capacity, std::uint32_t* outLength, const char16_t* source,
                 std::uint32_t sourceLength, std::int32_t replacement, std::uint32_t* replacementCount)
{
    if (replacementCount)
        *replacementCount = 0;
    if ((!source && sourceLength) || (!destination && capacity) || !IsValidReplacement(replacement))
        return false;

    std::uint32_t needed = 0;
    bool cut = false;
    for (std::uint32_t index = 0; index < sourceLength;)
    {
        std::uint32_t codePoint = CodePointAndAdvance(source, index, sourceLength);
        if (IsSurrogate(codePoint))
        {
            codePoint = static_cast<std::uint32_t>(replacement);
            if (replacementCount)
                ++*replacementCount;
        }
        char bytes[4];
        const std::uint32_t byteCount = EncodeUtf8(codePoint, bytes);
        // Only whole sequences are written; after the first cut the rest is counted.
        if (!cut && needed <= capacity && capacity - needed >= byteCount)
            std::memcpy(destination + needed, bytes, byteCount);
        else
            cut = true;
        // Once needed has passed the capacity, the comparison above must come before the
        // subtraction, which would wrap. With capacity 3, 'a' followed by U+20AC writes one byte,
        // counts 4 and gets no terminator, as 4 is not below 3.
        needed += byteCount;
    }
    if (needed < capacity)
        destination[needed] = 0;
    if (outLength)
        *outLength = needed;
    return true;
}

std::uint32_t Utf16Length(const char16_t* text)
{
    std::uint32_t length = 0;
    if (text)
    {
        while (text[length])
            ++length;
    }
    return length;
}

// The index must be below length, since its unit is read before any bound is tested. An index on
// either half of a pair gives the whole code point, provided the other half is within the bounds.
std::uint32_t Utf16CodePointAtChecked(const char16_t* units, std::uint32_t start, std::uint32_t index,
                                      std::uint32_t length)
{
    const std::uint32_t unit = units[index];
    if (IsLowSurrogate(unit) && index > start && IsHighSurrogate(units[index - 1]))
        return CombineSurrogates(units[index - 1], unit);
    if (IsHighSurrogate(unit) && index + 1 < length && IsLowSurrogate(units[index + 1]))
        return CombineSurrogates(unit, units[index + 1]);
    return unit;
}

std::uint32_t Utf16CodePointAt(const char16_t* units, std::uint32_t index, std::uint32_t length)
{
    return Utf16CodePointAtChecked(units, 0, index, length);
}

bool IsLineBreak(std::uint32_t codePoint)
{
    // The range takes in vertical tab and form feed along with LF and CR.
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
           codePoint == 0x2029;
}

std::uint32_t CountTextLines(const char16_t* units, std::int32_t count)
{
    if (!units || count == 0)
        return 0;
    const std::uint32_t length = count < 0 ? Utf16Length(units) : static_cast<std::uint32_t>(count);
    if (length == 0)
        return 0;
    std::uint32_t lines = 1;
    std::uint32_t previous = 0;
    for (std::uint32_t index = 0; index < length;)
    {
        const std::uint32_t codePoint = CodePointAndAdvance(units, index, length);
        // The LF of a CR LF adds nothing, so "a\r\nb" has 2 lines, while LF CR counts as two
        // breaks. A break at the very end still opens a last, empty line.
        if (IsLineBreak(codePoint) && !(codePoint == '\n' && previous == '\r'))
            ++lines;
        previous = codePoint;
    }
    return lines;
}

// Works on bytes and knows only CR and LF, so a text holding a form feed or U+2028 can give a
// lower count than CountTextLines. Null or empty text has 0 lines.
std::uint32_t CountLines(const char* text, std::int32_t count)
{
    if (!text || count == 0)
        return 0;
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    if (length == 0)
        return 0;
    std::uint32_t lines = 1;
    for (std::size_t i = 0; i < length; ++i)
    {
        const bool lineFeedAfterReturn = text[i] == '\n' && i > 0 && text[i - 1] == '\r';
        if ((text[i] == '\r' || text[i] == '\n') && !lineFeedAfterReturn)
            ++lines;
    }
    return lines;
}

std::uint32_t EncodeUtf16(std::uint32_t codePoint, char16_t* out)
{
    // Nothing is written for a value out of range. A lone surrogate is not refused; it passes
    // through as one unit.
    if (codePoint > kMaxCodePoint)
        return 0;
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // For 0x1F600 this leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten,
    // 0x200, give DE00.
    codePoint -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}
