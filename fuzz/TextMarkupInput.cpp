#include "FuzzReaders.h"

#include "core/WString.h"
#include "ui/TextMarkup.h"

#include <string>
#include <vector>

namespace
{
// Reads the bytes as UTF-16 text (little-endian units) and every inline tag
// in it, as text drawing does. Returns how many tags were read.
std::uint32_t ReadTextMarkup(const std::uint8_t* data, std::size_t size)
{
    std::vector<char16_t> units(size / 2);
    for (std::size_t index = 0; index < units.size(); ++index)
        units[index] = static_cast<char16_t>(data[2 * index] | data[2 * index + 1] << 8);
    const WString text(units.data(), static_cast<std::uint32_t>(units.size()));
    std::uint32_t tags = 0;
    std::uint32_t index = 0;
    std::string tag;
    while (index < text.Length())
    {
        if (text[index++] != TextMarkup::kDelimiter)
            continue;
        std::int32_t limit = -1;
        if (!TextMarkup::CollectTag(text, index, limit, tag))
            break;
        if (tag.size() > TextMarkup::kMaxTagLength)
            FuzzFailure("a tag kept more than its limit");
        const TextMarkup::Tag parsed = TextMarkup::ParseTag(tag);
        if (parsed.iconName.size() > tag.size())
            FuzzFailure("an icon name longer than its tag");
        ++tags;
    }
    return tags;
}

const FuzzReaderRegistration textMarkupRegistration("TextMarkup", ReadTextMarkup);
} // namespace
