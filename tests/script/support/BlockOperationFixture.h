#pragma once

#include "script/blocks/Block.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"

#include <cstdint>
#include <memory>
#include <optional>

// An operation block of the kind as the factory makes it, set to the
// operation, computing on every Execute and holding the given value, so
// that an operation that changes nothing shows.
template <typename Op, typename V>
std::unique_ptr<Op> MakeOperationBlock(BlockKind kind, std::int32_t operation, const V& value)
{
    std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
    std::unique_ptr<Op> op(dynamic_cast<Op*>(block.release()));
    op->SetOption(operation);
    op->SetMultiChangePerFrame(true);
    op->SetValue(value);
    return op;
}

// Gives the block the value and connects it to the pin of the op; leaves
// the pin empty when there is no value.
template <typename B, typename V>
void ConnectWhenGiven(Block& op, B& block, const std::optional<V>& value, std::int32_t pin)
{
    if (!value)
        return;
    block.SetValue(*value);
    op.ConnectPin(&block, pin);
}
