/*
 * Gives the root of a graph its five fixed pins and the template for further ones, and runs the
 * blocks behind them no more than once per frame.
 */
#include "script/blocks/Block_EntryPoint.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

namespace
{
    BlockPin EntryPointPin(std::int32_t direction)
    {
        BlockPin pin;
        pin.name.AssignCString("Block");
        pin.direction = direction;
        return pin;
    }
}

// The unit is owned through a unique_ptr, so copying must build a second ScriptUnit; a null one
// stays null. Clone relies on this.
Block_EntryPoint::Block_EntryPoint(const Block_EntryPoint& other)
    : BlockKindChoice(other),
      scriptUnit_(other.scriptUnit_ ? std::make_unique<ScriptUnit>(*other.scriptUnit_) : nullptr)
{
}

void Block_EntryPoint::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::EntryPoint));
    SetName("Block_EntryPoint");
    m_opType = -1;
    SetVirtual(true);
    for (std::int32_t pin = 0; pin < kPinCount; ++pin)
        AddPin(EntryPointPin(0));
    // Added pins point out of the block.
    SetPinGrowth(std::make_unique<BlockPin>(EntryPointPin(1)));
}

void Block_EntryPoint::Execute()
{
    // Further calls within the same frame do nothing.
    if (ChangedThisFrame())
        Block::Execute();
}

std::unique_ptr<Block> Block_EntryPoint::Clone() const
{
    return std::make_unique<Block_EntryPoint>(*this);
}

std::size_t Block_EntryPoint::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += KindChoiceEntry("Base type:", "Set base type");
    // The size is that of the whole sheet so far, with the base's entries.
    return sheet.size();
}

bool Block_EntryPoint::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_EntryPoint>("EntryPoint");
}
