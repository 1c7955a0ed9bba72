#pragma once

#include "script/blocks/BlockPin.h"

class BlockVisualNode;

// One label of a visual node: a copy of a pin of the node's block (or, for
// the title, the block's name with direction 1) at its place on the node.
struct BlockPinLabel
{
    BlockVisualNode* owner = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    BlockPin pin;
};
