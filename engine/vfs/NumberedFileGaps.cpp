/*
 * Looks up once, on construction, the highest number that has a file beneath the packs, so that a
 * gap is later found by comparing numbers.
 */
#include "vfs/NumberedFileGaps.h"

#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

NumberedFileGaps::NumberedFileGaps(const ResourceManager& files, std::int32_t first, std::int32_t last,
                                   const PathsOf& pathsOf)
    : pathsOf_(pathsOf), lastOwn_(first - 1)
{
    // Counting down makes the first hit the highest, and the hit ends the loop. Without one,
    // lastOwn_ stays at first - 1 and no number in the range is a gap.
    for (std::int32_t number = last; number >= first && lastOwn_ < first; --number)
    {
        for (const String& path : pathsOf(number))
        {
            if (files.FileExistsBeneathPacks(Path::Normalized(path)))
            {
                lastOwn_ = number;
                lastOwnPath_ = path;
                break;
            }
        }
    }
}

std::string NumberedFileGaps::Line(const char* kind, std::int32_t number) const
{
    const std::vector<String> paths = pathsOf_(number);
    return std::string(kind) + " [" + (paths.empty() ? "" : paths.front().CStr()) + "] is missing, though [" +
           lastOwnPath_.CStr() + "] after it is there";
}
