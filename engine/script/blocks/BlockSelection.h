#pragma once

class Block;

// The pins of the Selector and Switch blocks: the Integer selection, the
// default block, and a growth descriptor for the added blocks.
void AddSelectionPins(Block& block);
// The block of the added pin that the selection's low 32 bits name (0 the
// first added pin), else the default block; null without a selection or
// without a block there.
Block* SelectedBlock(const Block& block);
