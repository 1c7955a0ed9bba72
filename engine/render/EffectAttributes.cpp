/*
 * Reads text and numbers from XML attributes. Since a failed read leaves the number alone, callers
 * can preset a default and ignore the result.
 */
#include "render/EffectAttributes.h"

#include "core/TextScanner.h"
#include "core/XmlNode.h"

#include <algorithm>
#include <limits>

const char* EffectAttributes::Text(const XmlNode& element, const char* name)
{
    const String* value = element.FindAttribute(name);
    return value != nullptr ? value->CStr() : nullptr;
}

bool EffectAttributes::ReadInt(const XmlNode& element, const char* name, std::int32_t& value)
{
    const String* text = element.FindAttribute(name);
    if (text == nullptr)
        return false;
    TextScanner scanner(text->CStr(), text->Length());
    // Scanned into 64 bits so that the clamp sees the real size of the number: "3000000000" is
    // stored as 2147483647 instead of wrapping to a negative value.
    std::int64_t wide = 0;
    if (!scanner.ScanDecimal(wide))
        return false;
    // "%d" leaves an out-of-range number undefined; the nearest int is as
    // good an answer as any.
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
    return true;
}

bool EffectAttributes::ReadReal(const XmlNode& element, const char* name, float& value)
{
    const String* text = element.FindAttribute(name);
    if (text == nullptr)
        return false;
    TextScanner scanner(text->CStr(), text->Length());
    return scanner.ScanFloat(value);
}

std::uint32_t EffectAttributes::ReadRealList(const XmlNode& element, const char* name, float* values,
                                             std::uint32_t count)
{
    const String* text = element.FindAttribute(name);
    if (text == nullptr)
        return 0;
    TextScanner scanner(text->CStr(), text->Length());
    for (std::uint32_t index = 0; index < count; ++index)
    {
        // The comma is required from the second value on, so "1, 2, x" stores two values and
        // returns 2, while "1 2" stops at the missing comma and returns 1.
        if (index > 0 && !scanner.Expect(','))
            return index;
        if (!scanner.ScanFloat(values[index]))
            return index;
    }
    return count;
}
