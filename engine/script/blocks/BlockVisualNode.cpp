/*
 * Keeps editor nodes, the blocks they show and their ghosts consistent through creation, copying
 * and deletion. The two constructors that take a name end in Place, which either takes ownership
 * of a block or borrows the ghost parent's, then sets the width and the title. An empty
 * ownedBlock_ beside a set block_ marks a ghost, and creation and deletion treat it differently.
 * SetGhostParent keeps the parent link and the parent's dependents_ list in step, and deletion
 * walks that list. Pin labels hold copies of pins, so RefreshPinLabel renews them on request.
 */
#include "script/blocks/BlockVisualNode.h"

#include "script/blocks/Block.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/Block_Variable.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
    constexpr float kPinSpacing = 20.0f;
    constexpr float kNameCharacterWidth = 10.0f;
}

BlockVisualNode::BlockVisualNode() = default;

BlockVisualNode::BlockVisualNode(const char* name, const BlockGuid& guid, float x, float y, float z, float height,
                                 std::uint32_t colour, BlockVisualNode* ghostParent)
    : x(x), y(y), z(z), height(height), colour(colour)
{
    Place(name, ghostParent ? nullptr : GetBlockFactory()->CreateBlock(guid), ghostParent);
}

BlockVisualNode::BlockVisualNode(const char* name, std::unique_ptr<Block> block, float x, float y, float z,
                                 float height, std::uint32_t colour, BlockVisualNode* ghostParent)
    : x(x), y(y), z(z), height(height), colour(colour)
{
    if (ghostParent)
    {
        const auto* variable = dynamic_cast<const Block_Variable*>(ghostParent->GetBlock());
        // The flag has to be read before the given block is dropped below, as the ghost will show
        // the parent's block instead.
        if (variable && block)
            if (const auto* given = dynamic_cast<const Block_Variable*>(block.get()))
                isReference = given->IsReference();
        block.reset();
    }
    Place(name, std::move(block), ghostParent);
}

BlockVisualNode::BlockVisualNode(const BlockVisualNode& other)
    : x(other.x), y(other.y), z(other.z), height(other.height), colour(other.colour),
      parentFolder(other.parentFolder), shapeAnchor(other.shapeAnchor), m_shortcut(other.m_shortcut),
      m_IsFolder(other.m_IsFolder), m_IsShape(other.m_IsShape), m_IsLocked(other.m_IsLocked),
      isReference(other.isReference), titleLabel_(other.titleLabel_), cachedPinCount_(other.cachedPinCount_),
      graph_(other.graph_)
{
    titleLabel_.owner = this;
    if (other.block_)
    {
        // The copy owns a clone even when the source is a ghost, and has no ghost parent itself.
        ownedBlock_ = other.block_->Clone();
        block_ = ownedBlock_.get();
        block_->SetVisualNode(this);
        LayoutPins();
    }
    // LayoutPins recomputed the width from the pins; the source's width, which may come from its
    // name, is put back.
    width = other.width;
}

BlockVisualNode::~BlockVisualNode()
{
    // The list is emptied first, because a ghost deleted on the way erases itself from dependents_
    // and would disturb the loop. ownedBlock_ outlives this body, so ghosts can still reach the
    // block.
    for (BlockVisualNode* dependent : std::exchange(dependents_, {}))
        dependent->LoseGhostParent();
    // A ghost took over the visual node of its parent's block (and of the
    // block's base); hand it back.
    if (block_ && !ownedBlock_)
        for (Block* shown : {block_->GetBase(), block_})
            if (shown->GetVisualNode() == this)
                shown->SetVisualNode(ghostParent_);
    SetGhostParent(nullptr);
}

void BlockVisualNode::SetGhostParent(BlockVisualNode* parent)
{
    if (ghostParent_)
        std::erase(ghostParent_->dependents_, this);
    ghostParent_ = parent;
    if (parent)
        parent->dependents_.push_back(this);
}

void BlockVisualNode::RecordGhostParent(BlockVisualNode* global)
{
    if (ownedBlock_)
        SetGhostParent(global);
}

void BlockVisualNode::LoseGhostParent()
{
    // SetGraph only stores a pointer, so membership is confirmed by lookup.
    if (!ownedBlock_ && graph_ && graph_->IndexOfNode(this) >= 0)
    {
        graph_->RemoveNode(this);
        // RemoveNode deletes this node, so no member may be touched afterwards.
        return;
    }
    if (!ownedBlock_)
    {
        if (block_)
            for (Block* shown : {block_->GetBase(), block_})
                if (shown->GetVisualNode() == this)
                    shown->SetVisualNode(ghostParent_);
        block_ = nullptr;
        pinLabels_.clear();
        titleLabel_.pin.block = nullptr;
    }
    // The dying parent has already emptied its list, so the link is cleared directly.
    ghostParent_ = nullptr;
}

std::vector<BlockVisualNode*> BlockVisualNode::Views()
{
    std::vector<BlockVisualNode*> views{this};
    // A dependent with another block owns that block and only recorded this node as parent, so it
    // is not a view.
    for (BlockVisualNode* dependent : dependents_)
        if (dependent->block_ == block_)
            views.push_back(dependent);
    return views;
}

void BlockVisualNode::Place(const char* name, std::unique_ptr<Block> block, BlockVisualNode* ghostParent)
{
    SetGhostParent(ghostParent);
    if (ghostParent)
        block_ = ghostParent->GetBlock();
    else
    {
        ownedBlock_ = std::move(block);
        block_ = ownedBlock_.get();
        if (block_)
            block_->SetName(name ? name : "");
    }
    if (!block_)
        return;
    block_->SetVisualNode(this);
    // A ghost gets no pin labels here; its width follows the name, so Speed gives 5 * 10 = 50.
    if (!ghostParent && block_->GetBase()->GetPinCount() > 0)
    {
        cachedPinCount_ = block_->GetBase()->GetPinCount();
        LayoutPins();
    }
    else
        width = static_cast<float>(std::strlen(block_->GetName().CStr())) * kNameCharacterWidth;
    MakeTitleLabel();
}

void BlockVisualNode::MakeTitleLabel()
{
    titleLabel_.owner = this;
    titleLabel_.x = width * 0.5f;
    titleLabel_.y = 0.0f;
    titleLabel_.pin = BlockPin{};
    titleLabel_.pin.name.AssignString(block_->GetName());
    titleLabel_.pin.direction = 1;
}

void BlockVisualNode::LayoutPins()
{
    pinLabels_.clear();
    if (!block_)
        return;
    const Block* base = block_->GetBase();
    // Three pins lie at x 20, 40 and 60, giving width 80 and the title at 40.
    width = kPinSpacing;
    for (std::int32_t index = 0; index < base->GetPinCount(); ++index)
    {
        pinLabels_.push_back(BlockPinLabel{this, kPinSpacing + kPinSpacing * static_cast<float>(index), height,
                                           base->GetPin(index)});
        width += kPinSpacing;
    }
    titleLabel_.x = width * 0.5f;
}

BlockPinLabel* BlockVisualNode::RefreshPinLabel(std::int32_t index)
{
    const std::int32_t count = GetBasePinCount();
    if (index < 0 || index >= count)
        return nullptr;
    // Place leaves a ghost's cached count at -1, so its first request builds the labels here.
    if (count != cachedPinCount_)
    {
        LayoutPins();
        cachedPinCount_ = count;
    }
    BlockPinLabel& label = pinLabels_[static_cast<std::size_t>(index)];
    label.pin = block_->GetBase()->GetPin(index);
    // The pointer goes stale at the next LayoutPins, which clears the vector.
    return &label;
}

const char* BlockVisualNode::GetBlockName() const
{
    return block_ ? block_->GetBase()->GetName().CStr() : "";
}

std::int32_t BlockVisualNode::GetBasePinCount() const
{
    return block_ ? block_->GetBase()->GetPinCount() : 0;
}

void BlockVisualNode::SetPinGrowth(const BlockPin& pin)
{
    if (block_)
        block_->SetPinGrowth(std::make_unique<BlockPin>(pin));
}
