/*
 * Saves a block graph as an XML document: a header, the nodes with their blocks, then the
 * transitions. Links between nodes are stored as node indices, so every node is written, in graph
 * order, even when it has no block to save. Each element follows the same sequence of
 * BeginElement, PushDepth, contents and EndElement, and a missed step would upset the nesting of
 * what follows. The overload taking a path opens and closes the writer around the one that does
 * the work.
 */
#include "script/blocks/BlockGraphWriter.h"

#include "core/DataWriter.h"
#include "core/HostNames.h"
#include "core/SystemInfo.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Variable.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

namespace
{
    constexpr std::uint32_t kGraphVersion = 1;
    constexpr std::uint32_t kGraphFormat = 1;
    constexpr std::uint32_t kGraphEngine = 42;

    // Null is allowed and gives false, so nodes without a block need no check of their own.
    bool IsReferenceVariable(const Block* block)
    {
        const auto* variable = dynamic_cast<const Block_Variable*>(block);
        return variable && variable->IsReference();
    }

    void WriteBlock(const Block& block, DataWriter& writer)
    {
        writer.BeginElement("VASBLOCK");
        writer.PushDepth();
        block.WriteFields(writer);
        if (const BlockPin* growth = block.GetPinGrowth())
        {
            writer.BeginElement("EXTPARAMS");
            writer.PushDepth();
            writer.WriteGuid("type", growth->guid.ToValue());
            writer.WriteString("name", growth->name.CStr());
            writer.WriteByte("direction", static_cast<std::uint8_t>(growth->direction));
            writer.EndElement();
        }
        // GetBase is not const, hence the cast; the base is only read here.
        const Block* base = const_cast<Block&>(block).GetBase();
        // A block can be its own base. Its fields are already out by then, so a BLOCK_BASE would
        // only repeat them.
        if (base != &block)
        {
            writer.BeginElement("BLOCK_BASE");
            writer.PushDepth();
            base->WriteFields(writer);
            writer.EndElement();
        }
        writer.EndElement();
    }
}

bool BlockGraphWriter::Write(const BlockGraph& graph, const char* path) const
{
    if (!path)
        return false;
    const std::unique_ptr<DataWriter> writer = OpenXmlDataWriter(String(path), GetResourceManager());
    if (!writer || !writer->IsOpen())
        return false;
    const bool written = Write(graph, *writer);
    // Close stands first so that short-circuiting cannot skip it: the file is closed even when the
    // document could not be begun.
    return writer->Close(true) != 0 && written;
}

bool BlockGraphWriter::Write(const BlockGraph& graph, DataWriter& writer) const
{
    const SystemInfo& info = GetSystemInfo();
    const String user = GetUserName();
    // Zero means the header failed, and then no element is written.
    if (writer.BeginDocument("VASC", SystemInfo::GetDefaultProviderCert(), info.GetApplicationName().CStr(),
                             user.CStr(), kGraphVersion, kGraphFormat, kGraphEngine) == 0)
        return false;
    // Nodes come before transitions because the reader works in one pass, and a transition names
    // its two ends by node index.
    WriteNodes(graph, writer);
    WriteTransitions(graph, writer);
    return true;
}

void BlockGraphWriter::WriteNodes(const BlockGraph& graph, DataWriter& writer) const
{
    writer.BeginElement("VIS_BLOCKS");
    writer.PushDepth();
    for (std::int32_t index = 0; index < graph.NodeCount(); ++index)
    {
        const BlockVisualNode& node = *graph.NodeAt(index);
        const Block* block = node.GetBlock();
        const BlockVisualNode* ghost = node.GetGhostParent();
        std::int32_t ghostIndex = graph.IndexOfNode(ghost);
        // A reference Variable points at a global's node, which is counted in the globals graph
        // and not in this one. If that global is node 3 there, m_ghostParent is 3, whatever node 3
        // is here. Without a globals graph the link is written as -1.
        if (ghost && IsReferenceVariable(block) && dynamic_cast<const Block_Variable*>(ghost->GetBlock()))
            ghostIndex = globals_ ? globals_->IndexOfNode(ghost) : -1;
        writer.BeginElement("BLOCK_VIS");
        writer.PushDepth();
        writer.WriteFloat("m_x", node.x);
        writer.WriteFloat("m_y", node.y);
        writer.WriteFloat("m_z", node.z);
        writer.WriteFloat("m_w", node.width);
        writer.WriteFloat("m_h", node.height);
        writer.WriteU32("m_color", node.colour);
        writer.WriteBool("m_shortcut", node.m_shortcut);
        writer.WriteString("m_name", node.GetBlockName());
        // -1 stands for no link, the same value a pending node in the reader starts with.
        writer.WriteI32("m_ghostParent", ghost ? ghostIndex : -1);
        writer.WriteI32("m_parentFolder", graph.IndexOfNode(node.parentFolder));
        writer.WriteI32("m_shapeAnchor", graph.IndexOfNode(node.shapeAnchor));
        writer.WriteBool("m_IsFolder", node.m_IsFolder);
        writer.WriteBool("m_IsShape", node.m_IsShape);
        writer.WriteBool("m_IsLocked", node.m_IsLocked);
        // A block that cannot be written leaves its node without one; the
        // reader still makes a node, so later indices stay right.
        if (block && block->IsSerializable())
            WriteBlock(*block, writer);
        writer.EndElement();
    }
    writer.EndElement();
}

// The indices count as the BLOCK_VIS elements do, from zero: a transition from the third node to
// the first on pin 1 is written as m_src 2, m_dst 0, m_pin 1.
void BlockGraphWriter::WriteTransitions(const BlockGraph& graph, DataWriter& writer) const
{
    writer.BeginElement("BLOCKS_TRANSITIONS");
    writer.PushDepth();
    for (std::int32_t index = 0; index < graph.TransitionCount(); ++index)
    {
        const BlockTransition& transition = *graph.TransitionAt(index);
        writer.BeginElement("TRANSITION");
        writer.PushDepth();
        writer.WriteI32("m_src", graph.IndexOfNode(transition.source));
        writer.WriteI32("m_dst", graph.IndexOfNode(transition.destination));
        writer.WriteI32("m_pin", transition.pin);
        writer.EndElement();
    }
    writer.EndElement();
}
