/*
 * Draws serials from one atomic counter, so concurrent callers get different numbers.
 */
#include "render/MaterialTweakOverride.h"

#include <atomic>

namespace
{
    std::atomic<std::int32_t> g_tweakOverrideSerial{1};
}

std::int32_t MaterialTweakOverride::NextSerial()
{
    return g_tweakOverrideSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}
