#pragma once

#include "core/String.h"

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Finds the entry a path written on a case-insensitive system means: when the
// exact path does not exist, each missing component is looked up ignoring
// ASCII case among the names of its folder. The exact path always wins; a
// component that matches nothing is kept as written, so paths of files about
// to be created come back usable. The path is walked once, folder by folder
// through open folder descriptors, so its cost grows with its depth and not
// with the square of it. Folder listings are cached and read again when the
// folder's modification time changes; a listing taken within a few seconds
// of that time is read again on every use, because a change in the same
// clock tick would leave the time as it was. Safe from any thread.
class PathCaseResolver
{
public:
    static PathCaseResolver& Get();

    // path uses '/' separators.
    String Resolve(const String& path);

    // The name in the open folder that equals name ignoring case; empty when
    // none does. folder may be a path-only descriptor.
    std::string FindName(int folder, const std::string& name);

private:
    struct FolderNames
    {
        timespec modified{};
        bool recent = false;
        std::vector<std::string> names; // sorted, so ties resolve the same way every time
    };
    // Device and node: a folder whatever path led to it.
    using FolderKey = std::pair<unsigned long, unsigned long>;

    static constexpr std::size_t kMaxCachedFolders = 1024;
    static constexpr time_t kSettledSeconds = 2;

    const FolderNames* Names(int folder);

    std::mutex lock_;
    std::map<FolderKey, FolderNames> folders_;
};
