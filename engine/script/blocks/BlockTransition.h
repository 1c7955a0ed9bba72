#pragma once

#include <cstdint>

class BlockVisualNode;

// A connection: the pin with the index of the destination node's block's
// base is connected to the source node's block.
struct BlockTransition
{
    BlockVisualNode* source = nullptr;
    BlockVisualNode* destination = nullptr;
    std::int32_t pin = 0;
};
