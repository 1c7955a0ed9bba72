#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A mod's file of a kind the game reads, checked as the game reads it, so
// that the tool refuses in the game's words what the game would refuse:
// data documents (".bml", ".tml", models ".mod", animations ".ani", shape
// files ".phr") read whole, the numbered parameter files also for the
// bounds of their counts (see ParameterBounds), language files (".lan")
// record by record, DDS textures (".dds") by their header and the bytes
// its levels need, and fonts (".ttf", ".otf", ".ttc") by their tables and
// FreeType. Files of other kinds pass.
namespace PackedFileCheck
{
// Whether the alias (a path as the game asks for it, in lower case)
// names a numbered parameter file, "parameters/parameters<n>.bml".
bool IsParameterFile(const std::string& alias);
// Whether the file of that alias is of a kind that is checked.
bool ChecksKindOf(const std::string& alias);
// Why the game would refuse the file of that alias, or empty. A
// parameter file's cached effects are counted on their own: the game
// counts those of its own files too.
std::string FindFault(const std::string& alias, const std::uint8_t* data, std::size_t size);
} // namespace PackedFileCheck
