/*
 * Keeps an action object in the action flag registry for the block and reaches it through a plain
 * pointer, action_. Reset registers a new object, as does copying a block that has one; Reset and
 * the destructor release it. The registry can refuse an object, so the methods here that read
 * action_ test it for null first.
 */
#include "script/blocks/Block_Action.h"

#include "core/IdCounter.h"
#include "script/ActionFlagRegistry.h"
#include "script/blocks/BlockActionObject.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

Block_Action::Block_Action(const Block_Action& other) : Block(other)
{
    // Only the value type is taken from the other object; the id comes from the counter and the
    // name from this block.
    if (other.action_)
        RegisterActionObject(other.action_->GetValueType());
}

Block_Action::~Block_Action()
{
    ReleaseActionObject();
}

void Block_Action::Reset()
{
    // Released first because RegisterActionObject overwrites action_ without freeing it. The name
    // must also be set before registering, since the new object is built from GetName().
    ReleaseActionObject();
    Block::Reset();
    SetVirtual(true);
    SetTypeGuid(BlockKindGuid(BlockKind::Action));
    SetName("Block_Action");
    RegisterActionObject(0);
}

void Block_Action::RegisterActionObject(std::int32_t valueType)
{
    const char* name = GetName().CStr();
    auto* action = new BlockActionObject(GetIdCounter().Next(), name, name, valueType);
    if (!GetActionFlagRegistry()->Add(action))
    {
        // The registry did not take the object, so it is deleted here; action_ stays as it was,
        // which is null after a release.
        delete action;
        return;
    }
    action_ = action;
}

void Block_Action::ReleaseActionObject()
{
    // The registry deletes the object; without a registry it went with it.
    if (ActionFlagRegistry* registry = ExistingActionFlagRegistry(); registry && action_)
        registry->Remove(action_);
    action_ = nullptr;
}

void Block_Action::SetName(const char* text)
{
    if (action_)
    {
        action_->GetLabel().SetName(text);
        action_->GetLabel().SetDescription(text);
    }
    Block::SetName(text);
}

void Block_Action::Execute()
{
    // ChangedThisFrame() comes before the null test, so the frame is stamped even without an
    // action object.
    if (ChangedThisFrame() && action_)
        Block::Execute();
}

std::unique_ptr<Block> Block_Action::Clone() const
{
    return std::make_unique<Block_Action>(*this);
}

std::size_t Block_Action::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    const void* valueType = action_ ? &action_->GetValueType() : nullptr;
    sheet += "[Action{0|0|Type:|VIRTUAL|" + AddressText(valueType) + "|" + AddressText(this) +
             "|Set type|12|Float|Vector}]";
    return sheet.size();
}

void Block_Action::SetOption(std::int32_t option)
{
    if (action_)
        action_->SetValueType(option);
}

std::int32_t Block_Action::GetOption() const
{
    return action_ ? action_->GetValueType() : -1;
}

void Block_Action::SetActionType(std::int32_t type)
{
    // A type of 3 changes nothing here, whereas SetOption passes on any number and leaves the base
    // alone.
    if (type != kFloatAction && type != kVectorAction)
        return;
    if (action_)
        action_->SetValueType(type);
    SetBaseByGuid(BlockKindGuid(type == kFloatAction ? BlockKind::Float : BlockKind::Vector));
}

bool Block_Action::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Action>("Action");
}
