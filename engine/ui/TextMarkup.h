#pragma once

#include "core/WString.h"

#include <cstdint>
#include <string>
#include <string_view>

// The inline tags of UTF-16 text: everything between two U+E001 is a tag
// of 8-bit characters (the low byte of each code), kept to its first
// kMaxTagLength characters. Numbers read by the C locale's rules whatever
// the process locale is.
namespace TextMarkup
{
constexpr char16_t kDelimiter = 0xE001;
constexpr std::size_t kMaxTagLength = 255;

enum class TagKind
{
    kIgnored,
    // "icon=" without its opening quote: ignored, and unlike the other
    // ignored tags it leaves the kerning pair alone.
    kIconWithoutQuote,
    kIcon,
    kSpace,
    kBlink,
};

struct Tag
{
    TagKind kind = TagKind::kIgnored;
    std::string iconName;
    // Left, top, right and bottom of the icon within its image, and its
    // height in lines.
    float iconRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float iconScale = 1.0f;
    std::uint32_t iconColour = 0xFFFFFFFFu;
    // The space's distance or the blink period; valueRead is false when the
    // number did not read.
    float value = 0.0f;
    bool valueRead = false;
};

// Collects the tag whose text starts at index (after its opening U+E001)
// and moves index past the closing one. Returns false, with index at the
// end, when the text ends inside the tag; a tag too long is cut, the rest
// up to its closing U+E001 skipped. limit (-1: none) counts the units the
// caller may still walk and is lowered by those taken.
bool CollectTag(const WString& text, std::uint32_t& index, std::int32_t& limit, std::string& tag);
Tag ParseTag(std::string_view tag);
} // namespace TextMarkup
