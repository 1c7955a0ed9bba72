/*
 * Runs the block on pin 1 when the Integer on pin 0 is not 0, with both looked up anew on each run
 * that passes the frame check.
 */
#include "script/blocks/Block_If.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Integer.h"

void Block_If::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::If));
    SetName("Block_If");
    AddPin(MakeBlockPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
}

void Block_If::Execute()
{
    if (!ChangedThisFrame())
        return;
    const auto* condition = dynamic_cast<const Block_Integer*>(GetPinBlock(0));
    Block* then = GetPinBlock(1);
    // Negative values count as true as well: -1 runs the branch, while 0 or a missing condition
    // doesn't.
    if (condition && then && condition->GetValue() != 0)
        then->Execute();
}

std::unique_ptr<Block> Block_If::Clone() const
{
    auto clone = std::make_unique<Block_If>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_If::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_If>("If");
}
