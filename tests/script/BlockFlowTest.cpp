/*
 * Runs the flow control blocks, from For and While to Selector and Log, and checks which of their
 * pins are executed, how often and with which index. A test makes a block through the factory,
 * connects integers and callback bodies to its pins, executes it in a fresh frame and compares
 * what the bodies noted in runs with an expected list. The fixture owns the integers and bodies
 * its helpers make, so the plain references handed out stay valid through the test.
 */
#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockLoopLimit.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_Integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
    // A body that runs a callback every time it is executed.
    class CallbackBlock : public Block
    {
    public:
        explicit CallbackBlock(std::function<void()> callback) : callback_(std::move(callback)) {}
        void Execute() override { callback_(); }

    private:
        std::function<void()> callback_;
    };

    class BlockFlowTest : public ::testing::Test
    {
    protected:
        static constexpr std::int64_t kTestLoopLimit = 50;

        void SetUp() override
        {
            // The limit is global state shared with other tests, so it is saved here and put back
            // in TearDown.
            savedLimit = GetBlockLoopLimit();
            SetBlockLoopLimit(kTestLoopLimit);
        }
        void TearDown() override { SetBlockLoopLimit(savedLimit); }

        std::unique_ptr<Block> Make(BlockKind kind)
        {
            std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
            EXPECT_NE(block, nullptr);
            return block;
        }

        // The reference stays good however many integers follow: a growing vector moves its
        // unique_ptrs, not the blocks they own.
        Block_Integer& Integer(std::int64_t value)
        {
            auto block = std::make_unique<Block_Integer>();
            block->Reset();
            block->SetValue(value);
            integers.push_back(std::move(block));
            return *integers.back();
        }

        // A body that notes each run, with the loop index when there is one.
        CallbackBlock& Body(const Block_Integer* index = nullptr)
        {
            // The index is read when the body runs, so a loop must write it before the pass. A run
            // without an index is noted as -1.
            bodies.push_back(
                std::make_unique<CallbackBlock>([this, index]() { runs.push_back(index ? index->GetValue() : -1); }));
            return *bodies.back();
        }

        // Executes the block in a frame of its own.
        static void RunInNewFrame(Block& block)
        {
            // A block that has already run in the current frame does not run again, as the Log
            // test shows, so a repeated run needs a new frame first.
            GetSystemInfo().UpdateFrame(0.01f);
            block.Execute();
        }

        std::int64_t savedLimit = 0;
        std::vector<std::unique_ptr<Block_Integer>> integers;
        std::vector<std::unique_ptr<CallbackBlock>> bodies;
        std::vector<std::int64_t> runs;
    };
}

TEST_F(BlockFlowTest, ForRunsItsBodyWithEachIndexAndRereadsTheCount)
{
    const struct
    {
        std::int64_t count;
        std::vector<std::int64_t> indexes;
        // The index after the loop is the last one used, so a count of 3 leaves 2 and not 3;
        // without a pass the starting 99 stays.
        std::int64_t lastIndex;
    } cases[] = {
        {0, {}, 99},
        {-3, {}, 99},
        {3, {0, 1, 2}, 2},
        // More passes than the loop limit allows stop at the limit.
        {std::int64_t{1} << 40, {}, kTestLoopLimit - 1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.count);
        runs.clear();
        // For takes the count on pin 0, the index on 1, a break flag on 2, a skip flag on 3 and
        // the body on 4.
        std::unique_ptr<Block> loop = Make(BlockKind::For);
        Block_Integer& index = Integer(99);
        loop->ConnectPin(&Integer(test.count), 0);
        loop->ConnectPin(&index, 1);
        loop->ConnectPin(&Body(&index), 4);
        RunInNewFrame(*loop);
        // For 2^40 just the number of passes is compared. Its low 32 bits are zero, so a count cut
        // to 32 bits would give no pass instead of 50.
        if (test.count < (std::int64_t{1} << 40))
            EXPECT_EQ(runs, test.indexes);
        else
            EXPECT_EQ(static_cast<std::int64_t>(runs.size()), kTestLoopLimit);
        EXPECT_EQ(index.GetValue(), test.lastIndex);
        // Once per frame.
        loop->Execute();
        EXPECT_EQ(index.GetValue(), test.lastIndex);
    }

    // A body that raises the count makes the loop run on to the new count.
    runs.clear();
    std::unique_ptr<Block> loop = Make(BlockKind::For);
    Block_Integer& count = Integer(2);
    Block_Integer& index = Integer(0);
    CallbackBlock raising([&]() {
        runs.push_back(index.GetValue());
        // Raises the count from 2 to 4 during the second pass; as the count is read again, indexes
        // 2 and 3 follow.
        if (index.GetValue() == 1)
            count.SetValue(4);
    });
    loop->ConnectPin(&count, 0);
    loop->ConnectPin(&index, 1);
    loop->ConnectPin(&raising, 4);
    RunInNewFrame(*loop);
    EXPECT_EQ(runs, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(BlockFlowTest, ForBreaksAndSkipsOnTheirFlags)
{
    std::unique_ptr<Block> loop = Make(BlockKind::For);
    Block_Integer& index = Integer(99);
    Block_Integer& stop = Integer(1);
    loop->ConnectPin(&Integer(3), 0);
    loop->ConnectPin(&index, 1);
    loop->ConnectPin(&stop, 2);
    loop->ConnectPin(&Body(&index), 4);
    // A break set before the loop: the index is set, the body never runs.
    RunInNewFrame(*loop);
    EXPECT_TRUE(runs.empty());
    // The index is written before the break flag takes effect, which is why it has gone from 99 to
    // 0 although no pass ran.
    EXPECT_EQ(index.GetValue(), 0);

    // A body that sets the break ends the loop before the next pass.
    stop.SetValue(0);
    CallbackBlock breaking([&]() {
        runs.push_back(index.GetValue());
        stop.SetValue(index.GetValue() == 1 ? 1 : 0);
    });
    loop->ConnectPin(&breaking, 4);
    RunInNewFrame(*loop);
    EXPECT_EQ(runs, (std::vector<std::int64_t>{0, 1}));

    // A set skip leaves every pass out, while the index still counts.
    runs.clear();
    stop.SetValue(0);
    loop->ConnectPin(&Integer(1), 3);
    RunInNewFrame(*loop);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(index.GetValue(), 2);
}

TEST_F(BlockFlowTest, ForeachFollowsTheContainersItemCount)
{
    std::unique_ptr<Block> loop = Make(BlockKind::Foreach);
    std::unique_ptr<Block> list = Make(BlockKind::Container);
    auto& items = dynamic_cast<Block_Container&>(*list);
    Block_Integer& index = Integer(99);
    loop->ConnectPin(list.get(), 0);
    loop->ConnectPin(&index, 1);
    // Adds an item per pass until there are three. From one item, pass 0 makes two and pass 1
    // makes three, so index 2 is reached only if the count is read anew.
    CallbackBlock growing([&]() {
        runs.push_back(index.GetValue());
        if (items.GetCount() < 3)
            items.Insert(items.GetCount(), nullptr);
    });
    loop->ConnectPin(&growing, 4);
    RunInNewFrame(*loop);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(index.GetValue(), 99);

    items.Insert(items.GetCount(), nullptr);
    RunInNewFrame(*loop);
    EXPECT_EQ(runs, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(BlockFlowTest, WhileRereadsItsConditionAndStopsAtTheLoopLimit)
{
    std::unique_ptr<Block> loop = Make(BlockKind::While);
    Block_Integer& condition = Integer(0);
    std::int64_t passes = 0;
    CallbackBlock countdown([&]() {
        ++passes;
        // Lowers positive values alone: 3 reaches 0 in three passes, while -1 stays as it is and,
        // being non-zero, keeps the loop going until the limit of 50.
        if (condition.GetValue() > 0)
            condition.SetValue(condition.GetValue() - 1);
    });
    loop->ConnectPin(&condition, 0);
    loop->ConnectPin(&countdown, 1);
    RunInNewFrame(*loop);
    EXPECT_EQ(passes, 0);

    condition.SetValue(3);
    RunInNewFrame(*loop);
    EXPECT_EQ(passes, 3);

    // A condition the body never clears: the loop gives up at the limit.
    passes = 0;
    condition.SetValue(-1);
    RunInNewFrame(*loop);
    EXPECT_EQ(passes, kTestLoopLimit);
}

TEST_F(BlockFlowTest, IfAndIfElseRunTheBranchTheConditionChooses)
{
    const struct
    {
        BlockKind kind;
        std::int64_t condition;
        bool withElse;
        std::vector<std::int64_t> runs;
    } cases[] = {
        {BlockKind::If, 0, false, {}},
        {BlockKind::If, -5, false, {1}},
        {BlockKind::IfElse, 7, true, {1}},
        {BlockKind::IfElse, 0, true, {2}},
        {BlockKind::IfElse, 0, false, {}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(test.kind) << " " << test.condition);
        runs.clear();
        // The non-zero conditions -5 and 7 choose pin 1. Zero chooses pin 2 of an IfElse, and
        // nothing runs if that pin is open.
        std::unique_ptr<Block> branch = Make(test.kind);
        branch->ConnectPin(&Integer(test.condition), 0);
        CallbackBlock then([this]() { runs.push_back(1); });
        CallbackBlock otherwise([this]() { runs.push_back(2); });
        branch->ConnectPin(&then, 1);
        if (test.withElse)
            branch->ConnectPin(&otherwise, 2);
        RunInNewFrame(*branch);
        EXPECT_EQ(runs, test.runs);
    }
}

TEST_F(BlockFlowTest, SelectorRunsTheAddedPinItsSelectionNames)
{
    std::unique_ptr<Block> selector = Make(BlockKind::Selector);
    selector->AddPins(2);
    // Two pins of its own, the selection on 0 and the default on 1, plus the two added ones on 2
    // and 3.
    ASSERT_EQ(selector->GetPinCount(), 4);
    Block_Integer& selection = Integer(0);
    std::vector<std::unique_ptr<CallbackBlock>> targets;
    for (std::int64_t pin = 1; pin <= 3; ++pin)
    {
        targets.push_back(std::make_unique<CallbackBlock>([this, pin]() { runs.push_back(pin); }));
        selector->ConnectPin(targets.back().get(), static_cast<std::int32_t>(pin));
    }
    RunInNewFrame(*selector);
    EXPECT_TRUE(runs.empty());

    selector->ConnectPin(&selection, 0);
    // The low 32 bits count: 2^32 selects the first added pin.
    for (const std::int64_t choice : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
                                      std::int64_t{1} << 32})
    {
        selection.SetValue(choice);
        RunInNewFrame(*selector);
    }
    // Selection n runs pin n + 2 if that is an added pin: 0 gives 2 and 1 gives 3. Both -1 and 2
    // lie outside and fall back to pin 1, and 2^32 has low bits of 0, so it gives pin 2.
    EXPECT_EQ(runs, (std::vector<std::int64_t>{1, 2, 3, 1, 2}));

    // An added pin without a block selects nothing.
    selector->ConnectPin(nullptr, 3);
    runs.clear();
    // Selection 1 names pin 3, which is in range but open, so the default on pin 1 does not step
    // in.
    selection.SetValue(1);
    RunInNewFrame(*selector);
    EXPECT_TRUE(runs.empty());
}

TEST_F(BlockFlowTest, SwitchRunsNothingAndLogRunsItsPinOncePerFrame)
{
    std::unique_ptr<Block> selector = Make(BlockKind::Switch);
    EXPECT_TRUE(selector->IsVirtual());
    selector->AddPins(1);
    selector->ConnectPin(&Integer(0), 0);
    selector->ConnectPin(&Body(), 1);
    selector->ConnectPin(&Body(), 2);
    RunInNewFrame(*selector);
    EXPECT_EQ(selector->GetBase(), selector.get());

    std::unique_ptr<Block> log = Make(BlockKind::Log);
    RunInNewFrame(*log);
    log->ConnectPin(&Body(), 0);
    RunInNewFrame(*log);
    log->Execute();
    // The list was not cleared in between, so the single entry also shows that the switch ran
    // neither of its two bodies.
    EXPECT_EQ(runs, (std::vector<std::int64_t>{-1}));
}
