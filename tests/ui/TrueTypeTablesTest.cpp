#include "ui/TrueTypeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace
{
void PutU32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutU16(std::string& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<char>(value >> 8));
    bytes.push_back(static_cast<char>(value & 0xFF));
}

// A font of that version whose tables lie at the offsets and lengths given,
// padded with zeros to size bytes.
std::string Font(std::uint32_t version, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> tables,
                 std::size_t size)
{
    std::string bytes;
    PutU32(bytes, version);
    PutU16(bytes, static_cast<std::uint16_t>(tables.size()));
    for (int field = 0; field < 3; ++field)
        PutU16(bytes, 0);
    for (const auto& [offset, length] : tables)
    {
        PutU32(bytes, 0x676C7966u);
        PutU32(bytes, 0);
        PutU32(bytes, offset);
        PutU32(bytes, length);
    }
    bytes.resize(std::max(size, bytes.size()), '\0');
    return bytes;
}

std::string Collection(std::uint32_t fontCount, std::uint32_t firstOffset, const std::string& font)
{
    std::string bytes = "ttcf";
    PutU32(bytes, 0x00010000u);
    PutU32(bytes, fontCount);
    PutU32(bytes, firstOffset);
    bytes.resize(firstOffset, '\0');
    return bytes + font;
}
} // namespace

// The table directory of a TrueType or OpenType file, or of a collection's
// first font, is read before FreeType sees the file: a table reaching past
// the end is refused with the byte it needs, and other kinds of font are
// left to FreeType.
TEST(TrueTypeTables, ATableThatReachesPastTheEndIsRefusedWithTheBytesItNeeds)
{
    const struct
    {
        const char* what;
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"whole", Font(0x00010000u, {{28, 100}}, 128), ""},
        {"OpenType", Font(0x4F54544Fu, {{44, 10}, {54, 74}}, 128), ""},
        {"a table cut off", Font(0x00010000u, {{28, 100}, {128, 1000}}, 600),
         "it is cut off at byte 600 of the 1128 its tables need"},
        {"a length near 2^32", Font(0x00010000u, {{28, 0xFFFFFFFFu}}, 64),
         "it is cut off at byte 64 of the 4294967323 its tables need"},
        {"its directory cut off", Font(0x00010000u, {{28, 4}, {32, 4}}, 0).substr(0, 30),
         "it is cut off at byte 30 of the 44 its table directory needs"},
        {"its header cut off", std::string("\0\1\0\0\0\1", 6),
         "it is cut off at byte 6 of the 12 its table directory needs"},
        {"no tables", Font(0x00010000u, {}, 12), "it has no tables"},
        {"too short", "ab", "it is too short to be a font"},
        {"another kind of font", std::string(512, 'x'), ""},
        {"a collection", Collection(1, 16, Font(0x00010000u, {{44, 84}}, 128)), ""},
        {"a collection's font cut off", Collection(1, 16, Font(0x00010000u, {{44, 120}}, 128)),
         "it is cut off at byte 144 of the 164 its tables need"},
        {"a collection of none", Collection(0, 16, ""), "it is a collection of no fonts"},
        {"a collection pointing past its end", Collection(1, 16, "").substr(0, 16) + "xx",
         "it is cut off at byte 18 of the 20 its first font needs"},
        {"a collection of something else", Collection(1, 16, std::string(64, 'x')),
         "its first font is no TrueType or OpenType font"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TrueTypeTables::FindFault(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.fault);
    }
}

// The system's DejaVu Sans reads whole, and cut anywhere past its directory
// it is refused.
TEST(TrueTypeTables, ARealFontReadsWholeAndIsRefusedCut)
{
    std::ifstream in(TOLV_DEJAVU_SANS, std::ios::binary);
    const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const std::uint8_t*>(font.data());
    EXPECT_EQ(TrueTypeTables::FindFault(data, font.size()), "");
    for (const std::size_t size : {std::size_t{20}, font.size() / 2, font.size() - 1})
        EXPECT_NE(TrueTypeTables::FindFault(data, size), "") << size;
}
