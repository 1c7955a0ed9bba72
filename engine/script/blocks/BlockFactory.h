#pragma once

#include "script/blocks/BlockGuid.h"

#include <cstdint>
#include <memory>

class Block;
class BlockVisualNode;

// Makes blocks by their kind's type GUID.
class BlockFactory
{
public:
    // A new block of the kind whose GUID is exactly the one given, after its
    // setup; a plain block for the zero GUID; null for any other GUID and
    // for kinds this build does not make yet.
    std::unique_ptr<Block> CreateBlock(const BlockGuid& guid) const;
    // "Any" for the zero GUID, a catalogue kind's name for its GUID, else
    // null.
    const char* KindNameOfGuid(const BlockGuid& guid) const;
    // A node showing a new block of the GUID's kind, or with a ghost parent
    // the parent's block.
    std::unique_ptr<BlockVisualNode> CreateVisualNode(const char* name, const BlockGuid& guid, float x, float y,
                                                      float z, float height, std::uint32_t colour,
                                                      BlockVisualNode* ghostParent = nullptr) const;
};

BlockFactory* GetBlockFactory();
BlockFactory* ExistingBlockFactory();
void DestroyBlockFactory();
