#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A machine list names the template files that the state machine manager
// loads together: "MACHINE" elements whose "path" is relative to the folder
// the loader is given.
namespace MachineList
{
    inline constexpr const char* kType = "StatesMachine_Files";
    // The longest path of a list or of a template it names.
    inline constexpr std::size_t kMaxPath = 259;

    // The folder followed by the name (the name alone without a folder);
    // empty when that is longer than kMaxPath.
    std::string Join(const char* folder, const char* name);
    // Whether a path from a list stays inside the folder it is joined to:
    // relative, without a scheme and without a ".." part.
    bool StaysInFolder(const char* path);
    // The template paths of the list's MACHINE elements in document order;
    // none when the list cannot be read or is not a machine list. Paths that
    // leave the folder or grow too long are left out.
    std::vector<std::string> ReadPaths(const char* file, const char* folder);
}
