#pragma once

#include "core/String.h"
#include "script/blocks/BlockTransition.h"

#include <cstdint>
#include <memory>
#include <vector>

class Block;
class BlockVisualNode;

// The document of one visual script: its nodes in file order, the
// transitions between their blocks, the entry point and the argument nodes.
// Owns its nodes and transitions. Main thread only.
class BlockGraph
{
public:
    static constexpr std::uint32_t kRootColour = 0xffafffaf;
    static constexpr float kRootHeight = 60.0f;

    // With makeRoot, starts with an EntryPoint node of that name.
    explicit BlockGraph(const char* name = "", bool makeRoot = false);
    BlockGraph(const BlockGraph&) = delete;
    BlockGraph& operator=(const BlockGraph&) = delete;
    ~BlockGraph();

    // Takes the node, except a second EntryPoint or a node already in the
    // graph: false, and the node stays the caller's.
    bool AddNode(std::unique_ptr<BlockVisualNode>& node);
    // The same before the index; false for an index outside the nodes.
    bool InsertNode(std::int32_t index, std::unique_ptr<BlockVisualNode>& node);
    // A Variable node goes only when its global is missing or it is a ghost.
    void RemoveNode(BlockVisualNode* node);
    // A Variable node goes only when it is a ghost.
    void RemoveNodeAt(std::int32_t index);
    std::int32_t NodeCount() const { return static_cast<std::int32_t>(nodes_.size()); }
    BlockVisualNode* NodeAt(std::int32_t index) const;
    std::int32_t IndexOfNode(const BlockVisualNode* node) const;
    std::int32_t IndexOfBlock(const Block* block) const;

    // Connects the destination's pin to the source's block.
    void AddTransition(std::unique_ptr<BlockTransition> transition);
    void RemoveTransition(BlockTransition* transition);
    void RemoveTransitionsOf(const BlockVisualNode* node);
    // A pin of the block (the base of a node's block) was removed: the
    // transitions into its pins above that one move down by one.
    void LowerPinsAbove(const Block& base, std::int32_t removedPin);
    std::int32_t TransitionCount() const { return static_cast<std::int32_t>(transitions_.size()); }
    BlockTransition* TransitionAt(std::int32_t index) const;

    BlockVisualNode* GetRoot() const { return root_; }
    std::int32_t ArgumentCount() const { return static_cast<std::int32_t>(arguments_.size()); }
    std::int32_t GetArgumentCounter() const { return argumentCounter_; }
    // The block of the argument node with that argument index, or null.
    Block* ArgumentBlock(std::int32_t argumentIndex) const;
    // For a reference Variable, its node in the globals graph; else the node
    // at the index.
    BlockVisualNode* FindNode(std::int32_t index, const Block* block) const;

    // Appends the file's nodes and transitions; a missing file changes
    // nothing.
    void Load(const char* path);
    // Nothing is written when the file cannot be created.
    void Save(const char* path) const;
    void Clear();

    const String& GetName() const { return name_; }

private:
    bool Take(std::vector<std::unique_ptr<BlockVisualNode>>::iterator at, std::unique_ptr<BlockVisualNode>& node);
    bool MayRemove(const BlockVisualNode& node, bool atIndex) const;
    void Detach(const BlockVisualNode* node);
    void Remove(std::int32_t index);

    String name_;
    std::vector<std::unique_ptr<BlockVisualNode>> nodes_;
    std::vector<std::unique_ptr<BlockTransition>> transitions_;
    std::vector<BlockVisualNode*> arguments_;
    BlockVisualNode* root_ = nullptr;
    std::int32_t argumentCounter_ = 0;
};

// The graph of the script manager's globals unit, or null.
BlockGraph* GlobalsBlockGraph();
