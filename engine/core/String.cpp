/*
 * Edits, searches and trims byte text held in one TextBuffer<char>. Methods that change the text
 * hand the work to that buffer and report failure as false, while Erase, Mid and the trims leave
 * this text alone and return a new String. The trims meet in TrimSet, which counts the bytes to
 * drop at both ends and lets Mid cut them off.
 */
#include "core/String.h"

#include "core/TextEncoding.h"
#include "core/WString.h"

#include <cstring>
#include <utility>

namespace
{
    std::uint32_t LengthOf(const char* text)
    {
        const std::size_t length = text ? std::strlen(text) : 0;
        return length > TextBuffer<char>::kMaxLength ? TextBuffer<char>::kMaxLength
                                                     : static_cast<std::uint32_t>(length);
    }

    std::uint32_t RangeLength(const char* begin, const char* end)
    {
        return begin && end > begin ? static_cast<std::uint32_t>(end - begin) : 0;
    }
}

String::String(const WString& text)
{
    AssignWString(text);
}

String& String::operator=(const String& other)
{
    if (this != &other)
        AssignString(other);
    return *this;
}

bool String::operator==(const String& other) const
{
    // Equal lengths are established first, so memcmp stays inside both texts; zero bytes within a
    // text are compared too.
    return Length() == other.Length() && std::memcmp(CStr(), other.CStr(), Length()) == 0;
}

bool String::AssignCString(const char* text)
{
    return Assign(text, LengthOf(text));
}

bool String::AssignConcat(const String& left, const char* data, std::uint32_t length)
{
    if (this == &left)
        return Append(data, length);
    if (!data)
        length = 0;
    if (length > TextBuffer<char>::kMaxLength - left.Length())
        return false;
    const std::uint32_t total = left.Length() + length;
    // With the text "abcd", left "xy" and data pointing at the "cd", assigning left first would
    // destroy the data before it is appended. Joining in a second buffer gives "xycd", and a
    // failed allocation leaves the old text.
    if (total > Capacity() || buffer_.Overlaps(data, length))
    {
        TextBuffer<char> joined;
        if (!joined.EnsureCapacity(total) || !joined.Append(left.CStr(), left.Length()) ||
            !joined.Append(data, length))
            return false;
        buffer_ = std::move(joined);
        return true;
    }
    // The total fits the present buffer, so neither step allocates and the text cannot end up half
    // built.
    return AssignString(left) && Append(data, length);
}

bool String::Reserve(std::uint32_t capacity)
{
    if (capacity <= Capacity())
        return true;
    // EnsureCapacity drops the text when it allocates, so the larger buffer is filled separately
    // and then moved in.
    TextBuffer<char> grown;
    if (!grown.EnsureCapacity(capacity) || !grown.Append(CStr(), Length()))
        return false;
    buffer_ = std::move(grown);
    return true;
}

String String::Erase(std::uint32_t position, std::uint32_t count) const
{
    String result;
    if (position >= Length())
        return *this;
    if (count > Length() - position)
        count = Length() - position;
    const std::uint32_t tail = Length() - position - count;
    if (result.buffer_.EnsureCapacity(position + tail))
    {
        result.Append(CStr(), position);
        result.Append(CStr() + position + count, tail);
    }
    return result;
}

String String::Mid(std::uint32_t start, std::uint32_t trailingCount) const
{
    // Signed 64-bit arithmetic lets an overlong cut go negative: length 5, start 4 and
    // trailingCount 3 give -2, hence an empty result.
    const std::int64_t count = static_cast<std::int64_t>(Length()) - trailingCount - start;
    if (count <= 0)
        return String();
    return String(CStr() + start, static_cast<std::uint32_t>(count));
}

String String::TrimChars(const char* set) const
{
    return TrimRange(set, set + LengthOf(set));
}

String String::TrimRange(const char* setBegin, const char* setEnd) const
{
    bool inSet[256] = {};
    const std::uint32_t setLength = RangeLength(setBegin, setEnd);
    // The set works on bytes, and the unsigned cast keeps values above 127 from becoming negative
    // indexes.
    for (std::uint32_t i = 0; i < setLength; ++i)
        inSet[static_cast<unsigned char>(setBegin[i])] = true;
    return TrimSet(inSet);
}

String String::TrimWhitespace() const
{
    return TrimChars(" \t\n\v\f\r");
}

String String::TrimSet(const bool (&inSet)[256]) const
{
    const char* text = CStr();
    std::uint32_t leading = 0;
    while (leading < Length() && inSet[static_cast<unsigned char>(text[leading])])
        ++leading;
    std::uint32_t trailing = 0;
    // Stopping at the leading count keeps a byte from being dropped twice: three blanks give
    // leading 3, trailing 0 and an empty result.
    while (trailing < Length() - leading && inSet[static_cast<unsigned char>(text[Length() - 1 - trailing])])
        ++trailing;
    return Mid(leading, trailing);
}

std::uint32_t String::Find(const char* needleBegin, const char* needleEnd, std::uint32_t start) const
{
    return buffer_.Find(needleBegin, RangeLength(needleBegin, needleEnd), start);
}

std::uint32_t String::FindLast(const char* needleBegin, const char* needleEnd, std::uint32_t position) const
{
    // The position is the last byte a match may cover, so Length() - 1 searches the whole text and
    // a larger one finds nothing.
    return buffer_.FindLast(needleBegin, RangeLength(needleBegin, needleEnd), position);
}

bool String::AssignUtf16(const char16_t* units, std::uint32_t count)
{
    if (!units || count == 0)
        return Assign(nullptr, 0);
    // Three bytes per unit hold any UTF-16 text, so the conversion is never cut.
    if (count > TextBuffer<char>::kMaxLength / 3 || !buffer_.EnsureCapacity(count * 3))
        return false;
    std::uint32_t length = 0;
    Utf16ToUtf8(buffer_.Data(), Capacity(), &length, units, count, kReplacementCodePoint, nullptr);
    // The converter writes into the raw buffer, so the length and the closing zero have to be set
    // afterwards.
    buffer_.SetLength(length);
    return true;
}

bool String::AssignUtf16CString(const char16_t* text)
{
    return !text || AssignUtf16(text, Utf16Length(text));
}

bool String::AssignWString(const WString& text)
{
    return AssignUtf16(text.CStr(), text.Length());
}
