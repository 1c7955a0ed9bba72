#pragma once

#include "core/TextBuffer.h"

#include <cstdint>

class WString;
class FormatArgument;
template <typename T>
class PtrVector;

// The engine's narrow text: bytes, UTF-8 where they are characters. Positions
// and counts are in bytes; searches return kNotFound when nothing matches.
// Buffers are exact-size (see TextBuffer). Operations that change the text
// return false, with the text unchanged, when memory runs out or the length
// would pass 32 bits.
class String
{
public:
    static constexpr std::uint32_t kNotFound = TextBuffer<char>::kNotFound;

    String() = default;
    explicit String(const char* text) { AssignCString(text); }
    String(const char* data, std::uint32_t length) { Assign(data, length); }
    // Capacity is the source's length: no buffer for an empty source.
    String(const String& other) = default;
    String(String&& other) noexcept = default;
    // Capacity is 3 bytes per unit, enough for any UTF-16 text.
    explicit String(const WString& text);
    ~String() = default;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept = default;

    std::uint32_t Length() const { return buffer_.Length(); }
    std::uint32_t Capacity() const { return buffer_.Capacity(); }
    bool IsEmpty() const { return buffer_.Length() == 0; }
    // Never null; "" for a string without buffer.
    const char* CStr() const { return buffer_.Text(); }
    char operator[](std::uint32_t index) const { return buffer_.Text()[index]; }
    bool operator==(const String& other) const;

    bool Assign(const char* data, std::uint32_t length) { return buffer_.Assign(data, length); }
    // Null and "" both empty the text (keeping the buffer).
    bool AssignCString(const char* text);
    bool AssignString(const String& other) { return Assign(other.buffer_.Text(), other.Length()); }
    // Safe when the data is part of this string's own text.
    bool Append(const char* data, std::uint32_t length) { return buffer_.Append(data, length); }
    bool Append(const String& other) { return Append(other.CStr(), other.Length()); }
    // this = left + right; left may be this string, right may lie in its buffer.
    bool AssignConcat(const String& left, const char* data, std::uint32_t length);
    bool AssignConcat(const String& left, const String& right)
    {
        return AssignConcat(left, right.CStr(), right.Length());
    }
    // Positions past the end are taken as the end.
    bool Insert(std::uint32_t position, const char* data, std::uint32_t length)
    {
        return buffer_.Splice(position, 0, data, length);
    }
    bool InsertChar(std::uint32_t position, char byte) { return Insert(position, &byte, 1); }
    bool Replace(std::uint32_t position, std::uint32_t count, const char* data, std::uint32_t length)
    {
        return buffer_.Splice(position, count, data, length);
    }

    String Erase(std::uint32_t position, std::uint32_t count) const;
    // The bytes from start up to Length() - trailingCount.
    String Mid(std::uint32_t start, std::uint32_t trailingCount) const;
    String Trim(const String& set) const { return TrimRange(set.CStr(), set.CStr() + set.Length()); }
    String TrimChars(const char* set) const;
    String TrimRange(const char* setBegin, const char* setEnd) const;
    // Blanks, tabs, line feeds, vertical tabs, form feeds and carriage
    // returns, whatever the process locale.
    String TrimWhitespace() const;

    // First position >= start where the whole needle occurs; an empty needle
    // is found at start.
    std::uint32_t Find(const char* needleBegin, const char* needleEnd, std::uint32_t start) const;
    // Last position where the needle lies entirely within 0 .. position; an
    // empty needle is never found.
    std::uint32_t FindLast(const char* needleBegin, const char* needleEnd, std::uint32_t position) const;

    // UTF-16 to UTF-8 with U+FFFD for unpaired surrogates.
    bool AssignUtf16(const char16_t* units, std::uint32_t count);
    // Null leaves the text as it is.
    bool AssignUtf16CString(const char16_t* text);
    bool AssignWString(const WString& text);

    // Frees the buffer.
    void Clear() { buffer_.Clear(); }
    // Length 0 with the buffer kept, for texts that are filled again.
    void MakeEmpty() { buffer_.SetLength(0); }
    // Grows the buffer to hold at least capacity bytes, keeping the text.
    bool Reserve(std::uint32_t capacity);

    // Expands "{n}" and "{n,format}" with the n-th argument; a backslash
    // before the '{' keeps a placeholder as it stands, and an unclosed '{'
    // ends the expansion.
    // Substituted text is never expanded again. badIndexCount, when given, is
    // raised once per placeholder whose index has no argument.
    static void Format(String& result, const String& format, const PtrVector<FormatArgument>& arguments,
                       std::uint32_t* badIndexCount = nullptr);

private:
    String TrimSet(const bool (&inSet)[256]) const;

    TextBuffer<char> buffer_;
};
