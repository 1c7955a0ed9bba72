#pragma once

#include "core/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ResourceManager;

// The gaps of a set of numbered files ("Parameters/Parameters<n>.bml" for n
// from first to last). Numbers may be left out at the end, but a number of
// which no copy is there while a file of the game's own with a higher
// number is, is a file the set says should be there: one gone from the
// game's folder, not one a mod never added. A mod's pack may add higher
// numbers without making a gap.
class NumberedFileGaps
{
public:
    // The paths that name number n, the one to name it by first.
    using PathsOf = std::function<std::vector<String>(std::int32_t number)>;

    NumberedFileGaps(const ResourceManager& files, std::int32_t first, std::int32_t last, const PathsOf& pathsOf);

    // Whether the number, of which no copy is there, is a gap.
    bool IsGap(std::int32_t number) const { return number < lastOwn_; }
    // "<kind> [<path>] is missing, though [<path>] after it is there", for a
    // gap.
    std::string Line(const char* kind, std::int32_t number) const;

private:
    PathsOf pathsOf_;
    std::int32_t lastOwn_;
    String lastOwnPath_;
};
