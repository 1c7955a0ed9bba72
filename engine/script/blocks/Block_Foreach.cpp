/*
 * Repeats a body once per item of the container on pin 0: Reset lays out the pins, and Execute
 * gives RunCountedBlockLoop this block and a callable that yields the item count.
 */
#include "script/blocks/Block_Foreach.h"

#include "script/blocks/BlockCountedLoop.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Container.h"

void Block_Foreach::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Foreach));
    SetName("Block_Foreach");
    const BlockGuid integer = BlockKindGuid(BlockKind::Integer);
    // Only this pin differs from Block_For's layout; the other four must keep their positions,
    // because both blocks go through the same loop helper.
    AddPin(MakeBlockPin("Container", BlockKindGuid(BlockKind::Container), 0));
    AddPin(MakeBlockPin("Integer", integer, 1));
    AddPin(MakeBlockPin("Integer", integer, 0));
    AddPin(MakeBlockPin("Integer", integer, 0));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
}

void Block_Foreach::Execute()
{
    if (!ChangedThisFrame())
        return;
    RunCountedBlockLoop(*this, [this]() -> std::int64_t {
        const auto* list = dynamic_cast<const Block_Container*>(GetPinBlock(0));
        return list ? list->GetCount() : 0;
    });
}

std::unique_ptr<Block> Block_Foreach::Clone() const
{
    auto clone = std::make_unique<Block_Foreach>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_Foreach::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Foreach>("Foreach");
}
