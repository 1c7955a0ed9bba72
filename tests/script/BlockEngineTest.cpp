/*
 * Checks the blocks that reach into the engine: EngineCommand with its sleep operation,
 * EngineInfo, which copies a chosen engine fact into a base block, and Action and ActionCommand,
 * which own an action object in a shared registry. Tests set options through the setters or
 * through EditorCommand, advance the frame, execute, and read back the base block, the property
 * sheet text or the registry. The registry is global state, so the fixture destroys it after each
 * test to keep names from one test out of the next.
 */
#include "core/Platform.h"
#include "core/SystemInfo.h"
#include "script/ActionFlagRegistry.h"
#include "script/blocks/BlockActionObject.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Action.h"
#include "script/blocks/Block_ActionCommand.h"
#include "script/blocks/Block_EngineCommand.h"
#include "script/blocks/Block_EngineInfo.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_Vector.h"
#include "support/BlockWrittenFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Gives null when the factory makes no block or one of another type, which the tests assert
    // against before using it.
    template <typename T>
    std::unique_ptr<T> MakeEngineBlock(BlockKind kind)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
        return std::unique_ptr<T>(dynamic_cast<T*>(block.release()));
    }

    class BlockEngineTest : public ::testing::Test
    {
    protected:
        void TearDown() override { DestroyActionFlagRegistry(); }

        static void NextFrame() { GetSystemInfo().UpdateFrame(0.02f); }

        // Lists the names in registry order, so the comparisons below check the position of an
        // action as well as its presence.
        static std::vector<std::string> ActionNames()
        {
            std::vector<std::string> names;
            for (const auto& action : GetActionFlagRegistry()->GetActions())
                names.emplace_back(action->GetLabel().GetName());
            return names;
        }
    };
}

// Choosing the sleep operation creates its Integer pin. Choosing it a second time must not add
// another one.
TEST_F(BlockEngineTest, SleepKeepsOnePinAndIsCapped)
{
    auto command = MakeEngineBlock<Block_EngineCommand>(BlockKind::EngineCommand);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetPinCount(), 0);
    command->SetOption(0);
    command->SetOption(0);
    ASSERT_EQ(command->GetPinCount(), 1);
    EXPECT_STREQ(command->GetPin(0).name.CStr(), "Integer");
    EXPECT_EQ(command->GetPin(0).guid, BlockKindGuid(BlockKind::Integer));
    // Another operation only stores its number.
    command->SetOption(3);
    EXPECT_EQ(command->GetOption(), 3);
    EXPECT_EQ(command->GetPinCount(), 1);

    // The 64-bit value is cut to its low 32 bits, read as unsigned, and then limited to 1000. So
    // 2^32 + 5 gives 5, and -1 becomes 0xFFFFFFFF and ends at the limit instead of counting as no
    // wait.
    for (const auto& [value, milliseconds] :
         {std::pair<std::int64_t, std::uint32_t>{0, 0}, {250, 250}, {(std::int64_t{1} << 32) + 5, 5}, {-1, 1000},
          {0xFFFFFFFF, 1000}})
        EXPECT_EQ(Block_EngineCommand::SleepMillisecondsOf(value), milliseconds) << value;

    // Sleep 0 executes without waiting, whether or not the pin has a block.
    command->SetOption(0);
    // A zero keeps the test fast while still taking the path that reads a connected pin.
    Block_Integer zero;
    zero.Reset();
    NextFrame();
    command->Execute();
    command->ConnectPin(&zero, 0);
    NextFrame();
    command->Execute();

    std::string sheet;
    command->DescribeProperties(sheet, 0);
    // The closing bracket right after Sleep shows that no further operation is offered.
    EXPECT_NE(sheet.find("|Set op|4|Sleep}]"), std::string::npos);
    EXPECT_NE(WrittenFields(*command).find("m_opType"), std::string::npos);
}

// Walks one block through both categories. Choosing a fact also replaces the base block when its
// kind differs, so the base is fetched again with GetBase after each choice.
TEST_F(BlockEngineTest, EngineInfoWritesTheChosenFactIntoABaseOfItsKind)
{
    auto info = MakeEngineBlock<Block_EngineInfo>(BlockKind::EngineInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsVirtual());
    std::string sheet;
    info->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set category|8|Environment|Platform}]"), std::string::npos);
    // The operation list is absent until a category has been chosen.
    EXPECT_EQ(sheet.find("Operation:"), std::string::npos);

    // GetFPS: a Float base receiving the smoothed rate.
    EXPECT_EQ(info->EditorCommand(8, &Block_EngineInfo::kEnvironment), 1);
    // The index of the fact within the environment category. EditorCommand takes the same numbers
    // that the sheet prints: 8 sets the category and 9 the operation.
    const std::int32_t fps = 17;
    info->EditorCommand(9, &fps);
    auto* rate = dynamic_cast<Block_Float*>(info->GetBase());
    ASSERT_NE(rate, nullptr);
    // Advancing the frame lets the block compute and also gives the system info a frame time, from
    // which the rate comes out above 0.
    NextFrame();
    info->Execute();
    EXPECT_FLOAT_EQ(rate->GetValue(), GetSystemInfo().GetFps());
    // Guards against the comparison above passing with 0 on both sides.
    EXPECT_GT(rate->GetValue(), 0.0f);
    info->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set op|9|GetNoOfLogicalCores|"), std::string::npos);
    EXPECT_NE(sheet.find("|GetFrameNo}]"), std::string::npos);

    // A text fact gives a Text base.
    info->SetEnvFunction(5);
    auto* os = dynamic_cast<Block_Text*>(info->GetBase());
    ASSERT_NE(os, nullptr);
    NextFrame();
    info->Execute();
    EXPECT_STREQ(os->GetValue().CStr(), GetSystemInfo().GetOsName());

    // The platform category: the thread id into an Integer base.
    info->SetCategory(Block_EngineInfo::kPlatform);
    // Each category has its own function index, so this leaves the environment choice stored
    // beside it.
    info->SetOsFunction(0);
    auto* thread = dynamic_cast<Block_Integer*>(info->GetBase());
    ASSERT_NE(thread, nullptr);
    NextFrame();
    info->Execute();
    // Holds because Execute runs on the calling thread, the same one that asks for the id here.
    EXPECT_EQ(thread->GetValue(), static_cast<std::int64_t>(Platform::GetCurrentThreadId()));
    info->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set op|10|GetCurrentThreadId}]"), std::string::npos);

    // A base of another kind than the fact's receives nothing.
    std::unique_ptr<Block> clone = info->Clone();
    auto* copy = dynamic_cast<Block_EngineInfo*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone carries over the chosen platform function.
    EXPECT_EQ(copy->GetOsFunction(), 0);
    info->SetOption(Block_EngineInfo::kEnvironment);
    info->SetEnvFunction(fps);
    const auto integerKind = static_cast<std::int32_t>(BlockKind::Integer);
    // Command 3 replaces the base with one of the given kind. The selected fact is still the Float
    // rate, so fact and base now disagree.
    ASSERT_EQ(info->EditorCommand(3, &integerKind), 1);
    auto* mismatched = dynamic_cast<Block_Integer*>(info->GetBase());
    ASSERT_NE(mismatched, nullptr);
    // A marker value: if the rate were converted and stored, 7 would be lost.
    mismatched->SetValue(7);
    NextFrame();
    info->Execute();
    EXPECT_EQ(mismatched->GetValue(), 7);
    // An index outside the table is only stored.
    info->SetEnvFunction(-4);
    EXPECT_EQ(info->GetBase(), mismatched);
    const std::string fields = WrittenFields(*info);
    // The fields are written in a fixed order: category first, then the environment index, then
    // the platform index.
    EXPECT_LT(fields.find("m_infoType"), fields.find("m_envFunction"));
    EXPECT_LT(fields.find("m_envFunction"), fields.find("m_osFunction"));
}

// Follows an action object from the creation of its block to its destruction. The registry is read
// after each step, since the block has to keep its entry in line with its own name and lifetime.
TEST_F(BlockEngineTest, ActionBlocksKeepTheirActionObjectRegisteredUnderTheirName)
{
    auto action = MakeEngineBlock<Block_Action>(BlockKind::Action);
    auto command = MakeEngineBlock<Block_ActionCommand>(BlockKind::ActionCommand);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(command, nullptr);
    // Creating a block is enough to register its action, under the block's default name and in
    // creation order.
    EXPECT_EQ(ActionNames(), (std::vector<std::string>{"Block_Action", "Block_ActionCommand"}));
    EXPECT_NE(action->GetActionObject()->GetLabel().GetOwner(), command->GetActionObject()->GetLabel().GetOwner());

    // Renaming changes the label and description of the existing entry, which keeps its place at
    // the front of the list.
    action->SetName("Thrust");
    EXPECT_STREQ(action->GetActionObject()->GetLabel().GetName(), "Thrust");
    EXPECT_STREQ(action->GetActionObject()->GetLabel().GetDescription(), "Thrust");
    EXPECT_EQ(ActionNames(), (std::vector<std::string>{"Thrust", "Block_ActionCommand"}));

    // The type: 1 Float, 2 Vector, other values ignored.
    action->SetActionType(2);
    EXPECT_EQ(action->GetOption(), 2);
    // Type 2 also gives the block a Vector base to hold the action's value.
    EXPECT_NE(dynamic_cast<Block_Vector*>(action->GetBase()), nullptr);
    action->SetActionType(5);
    EXPECT_EQ(action->GetOption(), 2);

    // A copy registers an action object of its own.
    std::unique_ptr<Block> copy = action->Clone();
    auto* copied = dynamic_cast<Block_Action*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetActionObject(), nullptr);
    EXPECT_NE(copied->GetActionObject(), action->GetActionObject());
    // The clone takes over the name and the type. Two entries may therefore carry the same name,
    // as the list below shows.
    EXPECT_EQ(copied->GetActionObject()->GetValueType(), 2);
    EXPECT_EQ(ActionNames(), (std::vector<std::string>{"Thrust", "Block_ActionCommand", "Thrust"}));

    // ActionCommand's options are its operations.
    command->SetOption(1);
    EXPECT_EQ(command->GetOption(), 1);
    EXPECT_STREQ(command->OptionName(1), "Capture");
    std::string sheet;
    command->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set type|12|Float|Vector}]"), std::string::npos);
    EXPECT_NE(sheet.find("|Set op|4|Set|Capture}]"), std::string::npos);

    copy.reset();
    command.reset();
    // Destroying the copy removes one of the two "Thrust" entries and leaves the one of the
    // original block.
    EXPECT_EQ(ActionNames(), (std::vector<std::string>{"Thrust"}));
    action.reset();
    EXPECT_TRUE(GetActionFlagRegistry()->GetActions().empty());
}
