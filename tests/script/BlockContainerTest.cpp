/*
 * Exercises the Container block, a list of references to blocks it does not own, and the
 * ContainerOp block, whose option selects what it does to the list on pin 0. A table drives the
 * operations over small lists written as letters, and further tests cover one list on both pins,
 * result ownership, pin retyping, script globals and the deletion of referenced blocks. Operations
 * take their operands from connected pins and leave results in the list, in a connected block or
 * on a pin.
 */
#include "support/ScriptHostTest.h"

#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_ContainerOp.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace
{
    // Goes through the factory as other code would, then hands ownership over to the concrete
    // type.
    std::unique_ptr<Block_ContainerOp> MakeContainerOp(std::int32_t operation)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::ContainerOp));
        std::unique_ptr<Block_ContainerOp> op(dynamic_cast<Block_ContainerOp*>(block.release()));
        op->SetOption(operation);
        // Lets a test execute the operation repeatedly without advancing the frame.
        op->SetMultiChangePerFrame(true);
        return op;
    }

    // Named blocks A, B and C and a marker M, and containers written as
    // their items' letters, '0' for a null item.
    class BlockContainerFixture
    {
    public:
        BlockContainerFixture()
        {
            // Indexing constructs each block in place inside the map, under the first character of
            // its name.
            for (const char* name : {"A", "B", "C", "M"})
                blocks_[name[0]].SetName(name);
        }

        // A letter outside A, B, C and M makes at() throw, so a mistyped table row fails loudly
        // instead of passing a null.
        Block* Named(char letter) { return letter == '0' ? nullptr : &blocks_.at(letter); }

        void Fill(Block_Container& list, const std::string& items)
        {
            list.Reset();
            // Inserting at the current count appends, so "C0" becomes C followed by a null item.
            for (char letter : items)
                list.Insert(list.GetCount(), Named(letter));
        }

        static std::string Letters(const std::vector<Block*>& items)
        {
            std::string letters;
            for (const Block* item : items)
                letters += item ? item->GetName().CStr() : "0";
            return letters;
        }

        static std::string Letter(const Block* block) { return block ? block->GetName().CStr() : "0"; }

    private:
        // Map nodes never move, so the addresses handed out by Named stay valid for the life of
        // the fixture.
        std::map<char, Block> blocks_;
    };

    struct ContainerCase
    {
        std::int32_t operation;
        std::string items;
        // Without a value, pin 1 stays unconnected.
        std::optional<std::int64_t> index;
        // "A".."C": that block; "t:NAME": a Text; "k:ITEMS": a container;
        // "n": an Integer; "" nothing.
        std::string pin2;
        std::string expectedItems;
        // The value the index block holds after the run; without one it is not checked.
        std::optional<std::int64_t> expectedIndex;
        // The letter pins 3 and 4 end on; both start on M.
        std::string expectedPin3;
        std::string expectedPin4;
    };

    class BlockContainerScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_TRUE(Block_Container::RegisterScriptType());
        }
    };
}

TEST(BlockContainerTest, OperationsOnSmallContainers)
{
    // Operations run from 0 to 17, so -1 and 18 must change nothing. Searches start with index 9
    // to show that it is overwritten: operation 3 finds B in "ABAB" at 1 and gives -1 when there
    // is no match. Operation 8 removes only the first match, "ABAB" without B being "AAB".
    // Operation 7 inserts before the index: C at 1 in "AB" gives "ACB", 2 appends, and 3 is
    // ignored. Out of range, operation 1 leaves pin 3 on M, whereas 11 and 12 set it to null.
    const ContainerCase cases[] = {
        {-1, "AB", 0, "C", "AB", 0, "M", "M"},
        {18, "AB", 0, "C", "AB", 0, "M", "M"},
        {0, "AB", 1, "C", "AC", 1, "M", "M"},
        {0, "AB", 2, "C", "AB", 2, "M", "M"},
        {0, "AB", -1, "C", "AB", -1, "M", "M"},
        {1, "AB", 1, "", "AB", 1, "B", "M"},
        {1, "A0", 1, "", "A0", 1, "0", "M"},
        {1, "AB", 2, "", "AB", 2, "M", "M"},
        {1, "AB", -1, "", "AB", -1, "M", "M"},
        {2, "A0BB", 0, "t:B", "A0BB", 0, "M", "B"},
        {2, "AB", 0, "t:b", "AB", 0, "M", "M"},
        {2, "AB", 0, "t:", "AB", 0, "M", "M"},
        {3, "ABAB", 9, "B", "ABAB", 1, "M", "M"},
        {3, "AB", 9, "C", "AB", -1, "M", "M"},
        {4, "AB", 9, "B", "AB", 1, "M", "M"},
        {4, "AB", 9, "C", "AB", 0, "M", "M"},
        {5, "AB", {}, "C", "ABC", {}, "M", "M"},
        {5, "AB", {}, "", "AB", {}, "M", "M"},
        {6, "AB", {}, "C", "CAB", {}, "M", "M"},
        {7, "AB", 1, "C", "ACB", 1, "M", "M"},
        {7, "AB", 2, "C", "ABC", 2, "M", "M"},
        {7, "AB", 3, "C", "AB", 3, "M", "M"},
        {7, "AB", -1, "C", "AB", -1, "M", "M"},
        {8, "ABAB", {}, "B", "AAB", {}, "M", "M"},
        {8, "AB", {}, "C", "AB", {}, "M", "M"},
        {9, "ABC", 1, "", "AC", 1, "M", "M"},
        {9, "ABC", 3, "", "ABC", 3, "M", "M"},
        {9, "ABC", -1, "", "ABC", -1, "M", "M"},
        {10, "A0B", {}, "n", "A0B", {}, "M", "M"},
        {11, "ABC", -1, "", "ABC", -1, "A", "M"},
        {11, "ABC", 1, "", "ABC", 1, "C", "M"},
        {11, "ABC", 2, "", "ABC", 2, "0", "M"},
        {11, "ABC", -2, "", "ABC", -2, "0", "M"},
        {11, "", -1, "", "", -1, "0", "M"},
        {12, "ABC", 1, "", "ABC", 1, "0", "M"},
        {12, "ABC", 2, "", "ABC", 2, "B", "M"},
        {12, "ABC", 3, "", "ABC", 3, "C", "M"},
        {12, "ABC", 4, "", "ABC", 4, "0", "M"},
        {13, "ABC", {}, "", "", {}, "M", "M"},
        {14, "", 9, "k:", "", 1, "M", "M"},
        {14, "AB", 9, "k:BA", "AB", 0, "M", "M"},
        {14, "AB", 9, "k:AB", "AB", 1, "M", "M"},
        {14, "AB", 9, "k:A", "AB", 0, "M", "M"},
        {16, "AB", {}, "k:", "", {}, "M", "M"},
        {16, "AB", {}, "k:C0", "C0", {}, "M", "M"},
        {17, "AB", {}, "k:", "AB", {}, "M", "M"},
        {17, "AB", {}, "k:CA", "ABCA", {}, "M", "M"},
    };
    for (const ContainerCase& test : cases)
    {
        // Declared first and so destroyed last: the lists and pins below refer to its blocks. A
        // new set for each row keeps one case from affecting the next.
        BlockContainerFixture fixture;
        auto op = MakeContainerOp(test.operation);
        Block_Container list;
        fixture.Fill(list, test.items);
        op->ConnectPin(&list, 0);
        Block_Integer index;
        if (test.index)
        {
            index.SetValue(*test.index);
            op->ConnectPin(&index, 1);
        }
        Block_Text name;
        Block_Container other;
        Block_Integer counted;
        // Searching backwards from position 0 can only match there, which makes this a test for
        // the prefix.
        if (test.pin2.rfind("t:", 0) == 0)
        {
            name.SetValue(String(test.pin2.c_str() + 2));
            op->ConnectPin(&name, 2);
        }
        else if (test.pin2.rfind("k:", 0) == 0)
        {
            fixture.Fill(other, test.pin2.substr(2));
            op->ConnectPin(&other, 2);
        }
        else if (test.pin2 == "n")
            op->ConnectPin(&counted, 2);
        else if (!test.pin2.empty())
            op->ConnectPin(fixture.Named(test.pin2[0]), 2);
        // Starting on M separates a pin that was left alone, still "M", from one that was set to
        // null, "0".
        op->ConnectPin(fixture.Named('M'), 3);
        op->ConnectPin(fixture.Named('M'), 4);

        op->Execute();
        const std::string context = "operation " + std::to_string(test.operation) + " on " + test.items;
        EXPECT_EQ(BlockContainerFixture::Letters(list.GetItems()), test.expectedItems) << context;
        if (test.expectedIndex)
        {
            EXPECT_EQ(index.GetValue(), *test.expectedIndex) << context;
        }
        EXPECT_EQ(BlockContainerFixture::Letter(op->GetPinBlock(3, true)), test.expectedPin3) << context;
        EXPECT_EQ(BlockContainerFixture::Letter(op->GetPinBlock(4, true)), test.expectedPin4) << context;
        if (test.pin2 == "n")
        {
            // The row's list is "A0B", so the null item counts too.
            EXPECT_EQ(counted.GetValue(), 3) << context;
        }
    }
}

TEST(BlockContainerTest, OneContainerOnBothPins)
{
    BlockContainerFixture fixture;
    Block_Container list;
    // Source and target are the same list here. Appending must stop after the two items present at
    // the start, giving "ABAB"; assigning must not empty the list before reading it; and a list
    // equals itself.
    for (const auto& [operation, expected] : {std::pair{17, "ABAB"}, std::pair{16, "AB"}, std::pair{14, "AB"}})
    {
        // The list is shared by the passes and the append changes it, so it is filled again for
        // each one.
        fixture.Fill(list, "AB");
        auto op = MakeContainerOp(operation);
        Block_Integer result;
        op->ConnectPin(&list, 0);
        op->ConnectPin(&result, 1);
        op->ConnectPin(&list, 2);
        op->Execute();
        EXPECT_EQ(BlockContainerFixture::Letters(list.GetItems()), expected) << operation;
        if (operation == 14)
        {
            EXPECT_EQ(result.GetValue(), 1);
        }
    }
}

TEST(BlockContainerTest, CompareWithMakesAndOwnsItsResult)
{
    BlockContainerFixture fixture;
    Block_Container list;
    fixture.Fill(list, "AB");
    auto op = MakeContainerOp(15);
    Block_Integer index;
    index.SetValue(1);
    op->ConnectPin(&list, 0);
    op->ConnectPin(&index, 1);
    op->ConnectPin(fixture.Named('B'), 2);
    op->Execute();
    // Nothing was connected to pin 4, so the block found there was made by the operation itself.
    // It holds 1 because item 1 is B, the block on pin 2.
    auto* result = dynamic_cast<Block_Integer*>(op->GetPinBlock(4));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetValue(), 1);
    // Later runs write into the same block; an index outside the list
    // compares as no match.
    for (const std::int64_t outside : {2, -1})
    {
        index.SetValue(outside);
        op->Execute();
        // The same address shows that the earlier result is reused, not replaced.
        EXPECT_EQ(op->GetPinBlock(4), result);
        EXPECT_EQ(result->GetValue(), 0);
    }
    // A clone does not point at a result it does not own; it makes its own.
    const std::unique_ptr<Block> clone = op->Clone();
    // Sharing the pointer would leave the clone referring to a block that is freed with the
    // original.
    EXPECT_EQ(clone->GetPinBlock(4), nullptr);
    index.SetValue(0);
    clone->SetMultiChangePerFrame(true);
    // The list and the index come over with the clone's pins; only the operand is changed, to
    // match item 0.
    clone->ConnectPin(fixture.Named('A'), 2);
    clone->Execute();
    ASSERT_NE(clone->GetPinBlock(4), nullptr);
    EXPECT_NE(clone->GetPinBlock(4), result);
    // The leak checker shows that both results are freed with their blocks.
}

TEST(BlockContainerTest, SetupOptionsAndPinRetyping)
{
    std::unique_ptr<Block> op = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::ContainerOp));
    EXPECT_EQ(op->GetOption(), -1);
    EXPECT_EQ(op->GetTypeGuid().high, 0x1000u);
    EXPECT_STREQ(op->GetName().CStr(), "Block_ContainerOp");
    // Options 0 to 17, which makes 17 the last valid name index; -1 above means that none is
    // chosen yet.
    EXPECT_EQ(op->OptionCount(), 18);
    EXPECT_STREQ(op->OptionName(17), "Add");
    ASSERT_EQ(op->GetPinCount(), 5);
    EXPECT_EQ(op->GetPin(0).guid, BlockKindGuid(BlockKind::Container));
    EXPECT_EQ(op->GetPin(2).direction, 1);
    EXPECT_EQ(op->GetPin(4).direction, 1);

    Block first;
    Block second;
    // Both pins are occupied before the option changes, to show that retyping a pin keeps its
    // connection.
    op->ConnectPin(&first, 2);
    op->ConnectPin(&second, 3);
    struct Retyped
    {
        std::int32_t option;
        const char* pin2Name;
        BlockGuid pin2Guid;
        std::int32_t pin2Direction;
        const char* pin3Name;
        BlockGuid pin3Guid;
        std::int32_t pin3Direction;
    };
    const BlockGuid any{};
    const BlockGuid text = BlockKindGuid(BlockKind::Text);
    const BlockGuid integer = BlockKindGuid(BlockKind::Integer);
    const BlockGuid container = BlockKindGuid(BlockKind::Container);
    // The rows run one after another on the same block, so each must also undo the previous row's
    // types: option 0 turns the Text pin left by option 2 back into an untyped one. The unknown
    // option 99 is stored as given but leaves both pins untyped.
    const Retyped cases[] = {
        {2, "Text", text, 0, "Block", any, 1},
        {0, "Block", any, 0, "Block", any, 0},
        {10, "Integer", integer, 1, "Block", any, 0},
        {14, "Container", container, 0, "Integer", integer, 1},
        {15, "Block", any, 0, "Integer", integer, 1},
        {99, "Block", any, 0, "Block", any, 0},
    };
    for (const Retyped& test : cases)
    {
        op->SetOption(test.option);
        EXPECT_EQ(op->GetOption(), test.option);
        const BlockPin pin2 = op->GetPin(2);
        const BlockPin pin3 = op->GetPin(3);
        EXPECT_STREQ(pin2.name.CStr(), test.pin2Name) << test.option;
        EXPECT_EQ(pin2.guid, test.pin2Guid) << test.option;
        EXPECT_EQ(pin2.direction, test.pin2Direction) << test.option;
        EXPECT_STREQ(pin3.name.CStr(), test.pin3Name) << test.option;
        EXPECT_EQ(pin3.guid, test.pin3Guid) << test.option;
        EXPECT_EQ(pin3.direction, test.pin3Direction) << test.option;
        EXPECT_EQ(pin2.block, &first);
        EXPECT_EQ(pin3.block, &second);
    }

    // A Container keeps references it does not own, also in its copies.
    Block_Container list;
    list.Reset();
    list.Assign({&first, nullptr});
    const std::unique_ptr<Block> copy = list.Clone();
    auto& copied = dynamic_cast<Block_Container&>(*copy);
    EXPECT_EQ(copied.GetAt(0), &first);
    // A position outside the list reads as null, just like a null item, so callers need GetCount
    // to tell them apart.
    EXPECT_EQ(copied.GetAt(2), nullptr);
    EXPECT_EQ(copied.GetAt(-1), nullptr);
    copied.SetAt(1, &second);
    // Position 2 is one past the end; the write is ignored and the list does not grow.
    copied.SetAt(2, &second);
    EXPECT_EQ(copied.GetCount(), 2);
    EXPECT_EQ(copied.GetAt(1), &second);
    // The copy has its own item list, so setting its item 1 leaves the original's null in place.
    EXPECT_EQ(list.GetAt(1), nullptr);
}

TEST_F(BlockContainerScriptTest, ASizedContainerHoldsNullsAndANegativeSizeStopsTheScript)
{
    ASSERT_GE(BuildModule("sized", "Container g_three(3); Container g_empty;"), 0);
    AngelScript::asIScriptModule* module = Engine()->GetModule("sized");
    // The engine returns an untyped address, so this cast relies on script containers being stored
    // as this wrapper type. The indices follow the order of declaration in the script.
    auto* three = static_cast<BlockScriptValue<Block_Container>*>(module->GetAddressOfGlobalVar(0));
    auto* empty = static_cast<BlockScriptValue<Block_Container>*>(module->GetAddressOfGlobalVar(1));
    ASSERT_NE(three, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Get().GetCount(), 0);

    // Count gives 3, and item 0 is null.
    Block_Container& list = three->Get();
    EXPECT_STREQ(list.GetName().CStr(), "Block_Container");
    EXPECT_EQ(list.GetTypeGuid(), BlockKindGuid(BlockKind::Container));
    auto op = MakeContainerOp(10);
    Block_Integer count;
    op->ConnectPin(&list, 0);
    op->ConnectPin(&count, 2);
    op->Execute();
    EXPECT_EQ(count.GetValue(), 3);
    Block marker;
    // The same operation block switches from counting to fetching, and the block that received the
    // count now serves as the index, reset to 0 first.
    op->SetOption(1);
    op->ConnectPin(&count, 1);
    op->ConnectPin(&marker, 3);
    count.SetValue(0);
    op->Execute();
    // The marker was on this pin, so null shows that item 0 was really fetched.
    EXPECT_EQ(op->GetPinBlock(3, true), nullptr);

    std::string exception;
    EXPECT_EQ(RunTest("int test() { Container c(-1); return 1; }", &exception), AngelScript::asEXECUTION_EXCEPTION);
    EXPECT_EQ(exception, "Container size is negative");
}

TEST(BlockContainerTest, ADeletedBlockLeavesEveryContainerAndPinThatReferredToIt)
{
    Block kept;
    kept.SetName("kept");
    auto doomed = std::make_unique<Block>();
    Block_Container list;
    list.Reset();
    // The doomed block appears twice, next to a genuine null, so that removal and clearing can be
    // told apart.
    list.Assign({&kept, doomed.get(), nullptr, doomed.get()});
    const std::unique_ptr<Block> copy = list.Clone();
    auto& copied = dynamic_cast<Block_Container&>(*copy);

    // An operation block shows the item on its pin 3.
    std::unique_ptr<Block_ContainerOp> show = MakeContainerOp(1);
    Block_Integer index;
    index.SetValue(std::int64_t{1});
    show->ConnectPin(&list, 0);
    show->ConnectPin(&index, 1);
    show->Execute();
    ASSERT_EQ(show->GetPinBlock(3, true), doomed.get());

    // Entries for the deleted block are removed, not set to null: kept, doomed, null, doomed
    // shrinks to kept, null. The clone must be informed as well, since it holds its own
    // references.
    doomed.reset();
    for (const Block_Container* container : {&list, &copied})
    {
        ASSERT_EQ(container->GetCount(), 2);
        EXPECT_EQ(container->GetAt(0), &kept);
        EXPECT_EQ(container->GetAt(1), nullptr);
    }
    // A pin has a fixed place, so it is cleared where a list entry would be removed.
    EXPECT_EQ(show->GetPinBlock(3, true), nullptr);

    // A container that goes first is not told about blocks deleted later.
    auto shortLived = std::make_unique<Block_Container>();
    // The kept block is declared first and destroyed last, long after this container, so the
    // container must have withdrawn from it by then.
    shortLived->Assign({&kept});
    shortLived.reset();
    auto later = std::make_unique<Block>();
    list.Insert(0, later.get());
    later.reset();
    // The insertion made three items, and deleting the inserted block brings the list back to two.
    EXPECT_EQ(list.GetCount(), 2);
}
