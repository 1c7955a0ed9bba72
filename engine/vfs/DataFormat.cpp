/*
 * Names format codes through a table and judges a file's format by its leading signature or by a
 * sample of its bytes.
 */
#include "vfs/DataFormat.h"

#include <algorithm>
#include <cstring>

const char* DataFormatName(std::int32_t format)
{
    // Indexed by the enum's values, so names must keep that order.
    static const char* const kNames[PT_COUNT] = {"PT_UNKNOWN", "PT_BINARY", "PT_TEXT",
                                                 "PT_BML",     "PT_TML",    "PT_NOTNEEDED"};
    return format >= 0 && format < PT_COUNT ? kNames[format] : nullptr;
}

std::int32_t DataFormatDetection::FromSignature(const std::uint8_t* first4)
{
    if (std::memcmp(first4, "<?xm", 4) == 0)
        return PT_TML;
    if (std::memcmp(first4, "FORM", 4) == 0)
        return PT_BML;
    return PT_UNKNOWN;
}

std::int32_t DataFormatDetection::FromSample(const std::uint8_t* bytes, std::size_t length)
{
    // An empty sample counts as text.
    const bool binary = std::any_of(bytes, bytes + length, [](std::uint8_t byte) { return byte == 0x00 || byte == 0xFF; });
    return binary ? PT_BINARY : PT_TEXT;
}
