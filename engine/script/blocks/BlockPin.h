#pragma once

#include "core/String.h"
#include "script/blocks/BlockGuid.h"

#include <cstdint>

class Block;

// One pin of a block: the block it is connected to (not owned), the kinds it
// accepts, its name and its direction (0 in, 1 out).
struct BlockPin
{
    Block* block = nullptr;
    BlockGuid guid;
    String name;
    std::int32_t direction = 0;
};

// An unconnected pin.
inline BlockPin MakeBlockPin(const char* name, const BlockGuid& guid, std::int32_t direction)
{
    BlockPin pin;
    pin.guid = guid;
    pin.name.AssignCString(name);
    pin.direction = direction;
    return pin;
}
