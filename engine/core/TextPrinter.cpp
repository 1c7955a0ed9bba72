/*
 * Appends strings and numbers to a caller's buffer. Each append is all or nothing: it either fits
 * before the last byte or sets the failed state that blocks the ones after it.
 */
#include "core/TextPrinter.h"

#include <charconv>
#include <cstring>

TextPrinter::TextPrinter(char* buffer, std::size_t capacity)
    : buffer_(buffer), cursor_(buffer), last_(buffer + capacity - 1)
{
    *cursor_ = '\0';
}

void TextPrinter::Append(const char* text)
{
    if (!ok_)
        return;
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(last_ - cursor_))
    {
        ok_ = false;
        return;
    }
    std::memcpy(cursor_, text, length);
    cursor_ += length;
    *cursor_ = '\0';
}

template <typename... Format>
void TextPrinter::Convert(Format... format)
{
    if (!ok_)
        return;
    const std::to_chars_result result = std::to_chars(cursor_, last_, format...);
    if (result.ec != std::errc())
    {
        // std::to_chars leaves the range unspecified when it fails, so the NUL is put back at the
        // unmoved cursor to keep the earlier text intact.
        ok_ = false;
        *cursor_ = '\0';
        return;
    }
    cursor_ = result.ptr;
    *cursor_ = '\0';
}

void TextPrinter::AppendSigned(std::int64_t value) { Convert(value); }
void TextPrinter::AppendUnsigned(std::uint64_t value) { Convert(value); }
void TextPrinter::AppendFixed(float value, int decimals) { Convert(value, std::chars_format::fixed, decimals); }
void TextPrinter::AppendShortest(float value)
{
    // Without a format or precision, std::to_chars picks the shortest form.
    Convert(value);
}
