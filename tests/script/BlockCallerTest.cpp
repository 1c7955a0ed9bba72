/*
 * Checks the Caller block, which runs the blocks on its pins in pin order, once per frame unless
 * told otherwise. The fixture creates the caller through the factory, and recording blocks append
 * their names to a shared log, so the log's content shows both order and repetition.
 */
#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/Block_Caller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Notes each run in a shared log.
    class RecordingBlock : public Block
    {
    public:
        RecordingBlock(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
        void Execute() override { log_.push_back(name_); }

    private:
        std::vector<std::string>& log_;
        std::string name_;
    };

    class BlockCallerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Caller));
            caller.reset(dynamic_cast<Block_Caller*>(block.release()));
            ASSERT_NE(caller, nullptr);
            GetSystemInfo().UpdateFrame(0.01f);
        }

        std::vector<std::string> log;
        // The blocks a test connects are its locals and are destroyed before this member, so the
        // caller outlives what its pins refer to.
        std::unique_ptr<Block_Caller> caller;
    };
}

TEST_F(BlockCallerTest, HasFiveAnyPinsAndRunsNothingUnconnected)
{
    ASSERT_EQ(caller->GetPinCount(), 5);
    for (std::int32_t pin = 0; pin < 5; ++pin)
    {
        EXPECT_STREQ(caller->GetPin(pin).name.CStr(), "Block");
        EXPECT_TRUE(caller->GetPin(pin).guid.IsZero());
        EXPECT_EQ(caller->GetPin(pin).direction, 0);
    }
    EXPECT_STREQ(caller->KindName(), "Caller");
    caller->Execute();
    EXPECT_TRUE(log.empty());
}

TEST_F(BlockCallerTest, RunsItsPinsInOrderOncePerFrame)
{
    RecordingBlock first(log, "first");
    RecordingBlock second(log, "second");
    // Pins 2 and 4 stay empty and are skipped, while a block on two pins runs twice in the same
    // pass.
    caller->ConnectPin(&second, 0);
    caller->ConnectPin(&first, 1);
    caller->ConnectPin(&second, 3);
    caller->Execute();
    caller->Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "second"}));

    // A new frame allows one more pass: 3 + 3 = 6 entries.
    GetSystemInfo().UpdateFrame(0.01f);
    caller->Execute();
    EXPECT_EQ(log.size(), 6u);

    // This lifts the limit within the same frame, giving 6 + 3 = 9.
    caller->SetMultiChangePerFrame(true);
    caller->Execute();
    EXPECT_EQ(log.size(), 9u);
}

TEST_F(BlockCallerTest, RunsTheBaseOfAVirtualBlock)
{
    auto holder = std::make_unique<Block>();
    holder->SetVirtual(true);
    holder->SetTypeGuid(BlockKindGuid(BlockKind::Variable));
    std::unique_ptr<Block> base = std::make_unique<RecordingBlock>(log, "base");
    ASSERT_EQ(holder->SetBase(base), 1);
    // The virtual holder logs nothing itself; the entry comes from the base it stands for.
    caller->ConnectPin(holder.get(), 4);
    caller->Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"base"}));

    const std::unique_ptr<Block> clone = caller->Clone();
    EXPECT_STREQ(clone->KindName(), "Caller");
    // The clone refers to the same connected block instead of copying it.
    EXPECT_EQ(clone->GetPinBlock(4, true), holder.get());
}
