/*
 * Resolves a type GUID to one block kind by testing kind bits in passes of falling precedence,
 * where the first match wins.
 */
#include "script/blocks/BlockKind.h"

namespace
{
    constexpr BlockKind kVirtualKinds[] = {BlockKind::Action,     BlockKind::ActionCommand, BlockKind::Argument,
                                           BlockKind::EngineInfo, BlockKind::EntryPoint,    BlockKind::Function,
                                           BlockKind::Input,      BlockKind::InputInfo,     BlockKind::Switch,
                                           BlockKind::Variable};
    constexpr BlockKind kDerivedKinds[] = {BlockKind::FloatOp,   BlockKind::IntegerOp,   BlockKind::VectorOp,
                                           BlockKind::MatrixOp,  BlockKind::TextOp,      BlockKind::ContainerOp,
                                           BlockKind::Expression, BlockKind::Object,     BlockKind::Trigger};

    bool Carries(const BlockGuid& guid, BlockKind kind)
    {
        // Kind bits lie in the high half alone, so a GUID with anything in the low half matches no
        // kind.
        return guid.low == 0 && (guid.high & BlockKindGuid(kind).high) != 0;
    }
}

std::optional<BlockKind> BlockKindOfGuid(const BlockGuid& guid)
{
    for (BlockKind kind : kVirtualKinds)
        if (Carries(guid, kind))
            return kind;
    // These go before the catalogue scan, which would meet Float (index 10) ahead of FloatOp
    // (index 11) in a GUID that carries both bits.
    for (BlockKind kind : kDerivedKinds)
        if (Carries(guid, kind))
            return kind;
    for (std::int32_t index = 0; index < kBlockKindCount; ++index)
    {
        const auto kind = static_cast<BlockKind>(index);
        if (Carries(guid, kind))
            return kind;
    }
    return std::nullopt;
}
