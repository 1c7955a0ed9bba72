/*
 * Repeats the block on its second pin for as long as the Integer on its first is not zero, within
 * the limit set by BlockLoopMayPass.
 */
#include "script/blocks/Block_While.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockLoopLimit.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Integer.h"

void Block_While::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::While));
    SetName("Block_While");
    AddPin(MakeBlockPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
}

void Block_While::Execute()
{
    if (!ChangedThisFrame())
        return;
    for (std::int64_t passes = 0;; ++passes)
    {
        // Both pins are read again on each pass, so changes made by the body count at once. The
        // Integer block is not executed here: if the body takes 1 from a 3, it runs three times.
        const auto* condition = dynamic_cast<const Block_Integer*>(GetPinBlock(0));
        Block* body = GetPinBlock(1);
        if (!condition || !body || condition->GetValue() == 0 || !BlockLoopMayPass(*this, passes))
            return;
        body->Execute();
    }
}

std::unique_ptr<Block> Block_While::Clone() const
{
    auto clone = std::make_unique<Block_While>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_While::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_While>("While");
}
