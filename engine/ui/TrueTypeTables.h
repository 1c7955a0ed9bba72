#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The table directory of a TrueType or OpenType file (of the first font of
// a collection), checked before FreeType sees the file: FreeType opens a
// file cut inside its glyph tables and then draws its characters blank, so
// a file whose tables reach past its end is refused here. Bytes of another
// kind of font are left to FreeType.
namespace TrueTypeTables
{
// Why the bytes are refused ("it is cut off at byte 1000 of the 757076 its
// tables need"); empty when every table lies within them.
std::string FindFault(const std::uint8_t* data, std::size_t size);
} // namespace TrueTypeTables
