#include "script/blocks/Block_Caller.h"

#include "script/blocks/BlockKind.h"

#include <array>

void Block_Caller::Reset()
{
    SetName("Block_Caller");
    SetTypeGuid(BlockKindGuid(BlockKind::Caller));
    BlockPin pin;
    pin.name.AssignCString("Block");
    for (std::int32_t index = 0; index < kPinCount; ++index)
        AddPin(pin);
}

void Block_Caller::Execute()
{
    if (!ChangedThisFrame())
        return;
    // Looked up first, so a block that reconnects a pin while it runs does
    // not change what this run executes.
    std::array<Block*, kPinCount> blocks{};
    for (std::int32_t index = 0; index < kPinCount; ++index)
        blocks[static_cast<std::size_t>(index)] = GetPinBlock(index);
    for (Block* block : blocks)
        if (block)
            block->Execute();
}

std::unique_ptr<Block> Block_Caller::Clone() const
{
    auto clone = std::make_unique<Block_Caller>();
    clone->CopyFrom(*this);
    return clone;
}
