/*
 * Fills, compares, searches and edits UTF-16 text held in buffer_. The assignments reserve room
 * first, write the units straight into the buffer and set the length last. Plain searches go to
 * the buffer and count in 16-bit units. The code point functions step through the text with
 * CodePointAt and PreviousCodePointStart, so that a surrogate pair counts as one character, and
 * still return unit offsets.
 */
#include "core/WString.h"

#include "core/String.h"
#include "core/TextEncoding.h"

#include <cstring>

namespace
{
    // A null or reversed range counts as empty instead of wrapping to a huge unsigned length.
    std::uint32_t RangeLength(const char16_t* begin, const char16_t* end)
    {
        return begin && end > begin ? static_cast<std::uint32_t>(end - begin) : 0;
    }
}

WString::WString(const String& text)
{
    AssignUtf8String(text);
}

WString& WString::operator=(const WString& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

bool WString::operator==(const WString& other) const
{
    // Lengths are compared first, so memcmp stays within both texts. Equality is unit for unit,
    // without case folding or normalisation.
    return Length() == other.Length() && std::memcmp(CStr(), other.CStr(), Length() * sizeof(char16_t)) == 0;
}

std::uint32_t WString::Utf16LengthOf(const char16_t* text)
{
    return Utf16Length(text);
}

bool WString::AssignAscii(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    // The length is checked while still a size_t, before the cast to 32 bits could cut it.
    return length <= TextBuffer<char16_t>::kMaxLength && AssignSignExtended(text, static_cast<std::uint32_t>(length));
}

WString WString::FromAscii(const String& text)
{
    WString result;
    result.AssignSignExtended(text.CStr(), text.Length());
    return result;
}

bool WString::AssignSignExtended(const char* bytes, std::uint32_t count)
{
    if (count == 0)
        return Assign(nullptr, 0);
    if (!buffer_.EnsureCapacity(count))
        return false;
    char16_t* units = buffer_.Data();
    // Bytes below 0x80 keep their value; higher ones are widened with their sign, so 0xE9 (-23)
    // becomes the unit 0xFFE9.
    for (std::uint32_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(bytes[i])));
    buffer_.SetLength(count);
    return true;
}

bool WString::AssignUtf8(const char* data, std::uint32_t byteCount)
{
    if (!data || byteCount == 0)
        return Assign(nullptr, 0);
    // One unit per byte holds any UTF-8 text, so the conversion is never cut.
    if (!buffer_.EnsureCapacity(byteCount))
        return false;
    // The converter reports the real length, often below byteCount: the three bytes E2 82 AC
    // become the single unit 0x20AC.
    std::uint32_t length = 0;
    Utf8ToUtf16(buffer_.Data(), Capacity(), &length, data, byteCount, kReplacementCodePoint, nullptr);
    buffer_.SetLength(length);
    return true;
}

bool WString::AssignUtf8String(const String& text)
{
    return AssignUtf8(text.CStr(), text.Length());
}

bool WString::AssignUtf8CString(const char* text)
{
    // Null counts as success and leaves the present text untouched, unlike in AssignAscii, where
    // it is handled as empty text.
    if (!text)
        return true;
    const std::size_t length = std::strlen(text);
    return length <= TextBuffer<char16_t>::kMaxLength && AssignUtf8(text, static_cast<std::uint32_t>(length));
}

std::uint32_t WString::Find(const char16_t* needleBegin, const char16_t* needleEnd, std::uint32_t start) const
{
    return buffer_.Find(needleBegin, RangeLength(needleBegin, needleEnd), start);
}

std::uint32_t WString::FindLast(const char16_t* needleBegin, const char16_t* needleEnd,
                                std::uint32_t position) const
{
    return buffer_.FindLast(needleBegin, RangeLength(needleBegin, needleEnd), position);
}

std::uint32_t WString::FindChar(char16_t unit, std::uint32_t start) const
{
    return buffer_.Find(&unit, 1, start);
}

std::uint32_t WString::FindLastChar(char16_t unit, std::uint32_t start) const
{
    return buffer_.FindLast(&unit, 1, start);
}

std::uint32_t WString::CodePointAt(std::uint32_t index, std::uint32_t* unitCount) const
{
    // Only code points from 0x10000 up take two units, so the width follows from the value and
    // callers can advance by it.
    const std::uint32_t codePoint = Utf16CodePointAtChecked(CStr(), index, index, Length());
    *unitCount = codePoint >= 0x10000 ? 2 : 1;
    return codePoint;
}

// Steps back from index, which must be at least 1, to the start of the character before it. The
// test last > 0 keeps units[last - 1] inside the text; a low surrogate without its high partner
// counts as a character of its own.
std::uint32_t WString::PreviousCodePointStart(std::uint32_t index) const
{
    const char16_t* units = CStr();
    const std::uint32_t last = index - 1;
    return last > 0 && IsLowSurrogate(units[last]) && IsHighSurrogate(units[last - 1]) ? last - 1 : last;
}

// Walks from the front, so the cost grows with n. For "a", a surrogate pair and "b", n = 2 gives
// unit offset 3, while n = 3, the end of the text, gives kNotFound.
std::uint32_t WString::CodePointOffset(std::uint32_t n) const
{
    std::uint32_t index = 0;
    for (std::uint32_t counted = 0; index < Length(); ++counted)
    {
        if (counted == n)
            return index;
        std::uint32_t unitCount = 0;
        CodePointAt(index, &unitCount);
        index += unitCount;
    }
    return kNotFound;
}

std::uint32_t WString::FindCodePoint(std::uint32_t codePoint, std::uint32_t start) const
{
    for (std::uint32_t index = start; index < Length();)
    {
        std::uint32_t unitCount = 0;
        if (CodePointAt(index, &unitCount) == codePoint)
            return index;
        index += unitCount;
    }
    return kNotFound;
}

std::uint32_t WString::FindLastCodePoint(std::uint32_t codePoint, std::uint32_t start) const
{
    if (start >= Length())
        return kNotFound;
    // Passing start + 1 makes the character at start the first candidate; if start is the second
    // half of a pair, the search begins at its first half. The sum cannot overflow, since start is
    // below the length.
    std::uint32_t index = PreviousCodePointStart(start + 1);
    for (;;)
    {
        std::uint32_t unitCount = 0;
        if (CodePointAt(index, &unitCount) == codePoint)
            return index;
        if (index == 0)
            return kNotFound;
        index = PreviousCodePointStart(index);
    }
}

// The index counts code points, not units, and a negative one appends. A code point that encodes
// to no units leaves the text unchanged and still returns true.
bool WString::InsertCodePoint(std::int32_t index, std::uint32_t codePoint)
{
    char16_t units[2];
    const std::uint32_t unitCount = EncodeUtf16(codePoint, units);
    if (unitCount == 0)
        return true;
    const std::uint32_t offset = index < 0 ? Length() : CodePointOffset(static_cast<std::uint32_t>(index));
    // CodePointOffset has no offset for the position just past the last character, so kNotFound is
    // turned into an append, as is any index further out.
    return buffer_.Splice(offset == kNotFound ? Length() : offset, 0, units, unitCount);
}
