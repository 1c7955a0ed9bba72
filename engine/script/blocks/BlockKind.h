#pragma once

#include "script/blocks/BlockGuid.h"

#include <cstdint>
#include <optional>

// The catalogue index of each block kind.
enum class BlockKind : std::int32_t
{
    Action,
    ActionCommand,
    Argument,
    Caller,
    Container,
    ContainerOp,
    EngineCommand,
    EngineInfo,
    EntryPoint,
    Expression,
    Float,
    FloatOp,
    For,
    Foreach,
    Function,
    If,
    IfElse,
    Input,
    InputInfo,
    Integer,
    IntegerOp,
    Log,
    Matrix,
    MatrixOp,
    Object,
    Selector,
    Switch,
    Text,
    TextOp,
    Trigger,
    Variable,
    Vector,
    VectorOp,
    While,
};

constexpr std::int32_t kBlockKindCount = 34;

// The one bit of each kind's type GUID, in its high half.
constexpr std::uint32_t BlockKindBit(BlockKind kind)
{
    constexpr std::uint32_t kBits[kBlockKindCount] = {29, 33, 24, 0,  11, 12, 31, 30, 23, 27, 2,  7,
                                                      17, 18, 21, 14, 15, 22, 32, 1,  6,  13, 4,  9,
                                                      28, 19, 25, 5,  10, 20, 26, 3,  8,  16};
    return kBits[static_cast<std::int32_t>(kind)];
}

constexpr BlockGuid BlockKindGuid(BlockKind kind)
{
    return BlockGuid::OfBit(BlockKindBit(kind));
}

// The kind a GUID stands for, also when it carries more bits than its own
// kind's: a virtual kind's bit wins, then an operation or derived kind's,
// then a value kind's. None for the zero GUID and for GUIDs with no kind bit.
std::optional<BlockKind> BlockKindOfGuid(const BlockGuid& guid);
