/*
 * Keeps the nodes of a script and the transitions between them in step with the pins of the blocks
 * they show. Nodes enter through Take, which also maintains the root pointer and the argument
 * numbering, and leave through Remove, which undoes both and drops folders, anchors, transitions
 * and ghosts that refer to the node. The root and argument lists are plain pointers into the owned
 * nodes, so they must be cleared whenever a node goes. Adding or removing a transition connects or
 * disconnects the destination's pin at the same time.
 */
#include "script/blocks/BlockGraph.h"

#include "script/ScriptManager.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraphReader.h"
#include "script/blocks/BlockGraphWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Variable.h"

#include <algorithm>

namespace
{
    // Room reserved up front, not a limit; the lists grow past it.
    constexpr std::size_t kInitialListRoom = 20;

    // Null for a node without a block as well, since a dynamic_cast of a null pointer gives null.
    Block_Argument* ArgumentOf(const BlockVisualNode& node)
    {
        return dynamic_cast<Block_Argument*>(node.GetBlock());
    }

    bool IsEntryPoint(const BlockVisualNode& node)
    {
        return dynamic_cast<const Block_EntryPoint*>(node.GetBlock()) != nullptr;
    }
}

BlockGraph::BlockGraph(const char* name, bool makeRoot) : name_(name ? name : "")
{
    nodes_.reserve(kInitialListRoom);
    transitions_.reserve(kInitialListRoom);
    arguments_.reserve(kInitialListRoom);
    if (!makeRoot)
        return;
    // Built through the factory and added like any other node, so that Take sets root_.
    auto root = GetBlockFactory()->CreateVisualNode(name, BlockKindGuid(BlockKind::EntryPoint), 0.0f, 0.0f,
                                                    BlockVisualNode::kDefaultZ, kRootHeight, kRootColour, nullptr);
    AddNode(root);
}

BlockGraph::~BlockGraph()
{
    Clear();
}

bool BlockGraph::AddNode(std::unique_ptr<BlockVisualNode>& node)
{
    return Take(nodes_.end(), node);
}

bool BlockGraph::InsertNode(std::int32_t index, std::unique_ptr<BlockVisualNode>& node)
{
    // An index equal to the count is refused too: with three nodes 0 to 2 are accepted, and
    // appending is left to AddNode.
    if (index < 0 || index >= NodeCount())
        return false;
    return Take(nodes_.begin() + index, node);
}

bool BlockGraph::Take(std::vector<std::unique_ptr<BlockVisualNode>>::iterator at,
                      std::unique_ptr<BlockVisualNode>& node)
{
    // All refusals come before the first change, so a false return leaves both the graph and the
    // caller's pointer as they were. The entry point test looks at the block shown, so a ghost of
    // one is refused too once there is a root.
    if (!node || (root_ && IsEntryPoint(*node)) || IndexOfNode(node.get()) >= 0)
        return false;
    // A ghost shows another node's block and is no argument of its own.
    if (Block_Argument* argument = ArgumentOf(*node); argument && !node->GetGhostParent())
    {
        // Numbers follow the order of adding and replace one set earlier. When a file is loaded,
        // its m_argIndex is applied after this and wins.
        argument->SetArgIndex(argumentCounter_++);
        arguments_.push_back(node.get());
    }
    if (IsEntryPoint(*node) && !node->GetGhostParent())
        root_ = node.get();
    node->SetGraph(this);
    // The move empties the caller's pointer, so raw pointers to the node are taken before it. The
    // iterator is still valid because nothing above changes nodes_.
    nodes_.insert(at, std::move(node));
    return true;
}

bool BlockGraph::MayRemove(const BlockVisualNode& node, bool atIndex) const
{
    const auto* variable = dynamic_cast<const Block_Variable*>(node.GetBlock());
    if (!variable || node.GetGhostParent())
        return true;
    // By index a Variable that is no ghost is always refused; by pointer it may go once its global
    // is missing.
    return !atIndex && variable->IsGlobalMissing();
}

void BlockGraph::RemoveNode(BlockVisualNode* node)
{
    // A null node or one of another graph gives -1, which keeps MayRemove from looking into it.
    const std::int32_t index = IndexOfNode(node);
    if (index >= 0 && MayRemove(*node, false))
        Remove(index);
}

void BlockGraph::RemoveNodeAt(std::int32_t index)
{
    if (BlockVisualNode* node = NodeAt(index); node && MayRemove(*node, true))
        Remove(index);
}

// Called when the node has left nodes_ but is still alive: its argument index and its block's pins
// are needed here.
void BlockGraph::Detach(const BlockVisualNode* node)
{
    if (root_ == node)
        root_ = nullptr;
    const auto argument = std::find(arguments_.begin(), arguments_.end(), node);
    if (argument != arguments_.end())
    {
        // Closes the gap in the numbering. With arguments 0 to 3, removing 1 turns 2 into 1 and 3
        // into 2, and the counter drops from 4 to 3, the number of the next argument.
        const std::int32_t removed = ArgumentOf(*node)->GetArgIndex();
        arguments_.erase(argument);
        for (BlockVisualNode* other : arguments_)
            if (Block_Argument* block = ArgumentOf(*other); block->GetArgIndex() > removed)
                block->SetArgIndex(block->GetArgIndex() - 1);
        --argumentCounter_;
    }
    // Folders and anchors never point at a node that is gone.
    for (const auto& other : nodes_)
    {
        if (other->parentFolder == node)
            other->parentFolder = nullptr;
        if (other->shapeAnchor == node)
            other->shapeAnchor = nullptr;
    }
    RemoveTransitionsOf(node);
}

void BlockGraph::Remove(std::int32_t index)
{
    // Holding the node here keeps its block alive until its transitions and ghosts are gone; it is
    // destroyed when the function returns.
    std::unique_ptr<BlockVisualNode> doomed = std::move(nodes_[static_cast<std::size_t>(index)]);
    nodes_.erase(nodes_.begin() + index);
    Detach(doomed.get());
    // Its ghosts show its block and go with it, before it.
    for (std::int32_t ghost = 0; ghost < NodeCount();)
    {
        if (nodes_[static_cast<std::size_t>(ghost)]->GetGhostParent() == doomed.get())
        {
            // The nested call may erase several nodes and shift the rest, so the scan starts over.
            Remove(ghost);
            ghost = 0;
        }
        else
            ++ghost;
    }
}

BlockVisualNode* BlockGraph::NodeAt(std::int32_t index) const
{
    if (index < 0 || index >= NodeCount())
        return nullptr;
    return nodes_[static_cast<std::size_t>(index)].get();
}

std::int32_t BlockGraph::IndexOfNode(const BlockVisualNode* node) const
{
    for (std::size_t index = 0; index < nodes_.size(); ++index)
        if (nodes_[index].get() == node)
            return static_cast<std::int32_t>(index);
    return -1;
}

// Several nodes can show one block, a parent and its ghosts; the first in file order is returned.
std::int32_t BlockGraph::IndexOfBlock(const Block* block) const
{
    for (std::size_t index = 0; index < nodes_.size(); ++index)
        if (nodes_[index]->GetBlock() == block)
            return static_cast<std::int32_t>(index);
    return -1;
}

void BlockGraph::AddTransition(std::unique_ptr<BlockTransition> transition)
{
    // A transition refused here is destroyed on return, as the graph was given ownership of it.
    if (!transition || !transition->destination || !transition->destination->GetBlock())
        return;
    for (const auto& held : transitions_)
        if (held.get() == transition.get())
            return;
    // A transition without a source is kept as well, and its pin is connected to null.
    Block* source = transition->source ? transition->source->GetBlock() : nullptr;
    // Pins are connected on the base of the block shown, which is also what LowerPinsAbove
    // compares with.
    transition->destination->GetBlock()->GetBase()->ConnectPin(source, transition->pin);
    transitions_.push_back(std::move(transition));
}

void BlockGraph::RemoveTransition(BlockTransition* transition)
{
    const auto found = std::find_if(transitions_.begin(), transitions_.end(),
                                     [transition](const auto& held) { return held.get() == transition; });
    // The pointer is only compared up to here, so one that the graph does not hold is ignored
    // without being read.
    if (found == transitions_.end())
        return;
    // Must come before the erase, which frees the transition that names the pin.
    transition->destination->GetBlock()->GetBase()->ConnectPin(nullptr, transition->pin);
    transitions_.erase(found);
}

void BlockGraph::RemoveTransitionsOf(const BlockVisualNode* node)
{
    // The index stays put after a removal because the next transition moves into its place.
    for (std::size_t index = 0; index < transitions_.size();)
    {
        BlockTransition* transition = transitions_[index].get();
        if (transition->source == node || transition->destination == node)
            RemoveTransition(transition);
        else
            ++index;
    }
}

// Renumbers the records only and connects nothing, so the block itself must already have shifted
// its pins. After the removal of pin 2, transitions into 3 and 4 say 2 and 3, while those into 0
// to 2 stay.
void BlockGraph::LowerPinsAbove(const Block& base, std::int32_t removedPin)
{
    for (const auto& transition : transitions_)
    {
        Block* shown = transition->destination ? transition->destination->GetBlock() : nullptr;
        if (shown && shown->GetBase() == &base && transition->pin > removedPin)
            --transition->pin;
    }
}

BlockTransition* BlockGraph::TransitionAt(std::int32_t index) const
{
    if (index < 0 || index >= TransitionCount())
        return nullptr;
    return transitions_[static_cast<std::size_t>(index)].get();
}

// Searches by number because a loaded file can set the indices in another order than that of the
// list.
Block* BlockGraph::ArgumentBlock(std::int32_t argumentIndex) const
{
    for (BlockVisualNode* node : arguments_)
        if (ArgumentOf(*node)->GetArgIndex() == argumentIndex)
            return node->GetBlock();
    return nullptr;
}

BlockVisualNode* BlockGraph::FindNode(std::int32_t index, const Block* block) const
{
    const auto* variable = dynamic_cast<const Block_Variable*>(block);
    // For a reference the index is ignored. The node is searched in the globals graph by its block
    // or that block's base, and null is the answer when there is no such graph.
    if (!variable || !variable->IsReference())
        return NodeAt(index);
    const BlockGraph* globals = GlobalsBlockGraph();
    if (!globals)
        return nullptr;
    for (const auto& node : globals->nodes_)
        if (node->GetBlock() == block || (node->GetBlock() && node->GetBlock()->GetBase() == block))
            return node.get();
    return nullptr;
}

void BlockGraph::Load(const char* path)
{
    // The reader notes the node count when it is constructed, so the indices in the file count
    // from the first node it adds.
    BlockGraphReader(*this, GlobalsBlockGraph()).Read(path);
}

void BlockGraph::Save(const char* path) const
{
    BlockGraphWriter(GlobalsBlockGraph()).Write(*this, path);
}

void BlockGraph::Clear()
{
    // Transitions go first, while the blocks whose pins they disconnect still exist. The removal
    // rule for Variable nodes is not applied in Clear.
    while (!transitions_.empty())
        RemoveTransition(transitions_.back().get());
    arguments_.clear();
    root_ = nullptr;
    argumentCounter_ = 0;
    // Ghosts go before the nodes whose blocks they show, one at a time and
    // out of the list first: a node that goes takes its ghosts along, from
    // this graph too.
    while (!nodes_.empty())
    {
        auto next = std::find_if(nodes_.begin(), nodes_.end(),
                                 [](const auto& node) { return node->GetGhostParent() != nullptr; });
        if (next == nodes_.end())
            next = nodes_.end() - 1;
        std::unique_ptr<BlockVisualNode> doomed = std::move(*next);
        nodes_.erase(next);
    }
}

BlockGraph* GlobalsBlockGraph()
{
    const ScriptManager* manager = ExistingScriptManager();
    const ScriptUnit* unit = manager ? manager->GetGlobalsUnit() : nullptr;
    return unit ? unit->GetGraph() : nullptr;
}
