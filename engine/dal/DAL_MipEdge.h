#pragma once

#include <algorithm>
#include <cstdint>

// An edge of a mip level: the top level's edge halved once a level, never
// below 1.
constexpr std::uint32_t DAL_MipEdge(std::uint32_t edge, std::uint32_t level)
{
    return std::max(edge >> std::min(level, 31u), 1u);
}
