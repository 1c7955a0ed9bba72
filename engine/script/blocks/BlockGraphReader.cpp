/*
 * Builds graph nodes and transitions from a stream of elements and attributes sent by a
 * DataReader. Elements choose a mode, and attributes are handled by that mode: values of a node
 * are collected first, the GUID of its block then creates the node, and later attributes set
 * fields of the block, its base or its pin growth. The order in the file therefore matters, since
 * values that arrive before the object they belong to is made are dropped. Each node element takes
 * exactly one place in the graph, with an empty node where no other can be added, because ghosts,
 * folders, anchors and transitions refer to nodes by position.
 */
#include "script/blocks/BlockGraphReader.h"

#include "core/DataElementInfo.h"
#include "core/DataReader.h"
#include "core/DataValue.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Variable.h"
#include "script/blocks/Block_Vector.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include <cstring>
#include <memory>

namespace
{
    // Replaces the saved colour of a reference whose global cannot be found.
    constexpr std::uint32_t kMissingGlobalColour = 0xffff0000;

    bool Named(const DataValue& value, const char* name)
    {
        return std::strcmp(value.GetName().CStr(), name) == 0;
    }

    bool NamedAny(const DataValue& value, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (Named(value, name))
                return true;
        return false;
    }

    // The kind's own GUID for a stored GUID that may carry the bits of a
    // base or of the value kind an operation kind derives from.
    std::optional<BlockGuid> KindGuidOf(const DataValue& value)
    {
        // No value and the zero GUID mean different things to MakeNode: the first leaves the node
        // without a block, the second makes a plain one.
        if (value.GetType() != ValueType::GID)
            return std::nullopt;
        const GuidValue stored = value.GetGuid();
        BlockGuid guid;
        // The low part comes first in the stored bytes and the high part follows directly; both
        // are copied in the machine's own byte order.
        std::memcpy(&guid.low, stored.bytes, sizeof guid.low);
        std::memcpy(&guid.high, stored.bytes + sizeof guid.low, sizeof guid.high);
        if (guid.IsZero())
            return guid;
        const auto kind = BlockKindOfGuid(guid);
        if (!kind)
            return std::nullopt;
        // Returns the clean GUID of the kind because BlockFactory::CreateBlock accepts nothing but
        // an exact match.
        return BlockKindGuid(*kind);
    }

    // Only a value typed as 64-bit is read at full width; others are read as 32-bit and widened.
    std::int64_t IntegerOf(const DataValue& value)
    {
        return value.GetType() == ValueType::I64 ? value.GetI64() : value.GetI32();
    }

    // A field is applied only if the block is of the class that holds it; a name that does not fit
    // the block is skipped, and reading goes on.
    void ApplyValue(Block& block, const DataValue& value)
    {
        if (Named(value, "m_intValue"))
        {
            if (auto* integer = dynamic_cast<Block_Integer*>(&block))
                integer->SetValue(IntegerOf(value));
        }
        else if (Named(value, "m_floatValue"))
        {
            if (auto* number = dynamic_cast<Block_Float*>(&block))
                number->SetValue(value.GetFloat());
        }
        else if (Named(value, "m_vectorValue"))
        {
            if (auto* vector = dynamic_cast<Block_Vector*>(&block))
            {
                const Vec4Value v = value.GetVector();
                vector->SetValue(BlockVectorValue{v.x, v.y, v.z, v.w});
            }
        }
        else if (Named(value, "m_matrixValue"))
        {
            if (auto* matrix = dynamic_cast<Block_Matrix*>(&block))
            {
                // GetMatrix fills a plain array of 16 floats, whose 64 bytes are copied in the
                // same order. BlockMatrixValue must keep that layout.
                float values[16];
                value.GetMatrix(values);
                BlockMatrixValue held;
                std::memcpy(held.data(), values, sizeof values);
                matrix->SetValue(held);
            }
        }
        else if (Named(value, "m_stringValue") && value.GetType() == ValueType::STR)
        {
            if (auto* text = dynamic_cast<Block_Text*>(&block))
                text->SetValue(value.GetStringValue());
        }
    }
}

namespace
{
    // The device binding fields of an Input block's action.
    void ApplyInputBinding(Block& block, const DataValue& value)
    {
        auto* input = dynamic_cast<Block_Input*>(&block);
        if (!input)
            return;
        // The last branch takes whatever name is left, so ApplyBlockField must pass on no names
        // but the four of the binding.
        if (Named(value, "m_deviceType"))
            input->SetDeviceType(value.GetI32());
        else if (Named(value, "m_deviceTriggerType"))
            input->SetDeviceTriggerType(value.GetI32());
        else if (Named(value, "m_deviceIndex"))
            input->SetDeviceIndex(static_cast<std::int32_t>(value.GetU32()));
        else
            input->SetDeviceTrigger(static_cast<std::int32_t>(value.GetU32()));
    }
}

// Serves both a node's block and its base. Attributes are applied one at a time in file order, and
// names not listed here fall through to ApplyValue, which ignores those it does not know.
void ApplyBlockField(Block& block, const DataValue& value)
{
    if (Named(value, "m_extendedPinsCount"))
    {
        // The count comes from the file, so it is checked before pins are made. A count outside 1
        // to kMaxExtendedPins is ignored as a whole, not cut down to the limit.
        const std::int32_t count = value.GetI32();
        if (count > 0 && count <= BlockGraphReader::kMaxExtendedPins)
            block.AddPins(count);
    }
    else if (Named(value, "m_IsVirtual"))
        block.SetVirtual(value.GetBool());
    else if (Named(value, "m_IsMultiChangePerFrame"))
        block.SetMultiChangePerFrame(value.GetBool());
    else if (NamedAny(value, {"m_opType", "m_varType", "m_inputType", "m_infoType", "m_inputInfoType", "m_actionType"}))
        block.SetOption(value.GetI32());
    else if (Named(value, "m_argIndex"))
    {
        if (auto* argument = dynamic_cast<Block_Argument*>(&block))
            argument->SetArgIndex(value.GetI32());
    }
    else if (Named(value, "m_envFunction"))
        block.SetEnvFunction(value.GetI32());
    else if (NamedAny(value, {"m_osFunction", "m_fireCondition"}))
        block.SetOsFunction(value.GetI32());
    else if (Named(value, "m_strExpression") && value.GetType() == ValueType::STR)
    {
        if (auto* expression = dynamic_cast<Block_Expression*>(&block))
            expression->SetExpression(value.GetStringValue().CStr());
    }
    else if (NamedAny(value, {"m_deviceType", "m_deviceTriggerType", "m_deviceIndex", "m_deviceTrigger"}))
        ApplyInputBinding(block, value);
    else
        ApplyValue(block, value);
}

// Nodes already in the graph are left out of the file's numbering by firstIndex_, so a reader has
// to be constructed before the nodes it reads are added.
BlockGraphReader::BlockGraphReader(BlockGraph& graph, BlockGraph* globals)
    : graph_(graph), globals_(globals), firstIndex_(graph.NodeCount())
{
}

void BlockGraphReader::Read(const char* path)
{
    if (!path)
        return;
    const std::unique_ptr<DataReader> reader = OpenXmlDataReader(String(path), GetResourceManager());
    if (reader)
    {
        Read(*reader);
        reader->Close();
    }
}

void BlockGraphReader::Read(DataReader& reader)
{
    if (!reader.IsOpen())
        return;
    reader.Parse(this);
    // A last node that never got a usable block element has no following element to close it, so
    // it is closed here.
    FinishNode();
}

// Elements arrive as a flat sequence. A node stays open from BLOCK_VIS until its GUID is read;
// BLOCK_BASE and EXTPARAMS leave it alone, while the other elements outside the block close it.
int BlockGraphReader::OnElement(DataElementInfo& element, int)
{
    const char* name = element.GetName().CStr();
    if (std::strcmp(name, "BLOCK_VIS") == 0)
    {
        // Closes the previous node before the new one starts collecting into the same pending_
        // values.
        FinishNode();
        mode_ = Mode::Node;
        nodeOpen_ = true;
        // Without this, fields of the new element could still reach the block of the node before.
        block_ = nullptr;
    }
    else if (std::strcmp(name, "VASBLOCK") == 0)
        mode_ = nodeOpen_ ? Mode::Block : Mode::None;
    else if (std::strcmp(name, "TRANSITION") == 0)
    {
        // An open node must take its place in the graph before transitions look up nodes by
        // position. The -1 below resolves to no node, should m_src or m_dst be absent.
        FinishNode();
        mode_ = Mode::Transition;
        source_ = destination_ = -1;
    }
    else if (std::strcmp(name, "EXTPARAMS") == 0)
    {
        mode_ = Mode::PinGrowth;
        // Block the name and direction of this element until its own type is read; the block may
        // still have a growth pin from before.
        hasPinGrowth_ = false;
    }
    else if (std::strcmp(name, "BLOCK_BASE") == 0)
    {
        mode_ = Mode::Base;
        // Base fields are ignored until this element's GUID has given the block a base.
        base_ = nullptr;
    }
    else
    {
        FinishNode();
        mode_ = Mode::None;
    }
    return 0;
}

int BlockGraphReader::OnAttribute(DataValue& value, int)
{
    switch (mode_)
    {
    case Mode::Node: ReadNodeValue(value); break;
    case Mode::Block:
        // The reference flag has to come before the GUID, since MakeNode runs as soon as the GUID
        // is read and decides by the flag. Other fields have to follow it, because block_ is null
        // until then.
        if (Named(value, "m_IsReference"))
            pending_.isReference = value.GetBool();
        else if (Named(value, "GUID"))
        {
            if (nodeOpen_)
                MakeNode(value);
        }
        else if (block_)
            ApplyBlockField(*block_, value);
        break;
    case Mode::Base: ReadBase(value); break;
    case Mode::PinGrowth: ReadPinGrowth(value); break;
    case Mode::Transition: ReadTransition(value); break;
    case Mode::None: break;
    }
    return 0;
}

void BlockGraphReader::ReadNodeValue(const DataValue& value)
{
    // Only collects: the node does not exist yet. Parent, folder and anchor stay plain indices
    // here and are resolved when the node is made.
    PendingNode& node = pending_;
    if (Named(value, "m_x"))
        node.x = value.GetFloat();
    else if (Named(value, "m_y"))
        node.y = value.GetFloat();
    else if (Named(value, "m_z"))
        node.z = value.GetFloat();
    else if (Named(value, "m_w"))
        node.width = value.GetFloat();
    else if (Named(value, "m_h"))
        node.height = value.GetFloat();
    else if (Named(value, "m_color"))
        node.colour = value.GetU32();
    else if (Named(value, "m_shortcut"))
        node.shortcut = value.GetBool();
    else if (Named(value, "m_name") && value.GetType() == ValueType::STR)
        node.name.AssignString(value.GetStringValue());
    else if (Named(value, "m_ghostParent"))
        node.ghostParent = value.GetI32();
    else if (Named(value, "m_parentFolder"))
        node.parentFolder = value.GetI32();
    else if (Named(value, "m_shapeAnchor"))
        node.shapeAnchor = value.GetI32();
    else if (Named(value, "m_IsFolder"))
        node.isFolder = value.GetBool();
    else if (Named(value, "m_IsShape"))
        node.isShape = value.GetBool();
    else if (Named(value, "m_IsLocked"))
        node.isLocked = value.GetBool();
}

// With 5 nodes present before the load and 8 now, file index 2 is node 7 and index 3 gives null. A
// node that comes later in the file is thus not found yet, so references work backwards only.
BlockVisualNode* BlockGraphReader::FileNode(std::int32_t index) const
{
    if (index < 0 || index >= graph_.NodeCount() - firstIndex_)
        return nullptr;
    return graph_.NodeAt(firstIndex_ + index);
}

// Makes the node from the collected values and the GUID. There are three outcomes: a reference to
// a global Variable, a node with its own block or a ghost of an earlier one, and an empty node if
// the graph refuses it.
void BlockGraphReader::MakeNode(const DataValue& guidValue)
{
    const PendingNode& p = pending_;
    const std::optional<BlockGuid> guid = KindGuidOf(guidValue);
    std::unique_ptr<BlockVisualNode> node;
    const bool variable = guid && *guid == BlockKindGuid(BlockKind::Variable);
    if (variable && p.isReference)
    {
        // For a reference, the ghost parent index counts in the globals graph from its first node,
        // so FileNode and its offset do not apply.
        BlockVisualNode* global = globals_ ? globals_->NodeAt(p.ghostParent) : nullptr;
        std::unique_ptr<Block> block;
        std::uint32_t colour = p.colour;
        if (!global)
        {
            // With no global to show, the node gets a Variable block of its own. The missing mark
            // is what later lets BlockGraph::RemoveNode take it out. The cast below holds because
            // the GUID was just compared with that of Variable.
            block = GetBlockFactory()->CreateBlock(*guid);
            auto& missing = static_cast<Block_Variable&>(*block);
            missing.SetReference(true);
            missing.SetGlobalMissing(true);
            colour = kMissingGlobalColour;
        }
        // Either block or global is null here: the node owns a block of its own or shows that of
        // the global.
        node = std::make_unique<BlockVisualNode>(p.name.CStr(), std::move(block), p.x, p.y, p.z, p.height, colour,
                                                 global);
        node->isReference = global != nullptr;
    }
    else
    {
        // An unreadable or unknown GUID gives a node without a block, which still holds its place
        // in the numbering.
        std::unique_ptr<Block> block = guid ? GetBlockFactory()->CreateBlock(*guid) : nullptr;
        if (auto* made = dynamic_cast<Block_Variable*>(block.get()))
            made->SetReference(p.isReference);
        node = std::make_unique<BlockVisualNode>(p.name.CStr(), std::move(block), p.x, p.y, p.z, p.height, p.colour,
                                                 FileNode(p.ghostParent));
    }
    // A ghost shows a block that its parent's fields already describe.
    block_ = node->GetGhostParent() ? nullptr : node->GetBlock();
    // AddNode empties the unique pointer on success, so the raw one is taken first.
    BlockVisualNode* made = node.get();
    if (!graph_.AddNode(node))
    {
        // A second entry point keeps its place as an empty node.
        block_ = nullptr;
        // The refused node and its block are destroyed when this function returns, so block_ must
        // not point there any more. The empty node keeps the file's indices aligned with the
        // graph.
        auto placeholder = std::make_unique<BlockVisualNode>();
        made = placeholder.get();
        graph_.AddNode(placeholder);
    }
    AddMadeNode(made);
}

// Does nothing if MakeNode has already closed the node. Otherwise an empty node fills the place:
// if file node 1 had no GUID and were left out, index 2 would point at node 3.
void BlockGraphReader::FinishNode()
{
    if (!nodeOpen_)
        return;
    auto placeholder = std::make_unique<BlockVisualNode>();
    placeholder->x = pending_.x;
    placeholder->y = pending_.y;
    placeholder->z = pending_.z;
    placeholder->height = pending_.height;
    placeholder->colour = pending_.colour;
    BlockVisualNode* made = placeholder.get();
    graph_.AddNode(placeholder);
    AddMadeNode(made);
}

// Last step for nodes with and without a block. It runs after AddNode, so the made node is already
// counted when FileNode resolves indices.
void BlockGraphReader::AddMadeNode(BlockVisualNode* made)
{
    const PendingNode& p = pending_;
    made->m_IsFolder = p.isFolder;
    made->parentFolder = FileNode(p.parentFolder);
    made->m_shortcut = p.shortcut;
    made->m_IsShape = p.isShape;
    made->m_IsLocked = p.isLocked;
    // Width and anchor are taken over for shapes only; for other nodes the values in the file have
    // no effect.
    if (p.isShape)
    {
        made->width = p.width;
        made->shapeAnchor = FileNode(p.shapeAnchor);
    }
    // The next node starts from the defaults, and clearing nodeOpen_ keeps a second GUID in the
    // same element from making another node.
    pending_ = PendingNode{};
    nodeOpen_ = false;
}

void BlockGraphReader::ReadBase(const DataValue& value)
{
    if (!block_)
        return;
    if (Named(value, "GUID"))
    {
        const std::optional<BlockGuid> guid = KindGuidOf(value);
        // Any result other than 1 means that the base was not set. base_ then stays null, and the
        // remaining fields of the element are dropped.
        base_ = guid && block_->SetBaseByGuid(*guid) == 1 ? block_->GetBase() : nullptr;
        // The node's saved name is its base's: a global is known by it.
        if (base_)
            base_->SetName(block_->GetName().CStr());
    }
    else if (base_)
        ApplyBlockField(*base_, value);
}

void BlockGraphReader::ReadPinGrowth(const DataValue& value)
{
    if (!block_)
        return;
    if (Named(value, "type"))
    {
        if (value.GetType() == ValueType::GID)
        {
            // A type starts a new growth pin and discards a name and direction read before it, so
            // the type has to come first.
            auto growth = std::make_unique<BlockPin>();
            const GuidValue stored = value.GetGuid();
            std::memcpy(&growth->guid.low, stored.bytes, sizeof growth->guid.low);
            std::memcpy(&growth->guid.high, stored.bytes + sizeof growth->guid.low, sizeof growth->guid.high);
            block_->SetPinGrowth(std::move(growth));
            hasPinGrowth_ = true;
        }
        return;
    }
    const BlockPin* current = block_->GetPinGrowth();
    if (!hasPinGrowth_ || !current)
        return;
    // The block gives read access only, so each change is made on a copy that replaces the current
    // pin as a whole.
    auto growth = std::make_unique<BlockPin>(*current);
    if (Named(value, "name") && value.GetType() == ValueType::STR)
        growth->name.AssignString(value.GetStringValue());
    else if (Named(value, "direction"))
        growth->direction = value.GetByte();
    else
        return;
    block_->SetPinGrowth(std::move(growth));
}

void BlockGraphReader::ReadTransition(const DataValue& value)
{
    // Source and destination are only remembered; the pin that follows completes the transition,
    // so it must come last in the element.
    if (Named(value, "m_src"))
        source_ = value.GetI32();
    else if (Named(value, "m_dst"))
        destination_ = value.GetI32();
    else if (Named(value, "m_pin"))
    {
        // A destination outside the nodes read so far, or one without a block, has no pin to
        // connect, and the transition is dropped. A source that cannot be found is passed on as
        // null, which AddTransition accepts.
        BlockVisualNode* destination = FileNode(destination_);
        if (!destination || !destination->GetBlock())
            return;
        graph_.AddTransition(std::make_unique<BlockTransition>(
            BlockTransition{FileNode(source_), destination, value.GetI32()}));
    }
}
