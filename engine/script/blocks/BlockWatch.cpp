/*
 * Answers a watch walk's questions about one block's children and formats the line for a vector or
 * matrix element.
 */
#include "script/blocks/BlockWatch.h"

#include "script/blocks/BlockText.h"

std::int32_t BlockWatchChild(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                             std::uint32_t childCount)
{
    if (!path || level != depth + 1 || level < 0)
        return -1;
    // A negative path entry turns into a huge unsigned number, -1 into 4294967295, so the single
    // comparison below rejects it too.
    const auto child = static_cast<std::uint32_t>(path[level]);
    return child < childCount ? static_cast<std::int32_t>(child) : -1;
}

std::int32_t BlockWatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                             std::uint32_t childCount)
{
    // Comes before the path check, so the count is given even with a null path.
    if (level == depth)
        return static_cast<std::int32_t>(childCount);
    return BlockWatchChild(path, depth, level, childCount) >= 0 ? 1 : -1;
}

std::string BlockElementWatchLine(const std::string& address, std::int32_t index, float value)
{
    return address + " [" + std::to_string(index) + "] " + BlockFixedText(value);
}
