/*
 * Keeps a graph block's pins, the base that stands in for a virtual block, and the records that
 * let deleted blocks be forgotten. Storing a block in a pin goes along with TrackReference, which
 * notes the pair on both sides; the destructor walks those sets to clear the pins that point at
 * it. The base is the block itself until SetBase or SetBaseByGuid brings in an owned one.
 * EditorCommand routes the graph editor's choices to these methods, and removing added pins or
 * replacing the base also adjusts the transitions of the graphs that show the block.
 */
#include "script/blocks/Block.h"

#include "core/DataWriter.h"
#include "core/SystemInfo.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockTransition.h"
#include "script/blocks/BlockVisualNode.h"

#include <cstdint>
#include <set>
#include <utility>

namespace
{
    // Wraps one entry for the property sheet: "0|2" becomes "[General{0|2}]".
    std::string Entry(const std::string& body)
    {
        return "[General{" + body + "}]";
    }
}

// Only the two option and writer parts are copied directly. The base starts as this block and the
// reference sets start empty, so CopyFrom registers the copy's own references instead of sharing
// the source's.
Block::Block(const Block& other) : BlockOptions(other), BlockFieldWriter(other)
{
    CopyFrom(other);
}

Block::~Block()
{
    // This comes first so that a block pinned to itself is out of referrers_ before the loop,
    // which then never calls ForgetBlock on the block being destroyed.
    ReleaseReferences();
    for (Block* referrer : std::exchange(referrers_, {}))
    {
        referrer->referenced_.erase(this);
        referrer->ForgetBlock(this);
    }
    DeleteBase();
}

// Pairs are not counted: a block on two pins is recorded once, and overwriting a pin leaves the
// record in place. A leftover record only costs a ForgetBlock call that matches no pin.
void Block::TrackReference(Block* block)
{
    if (!block)
        return;
    referenced_.insert(block);
    block->referrers_.insert(this);
}

void Block::ReleaseReferences()
{
    for (Block* block : std::exchange(referenced_, {}))
        block->referrers_.erase(this);
}

// Pins are emptied rather than erased, so the indices that transitions refer to do not shift.
void Block::ForgetBlock(const Block* gone)
{
    for (BlockPin& pin : pins_)
        if (pin.block == gone)
            pin.block = nullptr;
    if (pinGrowth_ && pinGrowth_->block == gone)
        pinGrowth_->block = nullptr;
}

void Block::DeleteBase()
{
    // A base equal to this means that there is no separate one, and it must not be deleted.
    if (base_ != this)
        delete base_;
    base_ = this;
}

void Block::DescribeWatch(const std::int32_t*, std::int32_t, std::int32_t, std::string&) const {}

std::int32_t Block::WatchIndex(const std::int32_t*, std::int32_t, std::int32_t) const
{
    return -1;
}

void Block::Reset()
{
    pins_.clear();
    guid_ = BlockGuid{};
    pinGrowth_.reset();
    name_ = String();
    visualNode_ = nullptr;
    lastFrame_ = 0;
    DeleteBase();
    serializable_ = true;
    isMultiChangePerFrame_ = false;
}

void Block::SetName(const char* text)
{
    name_.AssignCString(text);
}

void Block::Execute()
{
    // The size and the pin are read afresh in each round, so the loop stays valid if an executed
    // block adds or removes pins here.
    for (std::size_t index = 0; index < pins_.size(); ++index)
        if (Block* block = pins_[index].block)
            block->Execute();
}

std::unique_ptr<Block> Block::Clone() const
{
    return std::make_unique<Block>(*this);
}

// The address is written in decimal, so 0x1000 becomes "4096". A sheet must not be used after the
// block or its visual node is gone.
std::string Block::AddressText(const void* field)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(field));
}

std::size_t Block::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    sheet = Entry("0|0|Name:|TEXTBOX|" + AddressText(&name_) + "|1|10|" + std::to_string(flag));
    if (visualNode_ && visualNode_->m_IsShape)
    {
        sheet += Entry("0|1|Width:|NUMERIC|" + AddressText(&visualNode_->width) + "|20|1000|1|1");
        sheet += Entry("0|2|Height:|NUMERIC|" + AddressText(&visualNode_->height) + "|20|1000|1|1");
        sheet += Entry("0|3||COLOR|" + AddressText(&visualNode_->colour) + "|Color");
    }
    if (pinGrowth_)
    {
        // The buttons carry the block's own address, and their last fields, 1 and 2, are the
        // numbers by which EditorCommand adds and removes a pin.
        const std::string self = AddressText(this);
        sheet += Entry("0|1||BUTTON|" + self + "|Add pin|1");
        if (extendedPinCount_ > 0)
            sheet += Entry("1|1||BUTTON|" + self + "|Remove pin|2");
    }
    if (base_ != this)
        base_->DescribeProperties(sheet, 0);
    sheet += Entry("0|2|Serializable:|CHECKBOX|" + AddressText(&serializable_));
    if (visualNode_)
        sheet += Entry("0|3|Locked:|CHECKBOX|" + AddressText(&visualNode_->m_IsLocked));
    return sheet.size();
}

std::int32_t Block::EditorCommand(std::int32_t command, const std::int32_t* argument)
{
    // These two commands take no argument, so they are handled before the null test below.
    if (command == 1 || command == 2)
    {
        // A block without a growth descriptor has no pins to add or remove.
        if (!pinGrowth_)
            return 0;
        if (command == 1)
            AddPins(1);
        else
            RemovePins(1);
        return 1;
    }
    if (!argument)
        return 0;
    const std::int32_t value = *argument;
    switch (command)
    {
    // The value is an index into the block catalog. A refused kind passes on the zero or negative
    // code of SetBaseByGuid.
    case 3:
        if (value < 0 || value >= kBlockKindCount)
            return 0;
        return SetBaseByGuid(GetBlockCatalog()->KindGuid(value));
    case 4: SetOption(value); return 1;
    case 5: SetValueType(value); return 1;
    case 6: SetVariable(value); return 1;
    case 7: SetInputType(value); return 1;
    case 8: SetCategory(value); return 1;
    case 9: SetEnvFunction(value); return 1;
    case 10: SetOsFunction(value); return 1;
    case 11: SetInfoType(value); return 1;
    case 12: SetActionType(value); return 1;
    default: return 0;
    }
}

void Block::AssignFrom(Block&) {}

void Block::SetPinGrowth(std::unique_ptr<BlockPin> pin)
{
    pinGrowth_ = std::move(pin);
    if (pinGrowth_)
        TrackReference(pinGrowth_->block);
}

void Block::WriteFields(DataWriter& writer) const
{
    writer.WriteGuid("GUID", guid_.ToValue());
    writer.WriteU32("m_extendedPinsCount", static_cast<std::uint32_t>(extendedPinCount_));
    writer.WriteBool("m_IsVirtual", isVirtual_);
    writer.WriteBool("m_IsMultiChangePerFrame", isMultiChangePerFrame_);
}

// Returns a copy, so a change to it reaches the block only through SetPin.
BlockPin Block::GetPin(std::int32_t index) const
{
    if (index < 0 || index >= GetPinCount())
        return BlockPin{};
    return pins_[static_cast<std::size_t>(index)];
}

void Block::SetPin(const BlockPin& pin, std::int32_t index)
{
    if (index < 0 || index >= GetPinCount())
        return;
    pins_[static_cast<std::size_t>(index)] = pin;
    TrackReference(pin.block);
}

void Block::ConnectPin(Block* block, std::int32_t index)
{
    if (index < 0 || index >= GetPinCount())
        return;
    pins_[static_cast<std::size_t>(index)].block = block;
    TrackReference(block);
}

Block* Block::GetPinBlock(std::int32_t index, bool raw) const
{
    if (index < 0 || index >= GetPinCount())
        return nullptr;
    Block* block = pins_[static_cast<std::size_t>(index)].block;
    if (!block || raw)
        return block;
    return block->GetBase();
}

void Block::AddPin(const BlockPin& pin)
{
    pins_.push_back(pin);
    TrackReference(pin.block);
}

void Block::AddPins(std::int32_t count)
{
    if (!pinGrowth_ || count <= 0)
        return;
    // RemovePins takes the last extendedPinCount_ pins to be the added ones, so pins that are to
    // stay have to be appended with AddPin before this runs.
    extendedPinCount_ += count;
    for (std::int32_t added = 0; added < count; ++added)
        pins_.push_back(*pinGrowth_);
    // The copies all point at the same block, so one record covers them.
    TrackReference(pinGrowth_->block);
}

void Block::RemovePins(std::int32_t count)
{
    std::int32_t index = GetPinCount() - 1;
    // With 5 pins of which 2 are added, the bound is 2, so only indices 4 and 3 are looked at.
    // Each removal lowers both counts by one and leaves the bound where it was. A connected pin is
    // passed over, so fewer than count pins may go.
    while (count > 0 && index > GetPinCount() - extendedPinCount_ - 1)
    {
        if (!pins_[static_cast<std::size_t>(index)].block)
        {
            pins_.erase(pins_.begin() + index);
            --extendedPinCount_;
            --count;
            LowerTransitionsAbove(index);
        }
        --index;
    }
}

void Block::LowerTransitionsAbove(std::int32_t removedPin)
{
    // Transitions feed the pins of the base of a node's block.
    if (!visualNode_ || !visualNode_->GetBlock() || visualNode_->GetBlock()->GetBase() != this)
        return;
    // A graph may show the block in several views. The set makes sure it is adjusted once, as a
    // second pass would move its transitions down too far.
    std::set<BlockGraph*> graphs;
    for (const BlockVisualNode* view : visualNode_->Views())
        if (view->GetGraph())
            graphs.insert(view->GetGraph());
    for (BlockGraph* graph : graphs)
        graph->LowerPinsAbove(*this, removedPin);
}

void Block::RemoveAllPins()
{
    pins_.clear();
    extendedPinCount_ = 0;
}

// Asking uses up the frame: after a true answer in frame 7, further calls in frame 7 return false
// and the first one in frame 8 returns true again.
bool Block::ChangedThisFrame()
{
    const auto frame = static_cast<std::uint32_t>(GetSystemInfo().GetFrameCount());
    if (!isMultiChangePerFrame_ && lastFrame_ == frame)
        return false;
    lastFrame_ = frame;
    return true;
}

std::int32_t Block::SetBase(std::unique_ptr<Block>& newBase)
{
    if (!newBase)
        return 0;
    if (!isVirtual_)
        return -1;
    const BlockGuid guid = newBase->GetTypeGuid();
    if (guid == BlockKindGuid(BlockKind::EntryPoint) || guid == BlockKindGuid(BlockKind::Argument))
        return -2;
    // A variable is the one kind that may follow a base of its own kind. Without a separate base,
    // base_ is this block, so the offer is compared with the block's own GUID.
    if (guid != BlockKindGuid(BlockKind::Variable) && guid == base_->GetTypeGuid())
        return -2;
    if (newBase->IsVirtual())
    {
        newBase.reset();
        return -3;
    }
    ReplaceBase(std::move(newBase), guid);
    return 1;
}

std::int32_t Block::SetBaseByGuid(const BlockGuid& guid)
{
    if (!isVirtual_)
        return -1;
    // The kind is checked before the factory is asked, so a refused kind creates no block.
    if (guid == BlockKindGuid(BlockKind::EntryPoint) || guid == BlockKindGuid(BlockKind::Argument))
        return -2;
    if (guid != BlockKindGuid(BlockKind::Variable) && guid == base_->GetTypeGuid())
        return -2;
    std::unique_ptr<Block> newBase = GetBlockFactory()->CreateBlock(guid);
    if (!newBase)
        return 0;
    // The new block is still owned by the local pointer, which deletes it on this return.
    if (newBase->IsVirtual())
        return -3;
    ReplaceBase(std::move(newBase), guid);
    return 1;
}

void Block::ReplaceBase(std::unique_ptr<Block> newBase, const BlockGuid& added)
{
    DeleteBase();
    base_ = newBase.release();
    guid_ = guid_ + added;
    if (!visualNode_)
        return;
    // The node keeps showing the block under its name, and what fed the old
    // base's pins no longer fits.
    if (const Block* shown = visualNode_->GetBlock())
        base_->SetName(shown->GetName().CStr());
    // The base needs the node as well, because LowerTransitionsAbove runs on the base when its
    // pins are removed and does nothing without one.
    base_->SetVisualNode(visualNode_);
    if (BlockGraph* graph = visualNode_->GetGraph())
        graph->RemoveTransitionsOf(visualNode_);
}

// The visual node and the blocks that refer to this one are left as they are; only what the source
// itself holds is taken over.
void Block::CopyFrom(const Block& source)
{
    if (&source == this)
        return;
    extendedPinCount_ = source.extendedPinCount_;
    lastFrame_ = source.lastFrame_;
    name_ = source.name_;
    pins_ = source.pins_;
    for (const BlockPin& pin : pins_)
        TrackReference(pin.block);
    guid_ = source.guid_;
    isVirtual_ = source.isVirtual_;
    serializable_ = source.serializable_;
    isMultiChangePerFrame_ = source.isMultiChangePerFrame_;
    // The base is cloned and not shared, because each block deletes its own. A source that is its
    // own base leaves this block as its own base too, not pointing at the source.
    DeleteBase();
    // The base keeps its kind and value in the copy.
    if (source.base_ != &source)
        base_ = source.base_->Clone().release();
    SetPinGrowth(source.pinGrowth_ ? std::make_unique<BlockPin>(*source.pinGrowth_) : nullptr);
}

// With a pin mask of binary 0110, a base with 0111 is accepted and one with 0101 is refused. A
// mask of 0 accepts every block.
bool Block::IsPinCompatible(const BlockPin& pin, Block& block)
{
    const std::uint64_t wanted = pin.guid.high;
    return (block.GetBase()->GetTypeGuid().high & wanted) == wanted;
}
