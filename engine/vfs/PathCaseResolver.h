#pragma once

#include "core/String.h"

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Finds the entry a path written on a case-insensitive system means: when the
// exact path does not exist, each missing component is looked up ignoring
// ASCII case among the names of its folder. The exact path always wins; a
// component that matches nothing is kept as written, so paths of files about
// to be created come back usable. Folder listings are cached and read again
// when the folder's modification time changes; a listing taken within a few
// seconds of that time is read again on every use, because a change in the
// same clock tick would leave the time as it was. Safe from any thread.
class PathCaseResolver
{
public:
    static PathCaseResolver& Get();

    // path uses '/' separators.
    String Resolve(const String& path);

private:
    struct FolderNames
    {
        timespec modified{};
        bool recent = false;
        std::vector<std::string> names; // sorted, so ties resolve the same way every time
    };

    static constexpr std::size_t kMaxCachedFolders = 1024;
    static constexpr time_t kSettledSeconds = 2;

    // The name in folder that equals name ignoring case; empty when none does.
    std::string FindName(const std::string& folder, const std::string& name);
    const FolderNames* Names(const std::string& folder);

    std::mutex lock_;
    std::map<std::string, FolderNames> folders_;
};
