/*
 * Reads the tags embedded in marked-up text in two steps. CollectTag copies the characters up to
 * the closing delimiter and moves the caller's position along; ParseTag then turns that string
 * into an icon, space or blink tag with its values. Text that matches none of these comes back as
 * a default Tag.
 */
#include "ui/TextMarkup.h"

#include "core/TextScanner.h"

#include <charconv>

namespace
{
// Only the text is folded, and only A to Z, so the prefix must be given in lower case.
bool MarkupStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index)
    {
        char c = text[index];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[index])
            return false;
    }
    return true;
}

// "%f %f %f %f %f 0x%X" after the icon's closing quote: values that do not
// read keep their defaults, and the first one missing ends the reading.
void ReadMarkupIconValues(std::string_view rest, TextMarkup::Tag& tag)
{
    TextScanner scanner(rest.data(), rest.size());
    float* const values[5] = {&tag.iconRect[0], &tag.iconRect[1], &tag.iconRect[2], &tag.iconRect[3],
                              &tag.iconScale};
    for (float* value : values)
    {
        if (!scanner.ScanFloat(*value))
            return;
    }
    // " 0x%X": blanks, the literal "0x", then hexadecimal digits.
    const std::string_view colour = rest.substr(static_cast<std::size_t>(scanner.Cursor() - rest.data()));
    const std::size_t digits = colour.find_first_not_of(" \t\n\v\f\r");
    // Unlike the tag names, the "0x" must be in lower case. It is skipped by hand because
    // from_chars does not accept a prefix.
    if (digits == std::string_view::npos || colour.substr(digits, 2) != "0x")
        return;
    std::uint32_t value = 0;
    const char* first = colour.data() + digits + 2;
    const char* last = colour.data() + colour.size();
    // With no digits, or a number too large for 32 bits, from_chars reports an error and the
    // default colour stays. Characters after the digits are ignored.
    if (std::from_chars(first, last, value, 16).ec == std::errc())
        tag.iconColour = value;
}
} // namespace

namespace TextMarkup
{
bool CollectTag(const WString& text, std::uint32_t& index, std::int32_t& limit, std::string& tag)
{
    tag.clear();
    while (index < text.Length() && limit != 0)
    {
        const char16_t code = text[index++];
        // A negative limit means no limit. The delimiter counts too: with a limit of 3 and the
        // delimiter third, the tag gets two characters, the limit ends at 0 and the result is
        // true.
        if (limit > 0)
            --limit;
        if (code == kDelimiter)
            return true;
        // Characters beyond the maximum are dropped but still consumed, so the position ends up
        // after the delimiter either way. Codes above 0xFF keep just their low byte.
        if (tag.size() < kMaxTagLength)
            tag.push_back(static_cast<char>(code & 0xFF));
    }
    return false;
}

Tag ParseTag(std::string_view text)
{
    Tag tag;
    if (MarkupStartsWithNoCase(text, "icon="))
    {
        // The size test comes first, as a bare "icon=" has no character 5 to look at.
        if (text.size() <= 5 || text[5] != '"')
        {
            tag.kind = TagKind::kIconWithoutQuote;
            return tag;
        }
        tag.kind = TagKind::kIcon;
        // The name starts at 6, after the quote. In icon="sword" the closing quote is at 11, so
        // five characters are taken; without one, the name is all the rest and no values are read.
        const std::size_t closing = text.find('"', 6);
        tag.iconName = std::string(text.substr(6, closing == std::string_view::npos ? std::string_view::npos
                                                                                     : closing - 6));
        if (closing != std::string_view::npos)
            ReadMarkupIconValues(text.substr(closing + 1), tag);
    }
    else if (MarkupStartsWithNoCase(text, "space=") || MarkupStartsWithNoCase(text, "blink="))
    {
        tag.kind = MarkupStartsWithNoCase(text, "space=") ? TagKind::kSpace : TagKind::kBlink;
        // Both prefixes are six characters long, and the match has shown that the text is no
        // shorter, so the subtraction cannot wrap.
        TextScanner scanner(text.data() + 6, text.size() - 6);
        tag.valueRead = scanner.ScanFloat(tag.value);
    }
    return tag;
}
} // namespace TextMarkup
