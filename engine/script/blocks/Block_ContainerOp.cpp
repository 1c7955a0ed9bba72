/*
 * Applies the operation in m_opType to the container on pin 0. SetOption picks the operation and
 * reshapes pins 2 and 3, Execute runs the input blocks, and Run then does the work. Pin 1 holds
 * the index and, for some operations, receives the result in its place. A missing block or one of
 * the wrong kind makes the operation do nothing, because Run tests its operands before using them.
 */
#include "script/blocks/Block_ContainerOp.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockOperationList.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
    // These values are the option numbers and also the positions in kContainerOperationNames.
    // WriteFields stores them, so reordering them would change the meaning of data already
    // written.
    enum ContainerOperation : std::int32_t
    {
        kSetAtIndex,
        kGetAtIndex,
        kGetByName,
        kGetIndexOf,
        kContains,
        kPushBack,
        kPushFront,
        kInsert,
        kRemove,
        kRemoveAtIndex,
        kCount,
        kNextTo,
        kPrevTo,
        kClear,
        kCompareAll,
        kCompareWith,
        kCopy,
        kAdd,
    };

    // Must stay in enum order: position 10 is "Count" because kCount is 10. A name left out would
    // compile and leave a null pointer at the end.
    constexpr std::array<const char*, Block_ContainerOp::kOperationCount> kContainerOperationNames = {
        "SetAtIndex", "GetAtIndex", "GetByName", "GetIndexOf", "Contains", "PushBack",
        "PushFront",  "Insert",     "Remove",    "RemoveAtIndex", "Count", "NextTo",
        "PrevTo",     "Clear",      "CompareAll", "CompareWith", "Copy",   "Add"};

    constexpr BlockOperationList kContainerOperations(kContainerOperationNames);

    BlockPin ContainerOpPin(const char* name, BlockGuid guid, std::int32_t direction, Block* block = nullptr)
    {
        BlockPin pin;
        pin.block = block;
        pin.guid = guid;
        pin.name.AssignCString(name);
        pin.direction = direction;
        return pin;
    }

    // An index taken from an Integer: its low 32 bits, signed.
    std::int32_t ListIndex(const Block_Integer& integer)
    {
        // 4294967297 becomes 1 and 4294967295 becomes -1, so callers still have to check the
        // range.
        return static_cast<std::int32_t>(static_cast<std::uint64_t>(integer.GetValue()));
    }

    // Compares bytes, so case matters. Lengths are compared first, which keeps memcmp inside both
    // strings, and null items do not match.
    bool NameEquals(const Block* block, const String& name)
    {
        return block && block->GetName().Length() == name.Length() &&
               std::memcmp(block->GetName().CStr(), name.CStr(), name.Length()) == 0;
    }
}

Block_ContainerOp::Block_ContainerOp(const Block_ContainerOp& other) : Block(other), m_opType(other.m_opType)
{
    // The copied pin would point at an Integer owned by the other block and dangle once that block
    // is gone. A block that someone else connected to pin 4 stays connected.
    if (other.compareResult_ && GetPinBlock(4, true) == other.compareResult_.get())
        ConnectPin(nullptr, 4);
}

Block_ContainerOp::~Block_ContainerOp() = default;

void Block_ContainerOp::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::ContainerOp));
    SetName("Block_ContainerOp");
    AddPin(ContainerOpPin("Container", BlockKindGuid(BlockKind::Container), 0));
    AddPin(ContainerOpPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
    AddPin(ContainerOpPin("Integer", BlockKindGuid(BlockKind::Integer), 1));
    AddPin(ContainerOpPin("Block", BlockGuid{}, 0));
    AddPin(ContainerOpPin("Block", BlockGuid{}, 1));
    m_opType = -1;
}

void Block_ContainerOp::SetOption(std::int32_t option)
{
    m_opType = option;
    // The connected blocks are read before the pins are replaced and handed to the new ones. Both
    // pins start as plain "Block" inputs, so an operation without a case below gets that layout.
    Block* onPin2 = GetPinBlock(2, true);
    Block* onPin3 = GetPinBlock(3, true);
    BlockPin pin2 = ContainerOpPin("Block", BlockGuid{}, 0, onPin2);
    BlockPin pin3 = ContainerOpPin("Block", BlockGuid{}, 0, onPin3);
    switch (option)
    {
    case kGetByName:
        pin2 = ContainerOpPin("Text", BlockKindGuid(BlockKind::Text), 0, onPin2);
        pin3.direction = 1;
        break;
    case kCount: pin2 = ContainerOpPin("Integer", BlockKindGuid(BlockKind::Integer), 1, onPin2); break;
    case kCompareAll:
        pin2 = ContainerOpPin("Container", BlockKindGuid(BlockKind::Container), 0, onPin2);
        pin3 = ContainerOpPin("Integer", BlockKindGuid(BlockKind::Integer), 1, onPin3);
        break;
    case kCompareWith: pin3 = ContainerOpPin("Integer", BlockKindGuid(BlockKind::Integer), 1, onPin3); break;
    default: break;
    }
    SetPin(pin2, 2);
    SetPin(pin3, 3);
}

void Block_ContainerOp::Execute()
{
    if (!ChangedThisFrame())
        return;
    auto* list = dynamic_cast<Block_Container*>(GetPinBlock(0));
    if (!list)
        return;
    // The list and the block on pin 1 run before the operation, so Run sees the items and index
    // they produce this frame.
    list->Execute();
    for (const std::int32_t pin : {1, 3})
        if (Block* block = GetPinBlock(pin))
            block->Execute();
    Run(*list);
}

void Block_ContainerOp::Run(Block_Container& list)
{
    // A reference to the live list, not a copy, so an iterator into it must not be used after the
    // list is changed.
    const std::vector<Block*>& items = list.GetItems();
    auto* index = dynamic_cast<Block_Integer*>(GetPinBlock(1));
    Block* block = GetPinBlock(2);
    const std::int64_t count = list.GetCount();
    // Without an Integer on pin 1 this is 0, which is not a real index; the cases that use it test
    // index as well.
    const std::int32_t at = index ? ListIndex(*index) : 0;
    switch (m_opType)
    {
    case kSetAtIndex:
        if (index && block)
            list.SetAt(at, block);
        return;
    case kGetAtIndex:
        // An index outside the list leaves pin 3 connected as it was, unlike ShowItem, which
        // disconnects it.
        if (index && at >= 0 && at < count)
            ConnectPin(items[static_cast<std::size_t>(at)], 3);
        return;
    case kGetByName:
        if (auto* name = dynamic_cast<Block_Text*>(block))
        {
            // The first match wins. When nothing matches, pin 4 keeps its earlier connection.
            const auto found = std::find_if(items.begin(), items.end(),
                                            [name](const Block* item) { return NameEquals(item, name->GetValue()); });
            if (found != items.end())
                ConnectPin(*found, 4);
        }
        return;
    case kGetIndexOf:
        if (index && block)
        {
            const auto found = std::find(items.begin(), items.end(), block);
            // The position overwrites the Integer on pin 1. Looking for B in [A, B, B] gives 1,
            // and a block that is not listed gives -1.
            index->SetValue(found == items.end() ? -1 : found - items.begin());
        }
        return;
    case kContains:
        if (index && block)
            index->SetValue(std::find(items.begin(), items.end(), block) != items.end() ? 1 : 0);
        return;
    case kPushBack:
        if (block)
            list.Insert(count, block);
        return;
    case kPushFront:
        if (block)
            list.Insert(0, block);
        return;
    case kInsert:
        if (index && block)
            list.Insert(at, block);
        return;
    case kRemove:
        // Removes the first occurrence only: taking A from [A, B, A] leaves [B, A]. The test of
        // block keeps an empty pin 2 from removing a null item.
        if (const auto found = std::find(items.begin(), items.end(), block); block && found != items.end())
            list.RemoveAt(found - items.begin());
        return;
    case kRemoveAtIndex:
        if (index)
            list.RemoveAt(at);
        return;
    case kCount:
        if (auto* result = dynamic_cast<Block_Integer*>(block))
            result->SetValue(count);
        return;
    case kNextTo:
        // An index of -1 shows item 0, so a walk can start before the list. With three items,
        // index 2 leads to 3 and disconnects pin 3. The sum is done in 64 bits so the largest
        // index cannot overflow.
        if (index)
            ShowItem(list, at >= -1 ? std::int64_t{at} + 1 : -1);
        return;
    case kPrevTo:
        if (index)
            ShowItem(list, at > 1 ? std::int64_t{at} - 1 : -1);
        return;
    case kClear: list.Clear(); return;
    case kCompareAll:
        // Equal means the same block pointers in the same order; two blocks with equal contents
        // still differ.
        if (auto* other = dynamic_cast<Block_Container*>(block); other && index)
            index->SetValue(items == other->GetItems() ? 1 : 0);
        return;
    case kCompareWith:
        if (index && block)
        {
            // An index outside the list counts as not the same and writes 0 rather than skipping
            // the result.
            const bool same = at >= 0 && at < count && items[static_cast<std::size_t>(at)] == block;
            if (Block_Integer* result = CompareResult())
                result->SetValue(same ? 1 : 0);
        }
        return;
    case kCopy:
        // Using the list itself as the source is harmless, since Assign copies its argument before
        // replacing the items; Append does so too, and Add then doubles the list.
        if (auto* other = dynamic_cast<Block_Container*>(block))
            list.Assign(other->GetItems());
        return;
    case kAdd:
        if (auto* other = dynamic_cast<Block_Container*>(block))
            list.Append(other->GetItems());
        return;
    default: return;
    }
}

void Block_ContainerOp::ShowItem(const Block_Container& list, std::int64_t index)
{
    ConnectPin(index >= 0 && index < list.GetCount() ? list.GetItems()[static_cast<std::size_t>(index)] : nullptr, 3);
}

Block_Integer* Block_ContainerOp::CompareResult()
{
    // An Integer is made only while pin 4 is empty, and assigning it destroys one made earlier.
    // The pin merely refers to it; compareResult_ owns it. If pin 4 holds a block of another kind
    // the result is null and CompareWith writes nothing.
    if (!GetPinBlock(4, true))
    {
        compareResult_ = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Integer));
        ConnectPin(compareResult_.get(), 4);
    }
    return dynamic_cast<Block_Integer*>(GetPinBlock(4));
}

std::unique_ptr<Block> Block_ContainerOp::Clone() const
{
    return std::make_unique<Block_ContainerOp>(*this);
}

std::size_t Block_ContainerOp::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += kContainerOperations.SheetEntry("[ContainerOp{0|0|Operation:|VIRTUAL|" + AddressText(&m_opType) + "|" +
                                             AddressText(this) + "|Set op|4");
    return sheet.size();
}

void Block_ContainerOp::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

const char* Block_ContainerOp::OptionName(std::int32_t option) const
{
    return kContainerOperations.Name(option);
}
