/*
 * Turns console text into values of the program's variables and back, with the entry's kind
 * choosing the parser, byte size and output format. Setting parses the text at full width, clamps
 * integers to the kind's range, then copies exactly that kind's bytes through an untyped pointer;
 * a command instead hands the text to its callback. Showing copies the variable's bytes out,
 * formats them and cuts the text to the caller's buffer. Both directions rely on the pointer
 * matching the kind given at construction.
 */
#include "app/ConsoleEntry.h"

#include "core/TextScanner.h"
#include "core/ValueText.h"
#include "core/ValueType.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    // Rows are found by the kind's number, so their order must follow ConsoleEntryKind, and a new
    // kind needs its row at the same position.
    struct KindLayout
    {
        ValueType type;
        std::size_t size;
    };

    // By kind code; a bool variable is one byte, shown as the 32-bit BOL word.
    constexpr KindLayout kLayouts[] = {
        {ValueType::CHR, 1}, {ValueType::BYT, 1},  {ValueType::I16, 2}, {ValueType::U16, 2},
        {ValueType::I32, 4}, {ValueType::U32, 4},  {ValueType::I64, 8}, {ValueType::U64, 8},
        {ValueType::FLT, 4}, {ValueType::BOL, 1},  {ValueType::VEC, 16}, {ValueType::MAT, 64},
        {ValueType::Unknown, 0},
    };

    // The same blanks strtoull skips, so ParseUnsigned finds a minus sign wherever strtoull would.
    bool IsBlank(char c)
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    // Decimal as atoi reads it (blanks, sign, digits, 0 without any), but
    // over 64 bits and clamped to the range instead of overflowing.
    std::int64_t ParseSigned(const char* text, std::int64_t lowest, std::int64_t highest)
    {
        // strtoll itself saturates at the 64-bit limits.
        return std::clamp<std::int64_t>(std::strtoll(text, nullptr, 10), lowest, highest);
    }

    // The cast loses nothing because the value is already clamped: for int8_t, "300" gives 127 and
    // "-200" gives -128.
    template <typename T>
    T ParseSignedOf(const char* text)
    {
        return static_cast<T>(ParseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }

    // Negative numbers clamp to 0 rather than wrapping round.
    std::uint64_t ParseUnsigned(const char* text, std::uint64_t highest)
    {
        while (IsBlank(*text))
            ++text;
        // strtoull accepts a minus sign and negates in unsigned arithmetic, so "-1" would become
        // the largest 64-bit number and clamp to 255 for a U8.
        if (*text == '-')
            return 0;
        return std::min<std::uint64_t>(std::strtoull(text, nullptr, 10), highest);
    }

    // As many floats as the text holds, the rest 0.
    void ParseFloats(const char* text, float* values, int count)
    {
        TextScanner scanner(text, std::strlen(text));
        for (int i = 0; i < count; ++i)
            values[i] = 0.0f;
        for (int i = 0; i < count && scanner.ScanFloat(values[i]); ++i)
        {
        }
    }

    // T sets how many bytes are written, so callers cast to the variable's exact type first; an
    // uncast ParseUnsigned result would write eight bytes over a one-byte variable.
    template <typename T>
    void Store(void* variable, const T& value)
    {
        std::memcpy(variable, &value, sizeof(T));
    }
}

ConsoleEntry::ConsoleEntry(ConsoleEntryKind kind, const char* name, const char* description, void* variable)
    : kind_(kind), name_(name), description_(description), variable_(variable)
{
}

ConsoleEntry::ConsoleEntry(const char* name, const char* description, ConsoleCommand command)
    : kind_(ConsoleEntryKind::Command), name_(name), description_(description), command_(command)
{
}

std::size_t ConsoleEntry::ValueSize() const
{
    return kLayouts[static_cast<std::size_t>(kind_)].size;
}

bool ConsoleEntry::SetFromText(const char* text)
{
    if (text == nullptr)
        text = "";
    // Tested before the variable, which is null for a command; a null callback answers false.
    if (IsCommand())
        return command_ != nullptr && command_(text);
    if (variable_ == nullptr)
        return true;
    switch (kind_)
    {
    case ConsoleEntryKind::I8:
        Store(variable_, ParseSignedOf<std::int8_t>(text));
        break;
    case ConsoleEntryKind::U8:
        Store(variable_, static_cast<std::uint8_t>(ParseUnsigned(text, std::numeric_limits<std::uint8_t>::max())));
        break;
    case ConsoleEntryKind::I16:
        Store(variable_, ParseSignedOf<std::int16_t>(text));
        break;
    case ConsoleEntryKind::U16:
        Store(variable_, static_cast<std::uint16_t>(ParseUnsigned(text, std::numeric_limits<std::uint16_t>::max())));
        break;
    case ConsoleEntryKind::I32:
        Store(variable_, ParseSignedOf<std::int32_t>(text));
        break;
    case ConsoleEntryKind::U32:
        Store(variable_, static_cast<std::uint32_t>(ParseUnsigned(text, std::numeric_limits<std::uint32_t>::max())));
        break;
    case ConsoleEntryKind::I64:
        Store(variable_, ParseSigned(text, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()));
        break;
    case ConsoleEntryKind::U64:
        Store(variable_, ParseUnsigned(text, std::numeric_limits<std::uint64_t>::max()));
        break;
    case ConsoleEntryKind::Float: ParseFloats(text, static_cast<float*>(variable_), 1); break;
    case ConsoleEntryKind::Bool:
        // Parsed as an integer over 64 bits, so 4294967296 is still true, while "0.5" and "true"
        // both read as 0 and give false.
        Store(variable_, ParseSigned(text, std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()) != 0);
        break;
    case ConsoleEntryKind::Vector:
    case ConsoleEntryKind::Matrix:
    {
        // Sized for a matrix; a vector fills and copies only the first four.
        float values[16];
        const int count = kind_ == ConsoleEntryKind::Vector ? 4 : 16;
        ParseFloats(text, values, count);
        std::memcpy(variable_, values, sizeof(float) * count);
        break;
    }
    case ConsoleEntryKind::Command: break;
    }
    return true;
}

void ConsoleEntry::SetValue(const void* value)
{
    if (value != nullptr && variable_ != nullptr)
        std::memcpy(variable_, value, ValueSize());
}

char* ConsoleEntry::ToText(char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0)
        return buffer;
    char text[kValueTextCapacity] = {};
    if (!IsCommand() && variable_ != nullptr)
    {
        // 64 bytes hold the largest kind, a matrix.
        alignas(16) std::uint8_t bytes[64];
        std::memcpy(bytes, variable_, ValueSize());
        // A bool fills only the first byte, but is formatted as 32 bits, so the copy is widened to
        // 0 or 1.
        if (kind_ == ConsoleEntryKind::Bool)
            Store(bytes, std::uint32_t{bytes[0] != 0});
        FormatValue(bytes, kLayouts[static_cast<std::size_t>(kind_)].type, text, kValueTextCapacity, false);
    }
    // Size is at least 1 here, so the subtraction cannot wrap; with size 4, "12345" becomes "123"
    // and the terminator.
    const std::size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}
