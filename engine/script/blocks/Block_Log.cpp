/*
 * Builds a block with a single pin and leaves the running of it to the base class, behind a
 * once-per-frame test.
 */
#include "script/blocks/Block_Log.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_Log::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Log));
    SetName("Block_Log");
    AddPin(MakeBlockPin("Text", BlockKindGuid(BlockKind::Text), 0));
}

void Block_Log::Execute()
{
    // A second call in the same frame must not run the connected block again.
    if (ChangedThisFrame())
        Block::Execute();
}

std::unique_ptr<Block> Block_Log::Clone() const
{
    auto clone = std::make_unique<Block_Log>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_Log::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Log>("Log");
}
