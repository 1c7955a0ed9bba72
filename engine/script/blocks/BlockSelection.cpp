/*
 * Builds the pins of a selecting block and finds the block its integer picks; the lookup relies on
 * the order in which the pins are added here.
 */
#include "script/blocks/BlockSelection.h"

#include "script/blocks/Block.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Integer.h"

#include <memory>

void AddSelectionPins(Block& block)
{
    block.AddPin(MakeBlockPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
    block.AddPin(MakeBlockPin("Block", BlockGuid{}, 1));
    block.SetPinGrowth(std::make_unique<BlockPin>(MakeBlockPin("Block", BlockGuid{}, 1)));
}

Block* SelectedBlock(const Block& block)
{
    const auto* selection = dynamic_cast<const Block_Integer*>(block.GetPinBlock(0));
    if (!selection)
        return nullptr;
    const auto choice = static_cast<std::int32_t>(selection->GetValue());
    const std::int32_t added = block.GetExtendedPinCount();
    // Added pins lie at the end: with 5 pins, 3 of them added, choice 1 reads pin 5 - 3 + 1 = 3,
    // and choice 3 falls back to pin 1.
    if (choice >= 0 && choice < added)
        return block.GetPinBlock(block.GetPinCount() - added + choice);
    return block.GetPinBlock(1);
}
