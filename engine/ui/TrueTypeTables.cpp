/*
 * Walks a font file's headers from the front, testing the file's size before each read, and then
 * compares the furthest table end with that size. The answer is a phrase naming the first fault
 * met, or an empty string when there is nothing to refuse. In a collection the first font alone is
 * examined.
 */
#include "ui/TrueTypeTables.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kTrueTypeVersion = 0x00010000u;
constexpr std::uint32_t kOpenTypeTag = 0x4F54544Fu;      // "OTTO"
constexpr std::uint32_t kAppleTrueTypeTag = 0x74727565u; // "true"
constexpr std::uint32_t kCollectionTag = 0x74746366u;    // "ttcf"
// A collection's header: its tag, version, font count and first offset.
constexpr std::uint64_t kCollectionHeaderBytes = 16;
constexpr std::uint64_t kFontHeaderBytes = 12;
constexpr std::uint64_t kTableRecordBytes = 16;

// Puts the high byte first by shifting, so the result does not depend on the machine's byte order
// or the pointer's alignment.
std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::uint16_t BigEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

bool IsFontVersion(std::uint32_t version)
{
    return version == kTrueTypeVersion || version == kOpenTypeTag || version == kAppleTrueTypeTag;
}

std::string CutOff(std::size_t size, std::uint64_t needed, const char* what)
{
    return "it is cut off at byte " + std::to_string(size) + " of the " + std::to_string(needed) + " " + what;
}
} // namespace

std::string TrueTypeTables::FindFault(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 4)
        return "it is too short to be a font";
    // Offsets are summed in 64 bits because a 32-bit offset near its maximum plus a length would
    // wrap and pass the size tests.
    std::uint64_t font = 0;
    if (BigEndian32(data) == kCollectionTag)
    {
        if (size < kCollectionHeaderBytes)
            return CutOff(size, kCollectionHeaderBytes, "its collection's header needs");
        if (BigEndian32(data + 8) == 0)
            return "it is a collection of no fonts";
        font = BigEndian32(data + 12);
        if (font + 4 > size)
            return CutOff(size, font + 4, "its first font needs");
    }
    // Another kind of font (Type 1, WOFF) is FreeType's to judge.
    if (!IsFontVersion(BigEndian32(data + font)))
        return font == 0 ? std::string() : "its first font is no TrueType or OpenType font";
    if (font + kFontHeaderBytes > size)
        return CutOff(size, font + kFontHeaderBytes, "its table directory needs");
    const std::uint16_t tables = BigEndian16(data + font + 4);
    if (tables == 0)
        return "it has no tables";
    // A lone font with 10 tables has its directory end at 12 + 10 * 16 = 172.
    const std::uint64_t directoryEnd = font + kFontHeaderBytes + tables * kTableRecordBytes;
    if (directoryEnd > size)
        return CutOff(size, directoryEnd, "its table directory needs");
    std::uint64_t needed = directoryEnd;
    for (std::uint16_t table = 0; table < tables; ++table)
    {
        // Table offsets count from the start of the file, even within a collection, so font is
        // added to find the record but not to the offset read from it.
        const std::uint8_t* record = data + font + kFontHeaderBytes + table * kTableRecordBytes;
        needed = std::max(needed, std::uint64_t{BigEndian32(record + 8)} + BigEndian32(record + 12));
    }
    return needed > size ? CutOff(size, needed, "its tables need") : std::string();
}
