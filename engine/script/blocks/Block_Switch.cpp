/*
 * Sets up a virtual block with selection pins and lets its base answer for its property sheet.
 */
#include "script/blocks/Block_Switch.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/BlockSelection.h"

void Block_Switch::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Switch));
    SetName("Block_Switch");
    AddSelectionPins(*this);
    SetVirtual(true);
}

std::size_t Block_Switch::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    // GetBase gives the block itself when it has no base, so without this test the call would
    // recurse forever.
    if (Block* base = GetBase(); base != this)
        return base->DescribeProperties(sheet, flag);
    return Block::DescribeProperties(sheet, flag);
}

std::unique_ptr<Block> Block_Switch::Clone() const
{
    auto clone = std::make_unique<Block_Switch>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_Switch::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Switch>("Switch");
}
