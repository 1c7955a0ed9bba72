#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The files a pack takes from a folder, each with the alias the game asks
// for it by: its path inside the folder as the game normalises paths (lower
// case, '\' as '/'). A symbolic link that stays inside the folder is taken
// under the link's own name; one that leaves the folder, leads nowhere or
// back into a folder it lies in is refused by name, and so is anything that
// is no file or folder, a name with a control character, a name the game
// could never ask for, and two names that give the same alias.
struct FolderFile
{
    // What is read: the file itself, links followed.
    std::filesystem::path source;
    // The path inside the folder, as the modder sees it.
    std::string name;
    std::string alias;
    std::uint64_t size = 0;
};

namespace FolderFiles
{
    // More names than this in one folder tree are refused: links among
    // folders can make a small folder list without end.
    constexpr std::size_t kMaxNames = 100000;

    // The files in alias order; false with the reason in error.
    bool List(const std::filesystem::path& folder, std::vector<FolderFile>& files, std::string& error);
} // namespace FolderFiles
