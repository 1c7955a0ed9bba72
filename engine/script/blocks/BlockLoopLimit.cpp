/*
 * Keeps one pass limit for all block loops and tells a loop, from the passes it has made, whether
 * it may go on.
 */
#include "script/blocks/BlockLoopLimit.h"

#include "script/blocks/Block.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace
{
    constexpr std::int64_t kDefaultBlockLoopLimit = 1000000;
    std::int64_t g_blockLoopLimit = kDefaultBlockLoopLimit;
}

std::int64_t GetBlockLoopLimit()
{
    return g_blockLoopLimit;
}

void SetBlockLoopLimit(std::int64_t passes)
{
    g_blockLoopLimit = std::max<std::int64_t>(passes, 1);
}

bool BlockLoopMayPass(const Block& loop, std::int64_t passes)
{
    // With a limit of 3, counts 0, 1 and 2 pass and 3 stops the loop, so three passes run.
    if (passes < g_blockLoopLimit)
        return true;
    std::fprintf(stderr, "Block loop [%s] stopped after %" PRId64 " passes\n", loop.GetName().CStr(), passes);
    return false;
}
