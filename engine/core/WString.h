#pragma once

#include "core/TextBuffer.h"

#include <cstdint>

class String;
class FormatArgument;
template <typename T>
class PtrVector;

// The engine's UTF-16 text, as the user interface and the translation tables
// use it. Positions and counts are in code units; searches return kNotFound
// when nothing matches. Same buffer rules as String.
class WString
{
public:
    static constexpr std::uint32_t kNotFound = TextBuffer<char16_t>::kNotFound;

    WString() = default;
    explicit WString(const char16_t* text) { Assign(text, Utf16LengthOf(text)); }
    WString(const char16_t* units, std::uint32_t count) { Assign(units, count); }
    WString(const WString& other) = default;
    WString(WString&& other) noexcept = default;
    // Decoded from UTF-8; capacity is the byte count, enough for any input.
    explicit WString(const String& text);
    ~WString() = default;
    WString& operator=(const WString& other);
    WString& operator=(WString&& other) noexcept = default;

    std::uint32_t Length() const { return buffer_.Length(); }
    std::uint32_t Capacity() const { return buffer_.Capacity(); }
    bool IsEmpty() const { return buffer_.Length() == 0; }
    // Never null; an empty text for a string without buffer.
    const char16_t* CStr() const { return buffer_.Text(); }
    char16_t operator[](std::uint32_t index) const { return buffer_.Text()[index]; }
    bool operator==(const WString& other) const;

    bool Assign(const WString& other) { return Assign(other.CStr(), other.Length()); }
    bool Assign(const char16_t* units, std::uint32_t count) { return buffer_.Assign(units, count); }
    bool Append(const char16_t* units, std::uint32_t count) { return buffer_.Append(units, count); }
    // Each byte becomes one unit by sign extension (0x80-0xFF give
    // 0xFF80-0xFFFF), as the old tools wrote it; no UTF-8 decoding.
    bool AssignAscii(const char* text);
    static WString FromAscii(const String& text);
    // UTF-8 to UTF-16 with U+FFFD for ill-formed input.
    bool AssignUtf8(const char* data, std::uint32_t byteCount);
    bool AssignUtf8String(const String& text);
    // Null leaves the text as it is.
    bool AssignUtf8CString(const char* text);
    bool Replace(std::uint32_t position, std::uint32_t count, const char16_t* units, std::uint32_t unitCount)
    {
        return buffer_.Splice(position, count, units, unitCount);
    }

    std::uint32_t Find(const char16_t* needleBegin, const char16_t* needleEnd, std::uint32_t start) const;
    // An empty needle is never found.
    std::uint32_t FindLast(const char16_t* needleBegin, const char16_t* needleEnd, std::uint32_t position) const;
    std::uint32_t FindChar(char16_t unit, std::uint32_t start) const;
    // Last index <= start holding the unit.
    std::uint32_t FindLastChar(char16_t unit, std::uint32_t start) const;

    // Unit index where the n-th code point (from 0; a pair counts once) begins.
    std::uint32_t CodePointOffset(std::uint32_t n) const;
    std::uint32_t FindCodePoint(std::uint32_t codePoint, std::uint32_t start) const;
    // Walks backwards from the code point that holds unit start.
    std::uint32_t FindLastCodePoint(std::uint32_t codePoint, std::uint32_t start) const;
    // Index -1 or past the end appends; values above U+10FFFF insert nothing.
    // False only when memory runs out.
    bool InsertCodePoint(std::int32_t index, std::uint32_t codePoint);

    void Clear() { buffer_.Clear(); }

    // Expands "{n}" and "{n,format}" with the n-th argument; a backslash
    // before the '{' keeps a placeholder as it stands, and an unclosed '{'
    // ends the expansion.
    // Substituted text is never expanded again. badIndexCount, when given, is
    // raised once per placeholder whose index has no argument.
    static void Format(WString& result, const WString& format, const PtrVector<FormatArgument>& arguments,
                       std::uint32_t* badIndexCount = nullptr);

private:
    static std::uint32_t Utf16LengthOf(const char16_t* text);
    bool AssignSignExtended(const char* bytes, std::uint32_t count);
    // The code point beginning at index and the units it takes.
    std::uint32_t CodePointAt(std::uint32_t index, std::uint32_t* unitCount) const;
    // Index where the code point that ends just before index begins.
    std::uint32_t PreviousCodePointStart(std::uint32_t index) const;

    TextBuffer<char16_t> buffer_;
};
