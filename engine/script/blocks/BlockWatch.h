#pragma once

#include <cstdint>
#include <string>

// The watch walk's question to a block with childCount children: at its own
// level the count, one level down 1 for a child the path names (compared
// unsigned) and -1 otherwise.
std::int32_t BlockWatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                             std::uint32_t childCount);

// The child the path names one level below the block, or -1.
std::int32_t BlockWatchChild(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                             std::uint32_t childCount);

// The watch line of element index of a vector or matrix: its address, its
// name "[index]" and its value.
std::string BlockElementWatchLine(const std::string& address, std::int32_t index, float value);
