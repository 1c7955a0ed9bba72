/*
 * Walks the text one character at a time, copying printable ones whole and spelling out the bytes
 * of the rest. The start of each character is kept, so whatever the decoder consumed can be copied
 * or escaped as one range.
 */
#include "core/PrintableText.h"

#include "core/TextEncoding.h"

#include <cstdint>

namespace
{
constexpr std::uint32_t kPrintableFirstC1 = 0x80;
constexpr std::uint32_t kPrintableLastC1 = 0x9F;

void AppendPrintableEscapes(const std::uint8_t* from, const std::uint8_t* to, std::string& shown)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (; from != to; ++from)
    {
        // Other bytes become two hex digits, high half first: 0x1B gives "\x1b".
        if (*from == '\n')
            shown += "\\n";
        else if (*from == '\t')
            shown += "\\t";
        else
            shown += std::string("\\x") + kHexDigits[*from >> 4] + kHexDigits[*from & 0xF];
    }
}
} // namespace

std::string PrintableText::Escaped(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    const auto* cursor = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::uint8_t* const end = cursor + text.size();
    while (cursor != end)
    {
        const std::uint8_t* const start = cursor;
        const std::uint8_t lead = *cursor++;
        if (lead < 0x80)
        {
            // ASCII needs no decoding, and this test also catches newline and tab.
            if (lead < 0x20 || lead == 0x7F)
                AppendPrintableEscapes(start, cursor, shown);
            else
                shown += static_cast<char>(lead);
            continue;
        }
        const std::int32_t decoded = Utf8DecodeChar(cursor, end, lead);
        const bool control = decoded >= static_cast<std::int32_t>(kPrintableFirstC1) &&
                             decoded <= static_cast<std::int32_t>(kPrintableLastC1);
        // A negative result marks malformed input. C1 controls decode correctly, so they need the
        // range test: C2 9B is U+009B and becomes "\xc2\x9b".
        if (decoded < 0 || control)
            AppendPrintableEscapes(start, cursor, shown);
        else
            shown.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(cursor - start));
    }
    return shown;
}
