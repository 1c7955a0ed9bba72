/*
 * Ties a script block to an input action and copies the action's reading into the block's base.
 * Reset or the copy constructor creates the action, SetName moves it to a new name, and the
 * destructor releases it. The flag registered_ runs through all of these, as it tells whether the
 * input manager or the block has to free the action. DescribeProperties offers the type and the
 * binding for editing, and Execute reads through the action according to inputType_.
 */
#include "script/blocks/Block_Input.h"

#include "core/DataWriter.h"
#include "core/IdCounter.h"
#include "input/InputControlSet.h"
#include "input/InputDevice.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "script/blocks/BlockInputAction.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Vector.h"

namespace
{
    // Indexed by control class number, so the order must follow that numbering; DescribeBinding
    // writes the name and the number side by side.
    constexpr const char* kInputTriggerTypeNames[InputControlClass::kCount] = {"Unknown", "Up",   "Down",
                                                                                "Double-Click", "Move", "Value"};
}

Block_Input::Block_Input(const Block_Input& other) : Block(other), inputType_(other.inputType_)
{
    // Sharing the pointer would have two destructors release the same action, so only the binding
    // is carried over.
    if (other.action_)
        MakeInputAction(other.action_);
}

Block_Input::~Block_Input()
{
    ReleaseInputAction();
}

void Block_Input::Reset()
{
    // Releasing comes first: with action_ null, SetName only stores the name, and MakeInputAction
    // then builds the new action from it.
    ReleaseInputAction();
    Block::Reset();
    SetVirtual(true);
    SetTypeGuid(BlockKindGuid(BlockKind::Input));
    SetName("Block_Input");
    inputType_ = -1;
    MakeInputAction(nullptr);
}

// Overwrites action_ without freeing it, so callers must come here with no action held. A null
// binding leaves the new action's device and trigger as constructed.
void Block_Input::MakeInputAction(const BlockInputAction* binding)
{
    const char* name = GetName().CStr();
    action_ = new BlockInputAction(GetIdCounter().Next(), name, name);
    if (binding)
    {
        action_->SetDeviceType(binding->GetDeviceType());
        action_->SetDeviceIndex(binding->GetDeviceIndex());
        action_->SetTriggerType(binding->GetTriggerType());
        action_->SetTrigger(binding->GetTrigger());
    }
    InputManager* manager = GetInputManager();
    // From here on true means the manager frees the action, and false means this block does.
    registered_ = manager && manager->RegisterAction(action_);
}

void Block_Input::ReleaseInputAction()
{
    if (!registered_)
        delete action_;
    else if (InputManager* manager = ExistingInputManager())
        manager->UnregisterAction(action_);
    // Otherwise the action went with its manager.
    action_ = nullptr;
    registered_ = false;
}

void Block_Input::SetName(const char* text)
{
    // Null or empty text leaves the action's label and registration alone but still reaches the
    // base class below.
    if (action_ && text && *text)
    {
        // The action has to leave the manager before it is relabelled, since it is registered by
        // name. ReleaseAction hands it back without freeing it, unlike UnregisterAction in
        // ReleaseInputAction.
        if (registered_)
        {
            InputManager* manager = ExistingInputManager();
            // A manager deleted since the action was registered freed it.
            if (!manager || !manager->ReleaseAction(action_))
                action_ = nullptr;
            registered_ = false;
        }
        if (action_)
        {
            action_->GetLabel().SetName(text);
            action_->GetLabel().SetDescription(text);
            InputManager* manager = GetInputManager();
            registered_ = manager && manager->RegisterAction(action_);
        }
    }
    Block::SetName(text);
}

void Block_Input::Execute()
{
    // The frame check stands first so that it also runs when there is no action.
    if (!ChangedThisFrame() || !action_)
        return;
    if (inputType_ == kVectorInput)
    {
        // SetOption can store a type without making the matching base; the cast then fails and
        // nothing is written.
        if (auto* vector = dynamic_cast<Block_Vector*>(GetBase()))
            vector->SetValue(action_->GetVector(true));
    }
    else if (inputType_ == kFloatInput)
    {
        if (auto* number = dynamic_cast<Block_Float*>(GetBase()))
            number->SetValue(action_->GetFloat(true));
    }
}

std::unique_ptr<Block> Block_Input::Clone() const
{
    return std::make_unique<Block_Input>(*this);
}

std::size_t Block_Input::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    // The positions of the choices match the constants: Float is 0 and Vector is 1.
    sheet += "[General{0|1|Type:|VIRTUAL|" + AddressText(&inputType_) + "|" + AddressText(this) +
             "|Set type|7|Float|Vector}]";
    if (action_)
        DescribeBinding(sheet);
    return sheet.size();
}

// Each list depends on the choice made in the one before it, so the method stops at the first
// choice that leads nowhere. It needs a non-null action_.
void Block_Input::DescribeBinding(std::string& sheet)
{
    const std::string self = AddressText(this);
    sheet += "[Input{0|0|Device type:|COMBOBOX|" + AddressText(&action_->GetDeviceType()) + "|" + self;
    for (std::uint32_t type = 0; type < InputDeviceType::kCount; ++type)
        sheet += std::string("|") + InputDeviceType::GetName(type);
    sheet += "}]";

    const auto deviceType = static_cast<std::uint32_t>(action_->GetDeviceType());
    const std::uint32_t slots = deviceType == InputDeviceType::kUnknown ? 0 : InputDeviceType::GetMaximum(deviceType);
    if (slots == 0)
        return;
    sheet += "[Input{0|0|Device index:|COMBOBOX|" + AddressText(&action_->GetDeviceIndex()) + "|" + self;
    for (std::uint32_t slot = 0; slot < slots; ++slot)
        sheet += "|" + std::to_string(slot);
    sheet += "}]";

    // As an unsigned number an index of -1 becomes 4294967295, so the single comparison with slots
    // also rejects negative indexes.
    const auto deviceIndex = static_cast<std::uint32_t>(action_->GetDeviceIndex());
    InputManager* manager = GetInputManager();
    const InputDeviceList* list = manager && deviceIndex < slots ? manager->GetDeviceSlot(deviceType) : nullptr;
    const InputDevice* device = list ? list->GetDevice(deviceIndex) : nullptr;
    const InputControlSet* controls = device ? device->GetControlSet() : nullptr;
    if (!controls)
        return;
    sheet += "[Input{0|0|Trigger types:|COMBOBOX_EX|" + AddressText(&action_->GetTriggerType()) + "|" + self;
    for (std::uint32_t controlClass = 0; controlClass < InputControlClass::kCount; ++controlClass)
        if (controls->GetClassMask() & (1u << controlClass))
            sheet += std::string("|") + kInputTriggerTypeNames[controlClass] + "|" + std::to_string(controlClass);
    sheet += "}]";

    const auto triggerType = static_cast<std::uint32_t>(action_->GetTriggerType());
    if (triggerType == 0 || controls->GetCount() == 0)
        return;
    // Built apart from the sheet, so that no empty list is added when no control is of the chosen
    // class.
    std::string triggers = "[Input{0|0|Triggers:|COMBOBOX_EX|" + AddressText(&action_->GetTrigger()) + "|" + self;
    bool listed = false;
    for (std::uint32_t control = 0; control < controls->GetCount(); ++control)
    {
        if (!controls->IsControlOfClass(triggerType, control))
            continue;
        const char* name = controls->GetControlName(control);
        // The number is the control's index in the whole set, not its place in the filtered list:
        // matches at 3 and 7 are written with 3 and 7.
        triggers += std::string("|") + (name ? name : "") + "|" + std::to_string(control);
        listed = true;
    }
    if (listed)
        sheet += triggers + "}]";
}

void Block_Input::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("inputType", inputType_);
    writer.WriteString("trigger", action_ ? action_->GetName() : "NULL");
}

void Block_Input::SetInputType(std::int32_t type)
{
    if (type == -1)
        return;
    inputType_ = type;
    // Execute writes through the base, so its kind has to change together with the type.
    if (type == kVectorInput || type == kFloatInput)
        SetBaseByGuid(BlockKindGuid(type == kVectorInput ? BlockKind::Vector : BlockKind::Float));
}

// Without an action the value is dropped, as in the three setters below. None of them registers
// the action again, because the name stays the same.
void Block_Input::SetDeviceType(std::int32_t type)
{
    if (action_)
        action_->SetDeviceType(type);
}

void Block_Input::SetDeviceIndex(std::int32_t index)
{
    if (action_)
        action_->SetDeviceIndex(index);
}

void Block_Input::SetDeviceTriggerType(std::int32_t type)
{
    if (action_)
        action_->SetTriggerType(type);
}

void Block_Input::SetDeviceTrigger(std::int32_t trigger)
{
    if (action_)
        action_->SetTrigger(trigger);
}

bool Block_Input::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Input>("Input");
}
