#pragma once

#include "script/blocks/Block.h"

class BlockInputAction;

// A virtual block that owns an input action bound to one control of one
// device and copies the control's float or vector into its base once per
// frame. The action is registered with the input manager under the block's
// name; when the manager refuses it (another action has that name), the
// block keeps it and still reads through it.
class Block_Input : public Block
{
public:
    static constexpr std::int32_t kFloatInput = 0;
    static constexpr std::int32_t kVectorInput = 1;

    Block_Input() = default;
    // The copy binds an action of its own to the same control.
    Block_Input(const Block_Input& other);
    Block_Input& operator=(const Block_Input&) = delete;
    ~Block_Input() override;

    void Reset() override;
    // Renames the action and registers it again under the new name.
    void SetName(const char* text) override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Input"; }
    // The base's sheet, the type, then the device type, its slots, the
    // trigger types of the device's controls and the controls of the chosen
    // type, as far as each is known.
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // The base fields, "inputType" and "trigger" (the action's name, "NULL"
    // without one).
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { inputType_ = option; }
    std::int32_t GetOption() const override { return inputType_; }
    // -1 is ignored; 0 makes a Float base, 1 a Vector base, another type is
    // only stored.
    void SetInputType(std::int32_t type) override;
    void SetDeviceType(std::int32_t type);
    void SetDeviceIndex(std::int32_t index);
    void SetDeviceTriggerType(std::int32_t type);
    void SetDeviceTrigger(std::int32_t trigger);

    BlockInputAction* GetInputAction() const { return action_; }
    bool IsActionRegistered() const { return registered_; }

    static bool RegisterScriptType();

private:
    void MakeInputAction(const BlockInputAction* binding);
    void ReleaseInputAction();
    void DescribeBinding(std::string& sheet);

    BlockInputAction* action_ = nullptr;
    bool registered_ = false;
    std::int32_t inputType_ = -1;
};
