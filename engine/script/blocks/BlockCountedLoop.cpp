/*
 * Runs the body of a loop block by index, looking up its pins again on each pass so that a body
 * may rewire or change them while the loop runs.
 */
#include "script/blocks/BlockCountedLoop.h"

#include "script/blocks/Block.h"
#include "script/blocks/BlockLoopLimit.h"
#include "script/blocks/Block_Integer.h"

namespace
{
    constexpr std::int32_t kCountedLoopIndexPin = 1;
    constexpr std::int32_t kCountedLoopBreakPin = 2;
    constexpr std::int32_t kCountedLoopSkipPin = 3;
    constexpr std::int32_t kCountedLoopBodyPin = 4;

    // An empty pin, or one with no Integer block on it, counts as not set.
    bool CountedLoopFlagSet(const Block& loop, std::int32_t pin)
    {
        const auto* flag = dynamic_cast<const Block_Integer*>(loop.GetPinBlock(pin));
        return flag && flag->GetValue() != 0;
    }
}

void RunCountedBlockLoop(Block& loop, const std::function<std::int64_t()>& bound)
{
    for (std::int64_t i = 0, n = bound(); i < n; ++i, n = bound())
    {
        if (!BlockLoopMayPass(loop, i))
            return;
        if (auto* index = dynamic_cast<Block_Integer*>(loop.GetPinBlock(kCountedLoopIndexPin)))
            index->SetValue(i);
        // Tested before the body, so a body that sets break still finishes its pass. If it does so
        // in pass 2 of 5, the loop ends with the index pin at 3.
        if (CountedLoopFlagSet(loop, kCountedLoopBreakPin))
            return;
        Block* body = loop.GetPinBlock(kCountedLoopBodyPin);
        if (!body)
            return;
        if (!CountedLoopFlagSet(loop, kCountedLoopSkipPin))
            body->Execute();
    }
}
