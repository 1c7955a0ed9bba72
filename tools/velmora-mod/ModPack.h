#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A mod as the game loads it: every file of a folder, one after another in
// an archive "<name>.tvx", and the pack manifest "<name>.mod" beside it that
// names each file by the path the game asks for (its path inside the folder,
// in lower case). Dropped into the game folder, listed in vfs.ini's "Mods"
// or put into the DLC folder, the pack's files take the place of the game's.
namespace ModPack
{
    // manifest ends in ".mod" and lies outside the folder. False, with the
    // reason in error, when the folder cannot be read, holds no file or more
    // than an archive serves (4 GiB), or the files cannot be written.
    bool Write(const std::filesystem::path& folder, const std::filesystem::path& manifest, std::uint32_t priority,
               std::string& error);
}
