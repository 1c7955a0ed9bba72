/*
 * Keeps a list of block pointers and calls TrackReference for the blocks it stores, so that
 * ForgetBlock can drop a block that goes away. The methods that take an index or position check it
 * against the count first. Scripts can also build a container from a count.
 */
#include "script/blocks/Block_Container.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

#include <vector>

using namespace AngelScript;

Block_Container::Block_Container(const Block_Container& other) : Block(other)
{
    // Assign is used rather than a plain vector copy so that the references are tracked for the
    // new container too.
    Assign(other.items_);
}

void Block_Container::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Container));
    items_.clear();
    SetName("Block_Container");
}

std::unique_ptr<Block> Block_Container::Clone() const
{
    return std::make_unique<Block_Container>(*this);
}

void Block_Container::ForgetBlock(const Block* gone)
{
    // Erases every occurrence, since the same block may be listed more than once.
    std::erase(items_, gone);
    Block::ForgetBlock(gone);
}

void Block_Container::SetAt(std::int32_t index, Block* block)
{
    if (index < 0 || index >= GetCount())
        return;
    items_[static_cast<std::size_t>(index)] = block;
    TrackReference(block);
}

void Block_Container::Insert(std::int64_t position, Block* block)
{
    // A position equal to the count is valid here and appends; SetAt and RemoveAt refuse it.
    if (position < 0 || position > GetCount())
        return;
    items_.insert(items_.begin() + position, block);
    TrackReference(block);
}

void Block_Container::RemoveAt(std::int64_t position)
{
    if (position >= 0 && position < GetCount())
        items_.erase(items_.begin() + position);
}

void Block_Container::Assign(const std::vector<Block*>& items)
{
    // A copy first: the items may be this container's own.
    std::vector<Block*> copy = items;
    items_ = std::move(copy);
    for (Block* block : items_)
        TrackReference(block);
}

void Block_Container::Append(const std::vector<Block*>& items)
{
    // Copied first because items may be items_ itself, and a vector cannot insert from its own
    // range. Appending [A, B] to itself gives [A, B, A, B].
    const std::vector<Block*> added = items;
    items_.insert(items_.end(), added.begin(), added.end());
    for (Block* block : added)
        TrackReference(block);
}

Block* Block_Container::GetAt(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

namespace
{
    using ContainerValue = BlockScriptValue<Block_Container>;

    // "Container(n)": n null items. A negative n cannot be a list: the
    // container is made empty and the script stops with an exception.
    void ConstructContainerWithCount(asIScriptGeneric* generic)
    {
        const auto count = static_cast<std::int32_t>(generic->GetArgDWord(0));
        void* object = generic->GetObject();
        // Constructed before the count is checked, so the script's memory holds a live container
        // even when the exception is set. The check must precede the cast to size_t, which would
        // turn -1 into a huge size.
        ContainerValue::Construct(object);
        if (count < 0)
        {
            SetBlockScriptException("Container size is negative");
            return;
        }
        Block_Container& container = ContainerValue::Of(object);
        container.SetTypeGuid(BlockKindGuid(BlockKind::Container));
        container.SetName("Block_Container");
        container.Assign(std::vector<Block*>(static_cast<std::size_t>(count), nullptr));
    }
}

bool Block_Container::RegisterScriptType()
{
    BlockScriptRegistrar type("Container");
    RegisterBlockScriptType<Block_Container>(type);
    type.GenericBehaviour(asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(ConstructContainerWithCount));
    return type.Ok();
}
