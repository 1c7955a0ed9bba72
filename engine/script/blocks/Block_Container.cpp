#include "script/blocks/Block_Container.h"

#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

using namespace AngelScript;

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

void Block_Container::SetAt(std::int32_t index, Block* block)
{
    if (index >= 0 && index < GetCount())
        items_[static_cast<std::size_t>(index)] = block;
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
        ContainerValue::Construct(object);
        if (count < 0)
        {
            SetBlockScriptException("Container size is negative");
            return;
        }
        Block_Container& container = ContainerValue::Of(object);
        container.SetTypeGuid(BlockKindGuid(BlockKind::Container));
        container.SetName("Block_Container");
        container.GetItems().assign(static_cast<std::size_t>(count), nullptr);
    }
}

bool Block_Container::RegisterScriptType()
{
    BlockScriptRegistrar type("Container");
    RegisterBlockScriptType<Block_Container>(type);
    type.GenericBehaviour(asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(ConstructContainerWithCount));
    return type.Ok();
}
