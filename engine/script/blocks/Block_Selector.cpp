/*
 * Passes its run on to the one block its selection picks, at most once per frame; Reset adds the
 * pins that the selection is read from.
 */
#include "script/blocks/Block_Selector.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/BlockSelection.h"

void Block_Selector::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Selector));
    SetName("Block_Selector");
    AddSelectionPins(*this);
}

void Block_Selector::Execute()
{
    if (!ChangedThisFrame())
        return;
    // With no block to choose, the frame stamp is the only effect.
    if (Block* chosen = SelectedBlock(*this))
        chosen->Execute();
}

std::unique_ptr<Block> Block_Selector::Clone() const
{
    auto clone = std::make_unique<Block_Selector>();
    clone->CopyFrom(*this);
    return clone;
}

bool Block_Selector::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Selector>("Selector");
}
