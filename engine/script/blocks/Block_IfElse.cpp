/*
 * Picks one of two Caller pins by the Integer on pin 0 and runs the block found there.
 */
#include "script/blocks/Block_IfElse.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Integer.h"

void Block_IfElse::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::IfElse));
    SetName("Block_IfElse");
    AddPin(MakeBlockPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
}

void Block_IfElse::Execute()
{
    if (!ChangedThisFrame())
        return;
    const auto* condition = dynamic_cast<const Block_Integer*>(GetPinBlock(0));
    // A missing condition isn't treated as 0: neither branch runs, not even the one on pin 2.
    if (!condition)
        return;
    // A value of 5 picks pin 1 and 0 picks pin 2; an empty pin runs nothing.
    if (Block* branch = GetPinBlock(condition->GetValue() != 0 ? 1 : 2))
        branch->Execute();
}

std::unique_ptr<Block> Block_IfElse::Clone() const
{
    auto clone = std::make_unique<Block_IfElse>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_IfElse::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_IfElse>("IfElse");
}
