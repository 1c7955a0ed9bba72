/*
 * Repeats a body as often as the Integer on pin 0 says: Reset lays out the pins, and Execute gives
 * RunCountedBlockLoop this block and a callable that yields the count.
 */
#include "script/blocks/Block_For.h"

#include "script/blocks/BlockCountedLoop.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Integer.h"

void Block_For::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::For));
    SetName("Block_For");
    const BlockGuid integer = BlockKindGuid(BlockKind::Integer);
    AddPin(MakeBlockPin("Integer", integer, 0));
    AddPin(MakeBlockPin("Integer", integer, 1));
    AddPin(MakeBlockPin("Integer", integer, 0));
    AddPin(MakeBlockPin("Integer", integer, 0));
    AddPin(MakeBlockPin("Caller", BlockKindGuid(BlockKind::Caller), 1));
}

void Block_For::Execute()
{
    if (!ChangedThisFrame())
        return;
    RunCountedBlockLoop(*this, [this]() -> std::int64_t {
        const auto* count = dynamic_cast<const Block_Integer*>(GetPinBlock(0));
        // An empty pin 0, or a block outside the Integer family, casts to null and counts as 0
        // passes.
        return count ? count->GetValue() : 0;
    });
}

std::unique_ptr<Block> Block_For::Clone() const
{
    auto clone = std::make_unique<Block_For>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_For::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_For>("For");
}
