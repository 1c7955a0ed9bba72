#pragma once

#include "core/String.h"
#include "script/blocks/BlockFieldWriter.h"
#include "script/blocks/BlockGuid.h"
#include "script/blocks/BlockOptions.h"
#include "script/blocks/BlockPin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class BlockVisualNode;

// One node of a block graph: a named, ordered list of pins to other blocks,
// the kind's type GUID, and for a virtual block a base of another kind that
// stands for its value. Every kind derives from it.
class Block : public BlockOptions, public BlockFieldWriter
{
public:
    Block() = default;
    // An empty block filled by CopyFrom.
    Block(const Block& other);
    Block& operator=(const Block&) = delete;
    ~Block() override;

    // Watch tree: the line of the element the path names at the level, and
    // how many children that element has.
    virtual void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                               std::string& line) const;
    virtual std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const;
    // The kind's setup; the base clears everything but the extended pin
    // count and the virtual flag.
    virtual void Reset();
    virtual void SetName(const char* text);
    // Runs the blocks connected to the pins, in pin order.
    virtual void Execute();
    virtual Block* GetBase() { return base_; }
    virtual std::unique_ptr<Block> Clone() const;
    virtual void SetVisualNode(BlockVisualNode* node) { visualNode_ = node; }
    virtual BlockVisualNode* GetVisualNode() const { return visualNode_; }
    virtual const char* KindName() const { return "Any"; }
    // Replaces the sheet with this block's property entries; its length.
    virtual std::size_t DescribeProperties(std::string& sheet, std::int32_t flag);
    // One of the graph editor's commands with its chosen index or value; 0
    // for a command that did nothing.
    virtual std::int32_t EditorCommand(std::int32_t command, const std::int32_t* argument);
    virtual void AssignFrom(Block& other);
    // The block is being deleted: every pin connected to it is disconnected.
    // Kinds that keep other pointers to blocks drop those too.
    virtual void ForgetBlock(const Block* gone);

    // The editor's choices that only some kinds offer.
    virtual void SetValueType(std::int32_t) {}
    virtual void SetVariable(std::int32_t) {}
    virtual void SetInputType(std::int32_t) {}
    virtual void SetCategory(std::int32_t) {}
    virtual void SetEnvFunction(std::int32_t) {}
    virtual void SetOsFunction(std::int32_t) {}
    virtual void SetInfoType(std::int32_t) {}
    virtual void SetActionType(std::int32_t) {}

    void WriteFields(DataWriter& writer) const override;

    // An empty pin for an index out of range.
    BlockPin GetPin(std::int32_t index) const;
    void SetPin(const BlockPin& pin, std::int32_t index);
    void ConnectPin(Block* block, std::int32_t index);
    // The connected block, through its base unless raw; null out of range.
    Block* GetPinBlock(std::int32_t index, bool raw = false) const;
    void AddPin(const BlockPin& pin);
    // Appends copies of the growth descriptor; nothing without one.
    void AddPins(std::int32_t count);
    // Removes unconnected added pins from the last one down.
    void RemovePins(std::int32_t count);
    // Removes every pin, connected or added ones too.
    void RemoveAllPins();
    void SetPinGrowth(std::unique_ptr<BlockPin> pin);
    const BlockPin* GetPinGrowth() const { return pinGrowth_.get(); }

    std::int32_t GetPinCount() const { return static_cast<std::int32_t>(pins_.size()); }
    std::int32_t GetExtendedPinCount() const { return extendedPinCount_; }
    const String& GetName() const { return name_; }
    BlockGuid GetTypeGuid() const { return guid_; }
    void SetTypeGuid(const BlockGuid& guid) { guid_ = guid; }

    bool IsVirtual() const { return isVirtual_; }
    void SetVirtual(bool value) { isVirtual_ = value; }
    bool IsSerializable() const { return serializable_; }
    void SetSerializable(bool value) { serializable_ = value; }
    bool IsMultiChangePerFrame() const { return isMultiChangePerFrame_; }
    void SetMultiChangePerFrame(bool value) { isMultiChangePerFrame_ = value; }

    // True once per application frame, or always for a multi-change block.
    bool ChangedThisFrame();
    // 1 when the offered block became the base (then owned); -1 when this
    // block is not virtual and -2 for an entry point, an argument or a second
    // base of the current base's kind (the offer stays the caller's); -3 for
    // a virtual offer, which is deleted.
    std::int32_t SetBase(std::unique_ptr<Block>& newBase);
    // The same with a block the factory makes; 0 when it knows no such kind.
    std::int32_t SetBaseByGuid(const BlockGuid& guid);
    void CopyFrom(const Block& source);
    // The pin accepts the block when the block's base carries every bit of
    // the pin GUID's high half.
    static bool IsPinCompatible(const BlockPin& pin, Block& block);

protected:
    // The address of a field as the editor reads it from a sheet.
    static std::string AddressText(const void* field);
    // Asks the block to call ForgetBlock on this one when it is deleted, so
    // that no pointer to a deleted block stays behind. Null is ignored.
    void TrackReference(Block* block);

private:
    void ReleaseReferences();
    // The pins above the removed one move down: so do the transitions that
    // feed them, in every graph that shows this block.
    void LowerTransitionsAbove(std::int32_t removedPin);
    void ReplaceBase(std::unique_ptr<Block> newBase, const BlockGuid& added);
    void DeleteBase();

    std::unique_ptr<BlockPin> pinGrowth_;
    std::int32_t extendedPinCount_ = 0;
    std::uint32_t lastFrame_ = 0;
    String name_;
    std::vector<BlockPin> pins_;
    BlockGuid guid_;
    Block* base_ = this;
    BlockVisualNode* visualNode_ = nullptr;
    bool isVirtual_ = false;
    bool serializable_ = true;
    bool isMultiChangePerFrame_ = false;
    // Blocks that keep a pointer to this one, and those this one points at.
    std::unordered_set<Block*> referrers_;
    std::unordered_set<Block*> referenced_;
};
