/*
 * Turns a type GUID into a new block or into the name of its kind, and keeps the one factory
 * object that the program shares. A GUID is first mapped to a BlockKind and then compared with
 * that kind's own GUID, so only an exact match is accepted; the zero GUID is handled before that
 * as the plain block. The kind then picks the class to construct, or the catalogue row with the
 * name. The factory holds no state of its own, and what it makes belongs to the caller.
 */
#include "script/blocks/BlockFactory.h"

#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Action.h"
#include "script/blocks/Block_ActionCommand.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Caller.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_ContainerOp.h"
#include "script/blocks/Block_EngineCommand.h"
#include "script/blocks/Block_EngineInfo.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_FloatOp.h"
#include "script/blocks/Block_For.h"
#include "script/blocks/Block_Foreach.h"
#include "script/blocks/Block_Function.h"
#include "script/blocks/Block_If.h"
#include "script/blocks/Block_IfElse.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_InputInfo.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_IntegerOp.h"
#include "script/blocks/Block_Log.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_MatrixOp.h"
#include "script/blocks/Block_Object.h"
#include "script/blocks/Block_Selector.h"
#include "script/blocks/Block_Switch.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_TextOp.h"
#include "script/blocks/Block_Trigger.h"
#include "script/blocks/Block_Variable.h"
#include "script/blocks/Block_Vector.h"
#include "script/blocks/Block_VectorOp.h"
#include "script/blocks/Block_While.h"

namespace
{
    // Gives a block that is constructed but not yet reset; CreateBlock does that for every kind in
    // one place. A new kind needs a case here as well as its catalogue row, or CreateBlock answers
    // null for its GUID.
    std::unique_ptr<Block> MakeBlockOf(BlockKind kind)
    {
        switch (kind)
        {
        case BlockKind::Argument: return std::make_unique<Block_Argument>();
        case BlockKind::Caller: return std::make_unique<Block_Caller>();
        case BlockKind::Container: return std::make_unique<Block_Container>();
        case BlockKind::ContainerOp: return std::make_unique<Block_ContainerOp>();
        case BlockKind::EntryPoint: return std::make_unique<Block_EntryPoint>();
        case BlockKind::Float: return std::make_unique<Block_Float>();
        case BlockKind::FloatOp: return std::make_unique<Block_FloatOp>();
        case BlockKind::Function: return std::make_unique<Block_Function>();
        case BlockKind::Integer: return std::make_unique<Block_Integer>();
        case BlockKind::IntegerOp: return std::make_unique<Block_IntegerOp>();
        case BlockKind::Matrix: return std::make_unique<Block_Matrix>();
        case BlockKind::MatrixOp: return std::make_unique<Block_MatrixOp>();
        case BlockKind::Vector: return std::make_unique<Block_Vector>();
        case BlockKind::VectorOp: return std::make_unique<Block_VectorOp>();
        case BlockKind::Text: return std::make_unique<Block_Text>();
        case BlockKind::TextOp: return std::make_unique<Block_TextOp>();
        case BlockKind::Variable: return std::make_unique<Block_Variable>();
        case BlockKind::Log: return std::make_unique<Block_Log>();
        case BlockKind::If: return std::make_unique<Block_If>();
        case BlockKind::IfElse: return std::make_unique<Block_IfElse>();
        case BlockKind::While: return std::make_unique<Block_While>();
        case BlockKind::For: return std::make_unique<Block_For>();
        case BlockKind::Foreach: return std::make_unique<Block_Foreach>();
        case BlockKind::Selector: return std::make_unique<Block_Selector>();
        case BlockKind::Switch: return std::make_unique<Block_Switch>();
        case BlockKind::Action: return std::make_unique<Block_Action>();
        case BlockKind::ActionCommand: return std::make_unique<Block_ActionCommand>();
        case BlockKind::EngineCommand: return std::make_unique<Block_EngineCommand>();
        case BlockKind::EngineInfo: return std::make_unique<Block_EngineInfo>();
        case BlockKind::Input: return std::make_unique<Block_Input>();
        case BlockKind::InputInfo: return std::make_unique<Block_InputInfo>();
        case BlockKind::Expression: return std::make_unique<Block_Expression>();
        case BlockKind::Object: return std::make_unique<Block_Object>();
        case BlockKind::Trigger: return std::make_unique<Block_Trigger>();
        // Becomes the null result of CreateBlock, so callers must be ready for a GUID that names a
        // kind and still yields no block.
        default: return nullptr;
        }
    }

    // Constructed on the first call, which makes it independent of the order in which static
    // objects of other source files are set up.
    std::unique_ptr<BlockFactory>& FactoryHolder()
    {
        static std::unique_ptr<BlockFactory> factory;
        return factory;
    }
}

std::unique_ptr<Block> BlockFactory::CreateBlock(const BlockGuid& guid) const
{
    std::unique_ptr<Block> block;
    // The zero GUID is taken out first because it stands for no BlockKind; it gives the base class
    // Block itself. For other GUIDs, BlockKindOfGuid alone is not enough: it may name a kind for a
    // GUID that carries further bits, and the comparison with BlockKindGuid refuses those. A
    // caller with such a GUID has to reduce it to the kind's own first, as the graph reader does.
    if (guid.IsZero())
        block = std::make_unique<Block>();
    else if (const auto kind = BlockKindOfGuid(guid); kind && BlockKindGuid(*kind) == guid)
        block = MakeBlockOf(*kind);
    // Reset runs on the finished object, after all constructors, and before the caller sees the
    // block. Values set by the caller therefore come after it and are not undone.
    if (block)
        block->Reset();
    return block;
}

const char* BlockFactory::KindNameOfGuid(const BlockGuid& guid) const
{
    if (guid.IsZero())
        return "Any";
    const auto kind = BlockKindOfGuid(guid);
    // The same exact match as in CreateBlock, so a GUID refused there has no name here either.
    if (!kind || BlockKindGuid(*kind) != guid)
        return nullptr;
    // The kind's value is used as the catalogue index. This call also creates the shared catalogue
    // if it does not exist yet.
    return GetBlockCatalog()->KindName(static_cast<std::int32_t>(*kind));
}

std::unique_ptr<BlockVisualNode> BlockFactory::CreateVisualNode(const char* name, const BlockGuid& guid, float x,
                                                                float y, float z, float height, std::uint32_t colour,
                                                                BlockVisualNode* ghostParent) const
{
    // The GUID goes to the node unchecked; the node's constructor deals with the block and the
    // ghost parent. The new node is in no graph until BlockGraph::AddNode or InsertNode takes it.
    return std::make_unique<BlockVisualNode>(name, guid, x, y, z, height, colour, ghostParent);
}

BlockFactory* GetBlockFactory()
{
    if (!FactoryHolder())
        FactoryHolder() = std::make_unique<BlockFactory>();
    return FactoryHolder().get();
}

// Null while no factory exists; unlike GetBlockFactory it never makes one.
BlockFactory* ExistingBlockFactory()
{
    return FactoryHolder().get();
}

// Blocks and nodes made earlier are not affected, since the factory keeps no list of them. Only
// pointers to the factory itself become invalid.
void DestroyBlockFactory()
{
    FactoryHolder().reset();
}
