#pragma once

#include "script/blocks/BlockGuid.h"

#include <memory>

class Block;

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
};

BlockFactory* GetBlockFactory();
BlockFactory* ExistingBlockFactory();
void DestroyBlockFactory();
