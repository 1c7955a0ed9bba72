/*
 * Tests the block that copies a device control into a value block, and the block that gives
 * information about an input. The fixture adds a fake pad to the global input manager; a test
 * binds the input block to the pad's stick, sets the pad's value, advances the frame and executes
 * the block. The result is read from the block's base, whose type follows the chosen input type.
 * Other tests cover how a block's action is registered under the block's name, and how the
 * property sheet grows as more of the binding is filled in.
 */
#include "core/SystemInfo.h"
#include "input/InputControlSet.h"
#include "input/InputDevice.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockInputAction.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_InputInfo.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Vector.h"
#include "support/BlockWrittenFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
    // Three controls: "Fire" and "Jump" answer "Down", "Stick" answers "Value".
    class PadControlsForBlocks : public InputControlSet
    {
    public:
        // The name table is static, so it already exists when the base constructor receives it,
        // before this object's own members do.
        PadControlsForBlocks() : InputControlSet(3, kNames, 3)
        {
            // The masks have one bit per control index: 0x3 is bits 0 and 1, "Fire" and "Jump",
            // and 0x4 is bit 2, "Stick".
            AddClass(InputControlClass::kHeld, 0x3);
            AddClass(InputControlClass::kAnalog, 0x4);
        }

    private:
        static constexpr const char* kNames[] = {"Fire", "Jump", "Stick"};
    };

    // A pad whose "Stick" reads a settable value.
    class PadForBlocks : public InputDevice
    {
    public:
        PadForBlocks() : InputDevice(InputDeviceType::kGamepad) { SetControlSet(new PadControlsForBlocks); }

        void Update(float) override {}
        bool IsActive() const override { return true; }
        // Control 2 is "Stick" in the name table; other pairs of class and control read 0.
        float GetValue(std::uint32_t controlClass, std::uint32_t control) const override
        {
            return controlClass == InputControlClass::kAnalog && control == 2 ? value : 0.0f;
        }
        // The second component is negated so that a real vector read can be told from a float
        // copied into one: -0.5 gives (-0.5, 0.5, 0).
        InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override
        {
            const float read = GetValue(controlClass, control);
            return {read, -read, 0.0f};
        }

        float value = 0.0f;
    };

    // The result is null when the created block is not a T, so the cast also checks that the
    // factory maps the kind to the right class.
    template <typename T>
    std::unique_ptr<T> MakeInputBlock(BlockKind kind)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
        return std::unique_ptr<T>(dynamic_cast<T*>(block.release()));
    }

    class BlockInputTest : public ::testing::Test
    {
    protected:
        // The manager holds the pad; the fixture keeps a plain pointer to change its value and
        // does not delete it.
        void SetUp() override
        {
            pad = new PadForBlocks;
            ASSERT_TRUE(GetInputManager()->AddDevice(pad));
        }
        // Blocks are locals of the test bodies, so they are gone by now and could still find the
        // manager when they gave up their actions.
        void TearDown() override { DestroyInputManager(); }

        // A read needs all four settings: the type and index choose the device, the trigger type
        // and trigger choose the control on it.
        static void BindToStick(Block_Input& input)
        {
            input.SetDeviceType(static_cast<std::int32_t>(InputDeviceType::kGamepad));
            input.SetDeviceIndex(0);
            input.SetDeviceTriggerType(static_cast<std::int32_t>(InputControlClass::kAnalog));
            input.SetDeviceTrigger(2);
        }

        // Called before each Execute, so that a block limited to one computation per frame takes
        // up the new pad value.
        static void NextFrame() { GetSystemInfo().UpdateFrame(0.02f); }

        PadForBlocks* pad = nullptr;
    };
}

TEST_F(BlockInputTest, InputCopiesItsControlIntoABaseOfItsType)
{
    auto input = MakeInputBlock<Block_Input>(BlockKind::Input);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->GetInputAction(), nullptr);
    // A new block's action is already registered, under the block's default name.
    EXPECT_EQ(GetInputManager()->FindAction("Block_Input"), input->GetInputAction());
    BindToStick(*input);
    pad->value = 0.75f;

    // No type yet: nothing is written, the block stands for itself.
    NextFrame();
    input->Execute();
    EXPECT_EQ(input->GetBase(), input.get());

    input->SetInputType(0);
    // Input type 0 gives a Float base and type 1 a Vector base, so the base is fetched again after
    // each change of type.
    auto* number = dynamic_cast<Block_Float*>(input->GetBase());
    ASSERT_NE(number, nullptr);
    NextFrame();
    input->Execute();
    EXPECT_FLOAT_EQ(number->GetValue(), 0.75f);
    pad->value = -0.5f;
    NextFrame();
    input->Execute();
    EXPECT_FLOAT_EQ(number->GetValue(), -0.5f);

    input->SetInputType(-1);
    // The negative type is refused and the earlier choice of 0 stays.
    EXPECT_EQ(input->GetOption(), 0);
    input->SetInputType(1);
    auto* vector = dynamic_cast<Block_Vector*>(input->GetBase());
    ASSERT_NE(vector, nullptr);
    NextFrame();
    input->Execute();
    // The pad still holds -0.5: the vector read gives (-0.5, 0.5, 0), and the fourth component is
    // filled with 0.
    EXPECT_EQ(vector->GetValue(), (BlockVectorValue{-0.5f, 0.5f, 0.0f, 0.0f}));

    const std::string fields = WrittenFields(*input);
    EXPECT_NE(fields.find("inputType"), std::string::npos);
    EXPECT_NE(fields.find("Block_Input"), std::string::npos);
}

TEST_F(BlockInputTest, BlocksOwnTheirActionsByIdentity)
{
    // Both blocks start with the same default name, and only the first to register can have it.
    auto first = MakeInputBlock<Block_Input>(BlockKind::Input);
    auto second = MakeInputBlock<Block_Input>(BlockKind::Input);
    EXPECT_TRUE(first->IsActionRegistered());
    // The same name is taken: the second block keeps its action and still
    // reads through it.
    EXPECT_FALSE(second->IsActionRegistered());
    EXPECT_EQ(GetInputManager()->FindAction("Block_Input"), first->GetInputAction());
    BindToStick(*second);
    second->SetInputType(0);
    pad->value = 0.25f;
    NextFrame();
    second->Execute();
    EXPECT_FLOAT_EQ(dynamic_cast<Block_Float&>(*second->GetBase()).GetValue(), 0.25f);

    // Renaming registers the action under its new name, freeing the old one.
    second->SetName("Steer");
    EXPECT_TRUE(second->IsActionRegistered());
    EXPECT_EQ(GetInputManager()->FindAction("Steer"), second->GetInputAction());
    EXPECT_STREQ(second->GetInputAction()->GetLabel().GetDescription(), "Steer");
    // "Steer" now belongs to the second block, so this rename costs the first its registration
    // until it takes a free name.
    first->SetName("Steer");
    EXPECT_FALSE(first->IsActionRegistered());
    first->SetName("Throttle");
    EXPECT_TRUE(first->IsActionRegistered());

    // A copy binds an action of its own to the same control.
    std::unique_ptr<Block> copy = second->Clone();
    auto* copied = dynamic_cast<Block_Input*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // A shared action would be released by both blocks, so the copy needs its own; trigger 2, the
    // stick, is carried over.
    EXPECT_NE(copied->GetInputAction(), second->GetInputAction());
    EXPECT_EQ(copied->GetInputAction()->GetTrigger(), 2);

    // Destroying the blocks frees exactly their own actions.
    copy.reset();
    // Only the second block's entry may go here: "Throttle" must still be found until the first
    // block is destroyed too.
    second.reset();
    EXPECT_EQ(GetInputManager()->FindAction("Steer"), nullptr);
    EXPECT_NE(GetInputManager()->FindAction("Throttle"), nullptr);
    first.reset();
    EXPECT_EQ(GetInputManager()->FindAction("Throttle"), nullptr);
}

TEST_F(BlockInputTest, TheSheetListsSlotsTriggerTypesAndControlsOfTheBoundDevice)
{
    auto input = MakeInputBlock<Block_Input>(BlockKind::Input);
    std::string sheet;
    // With no device type chosen, the sheet offers the input types and device types but no device
    // index.
    input->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set type|7|Float|Vector}]"), std::string::npos);
    const char* deviceTypes = "|Unknown|Dummy|Pointing|Keyboard|Touch Panel|Positioning|Gamepad|Accelerometer|Gyro|Compass}]";
    EXPECT_NE(sheet.find(deviceTypes), std::string::npos);
    EXPECT_EQ(sheet.find("Device index:"), std::string::npos);

    input->SetDeviceType(static_cast<std::int32_t>(InputDeviceType::kGamepad));
    input->DescribeProperties(sheet, 0);
    // The index list offers 0 to 6 although just one pad was added, and trigger types wait until
    // an index is chosen.
    EXPECT_NE(sheet.find("|0|1|2|3|4|5|6}]"), std::string::npos);
    EXPECT_EQ(sheet.find("Trigger types:"), std::string::npos);

    // A slot without a device ends the sheet there.
    input->SetDeviceIndex(1);
    input->DescribeProperties(sheet, 0);
    EXPECT_EQ(sheet.find("Trigger types:"), std::string::npos);

    input->SetDeviceIndex(0);
    input->DescribeProperties(sheet, 0);
    // Besides Unknown, the list holds the two classes the pad's control set added. The triggers
    // stay hidden until one of them is chosen.
    EXPECT_NE(sheet.find("|Unknown|0|Down|2|Value|5}]"), std::string::npos);
    EXPECT_EQ(sheet.find("Triggers:"), std::string::npos);

    input->SetDeviceTriggerType(static_cast<std::int32_t>(InputControlClass::kHeld));
    input->DescribeProperties(sheet, 0);
    // "Fire" and "Jump" come with their control indices 0 and 1; "Stick" is absent because its bit
    // is not in the mask of this class.
    EXPECT_NE(sheet.find("|Fire|0|Jump|1}]"), std::string::npos);
    // A class without controls lists no triggers.
    input->SetDeviceTriggerType(static_cast<std::int32_t>(InputControlClass::kMovingWhileHeld));
    input->DescribeProperties(sheet, 0);
    EXPECT_EQ(sheet.find("Triggers:"), std::string::npos);
}

TEST_F(BlockInputTest, InputInfoTakesAnIntegerOrTextBase)
{
    auto info = MakeInputBlock<Block_InputInfo>(BlockKind::InputInfo);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetPinCount(), 1);
    EXPECT_EQ(info->GetPin(0).guid, BlockKindGuid(BlockKind::Input));
    // Text is chosen first and Integer second, so the test also shows that the base is exchanged
    // when the type changes.
    info->SetInfoType(1);
    EXPECT_NE(dynamic_cast<Block_Text*>(info->GetBase()), nullptr);
    info->SetInfoType(0);
    EXPECT_NE(dynamic_cast<Block_Integer*>(info->GetBase()), nullptr);
    EXPECT_NE(WrittenFields(*info).find("m_inputInfoType"), std::string::npos);
}
