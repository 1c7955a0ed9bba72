#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A mod as the game loads it: every file of a folder, one after another in
// an archive "<name>.tvx", and the pack manifest "<name>.mod" beside it that
// names each file by the path the game asks for (its path inside the folder,
// in lower case; see FolderFiles for the names and links it takes). Dropped
// into the game folder, listed in vfs.ini's "Mods" or put into the DLC
// folder, the pack's files take the place of the game's.
namespace ModPack
{
// manifest ends in ".mod" in any case, as the game finds manifests, and
// lies outside the folder. False, with the reason in error, when the
// folder cannot be read or holds no file, a name or link of it is
// refused, with check a file of a kind the game reads would be refused
// by the game (see PackedFileCheck), the files hold more than an archive
// serves (4 GiB, checked before anything is read), or a file cannot be
// read or written; then the old archive and manifest stay as they were.
bool Write(const std::filesystem::path& folder, const std::filesystem::path& manifest, std::uint32_t priority,
           bool check, std::string& error);
}
