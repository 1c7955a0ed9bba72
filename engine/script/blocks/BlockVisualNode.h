#pragma once

#include "script/blocks/BlockGuid.h"
#include "script/blocks/BlockPinLabel.h"

#include <cstdint>
#include <memory>
#include <vector>

class Block;
class BlockGraph;

// The editor's view of one block: position, size, colour, the labels of the
// block's pins and its title. A ghost node is a second view of the block of
// its ghost parent and never owns it; any other node owns its block, and may
// still record a ghost parent: the global node its reference Variable copied.
// A node knows the nodes that name it as ghost parent, in any graph: when it
// is deleted its ghosts go with it (out of their graphs) and the others
// forget it.
class BlockVisualNode
{
public:
    static constexpr float kDefaultZ = 0.5f;

    BlockVisualNode();
    // Makes its block with the factory; without a kind for the GUID the
    // node has no block and no labels.
    BlockVisualNode(const char* name, const BlockGuid& guid, float x, float y, float z, float height,
                    std::uint32_t colour, BlockVisualNode* ghostParent);
    // Shows the block given, or with a ghost parent the parent's block (the
    // given one is then dropped).
    BlockVisualNode(const char* name, std::unique_ptr<Block> block, float x, float y, float z, float height,
                    std::uint32_t colour, BlockVisualNode* ghostParent);
    // A copy showing a clone of the block.
    BlockVisualNode(const BlockVisualNode& other);
    BlockVisualNode& operator=(const BlockVisualNode&) = delete;
    ~BlockVisualNode();

    void LayoutPins();
    // A fresh copy of the pin in its label, laid out again first when the
    // pin count changed; null for an index past the pins.
    BlockPinLabel* RefreshPinLabel(std::int32_t index);
    // The name of the base of its block; "" without a block.
    const char* GetBlockName() const;
    std::int32_t GetBasePinCount() const;
    void SetPinGrowth(const BlockPin& pin);

    Block* GetBlock() const { return block_; }
    BlockGraph* GetGraph() const { return graph_; }
    void SetGraph(BlockGraph* graph) { graph_ = graph; }
    BlockVisualNode* GetGhostParent() const { return ghostParent_; }
    // Records the global node whose value the node's own block now copies,
    // so the graph file refers to that global. A ghost keeps the parent
    // whose block it shows.
    void RecordGhostParent(BlockVisualNode* global);
    // This node and the ghosts that show its block.
    std::vector<BlockVisualNode*> Views();
    std::size_t GetPinLabelCount() const { return pinLabels_.size(); }
    const BlockPinLabel& GetPinLabel(std::size_t index) const { return pinLabels_[index]; }
    const BlockPinLabel& GetTitleLabel() const { return titleLabel_; }
    std::int32_t GetCachedPinCount() const { return cachedPinCount_; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::uint32_t colour = 0;
    BlockVisualNode* parentFolder = nullptr;
    BlockVisualNode* shapeAnchor = nullptr;
    bool m_shortcut = false;
    bool m_IsFolder = false;
    bool m_IsShape = false;
    bool m_IsLocked = false;
    bool isReference = false;

private:
    void Place(const char* name, std::unique_ptr<Block> block, BlockVisualNode* ghostParent);
    void MakeTitleLabel();
    void SetGhostParent(BlockVisualNode* parent);
    // The ghost parent is being deleted: a ghost leaves its graph (and is
    // deleted with that) or, outside a graph, is left without a block.
    void LoseGhostParent();

    std::vector<BlockPinLabel> pinLabels_;
    BlockPinLabel titleLabel_;
    std::unique_ptr<Block> ownedBlock_;
    Block* block_ = nullptr;
    BlockVisualNode* ghostParent_ = nullptr;
    // The nodes whose ghost parent this node is.
    std::vector<BlockVisualNode*> dependents_;
    std::int32_t cachedPinCount_ = -1;
    BlockGraph* graph_ = nullptr;
};
