#pragma once

#include <cstddef>
#include <cstdint>

// Writes text into a fixed buffer the way printf conversions do in the "C"
// locale, whatever the process locale is. Once something does not fit, the
// printer is failed and writes nothing more; the text always ends with a NUL.
class TextPrinter
{
public:
    // The capacity counts the NUL and must be at least 1.
    TextPrinter(char* buffer, std::size_t capacity);

    void Append(const char* text);
    // "%i", "%lli".
    void AppendSigned(std::int64_t value);
    // "%u", "%llu".
    void AppendUnsigned(std::uint64_t value);
    // "%f": fixed notation with six decimals; "%.3f" with decimals 3.
    void AppendFixed(float value, int decimals = 6);
    // The fewest digits that read back to the same float ("0.1", "1e-07").
    void AppendShortest(float value);

    bool Ok() const { return ok_; }
    std::size_t Length() const { return static_cast<std::size_t>(cursor_ - buffer_); }

private:
    template <typename... Format>
    void Convert(Format... format);

    char* buffer_;
    char* cursor_;
    // The last byte, kept for the NUL.
    char* last_;
    bool ok_ = true;
};
