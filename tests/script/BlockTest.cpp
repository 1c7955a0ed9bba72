/*
 * Checks the base Block: its frame gate, its base block, its pins, editor commands, property sheet
 * and cloning. The helpers build bare blocks that differ by GUID and virtual flag, and the tests
 * offer them to each other as bases or pin targets. A virtual block takes over an offered base and
 * adds that base's GUID to its own, and the pin checks later read the combined GUID. Result codes
 * matter as much as the state left behind, since a refused offer may or may not still belong to
 * the caller.
 */
#include "core/SystemInfo.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Integer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
    // Run-time addresses in a sheet, which differ from run to run.
    std::string Masked(const std::string& text)
    {
        // The run of digits must start the text or follow a bar and be at least six long, so
        // "|140723412345|1|10" becomes "|@|1|10" while limits such as 1000 stay readable in the
        // expected sheets.
        return std::regex_replace(text, std::regex("(^|\\|)[0-9]{6,}"), "$1@");
    }

    // SetBase and SetBaseByGuid refuse a block that is not virtual with -1, so tests that need a
    // base start from this one. Its Variable GUID is the part that later sums build on.
    std::unique_ptr<Block> MakeVirtual()
    {
        auto block = std::make_unique<Block>();
        block->SetVirtual(true);
        block->SetTypeGuid(BlockKindGuid(BlockKind::Variable));
        return block;
    }

    // A bare Block carrying a kind's GUID is enough for SetBase, whose refusals in these tests
    // follow from the GUID and the virtual flag, not from the C++ class.
    std::unique_ptr<Block> PlainOfKind(BlockKind kind, bool isVirtual = false)
    {
        auto block = std::make_unique<Block>();
        block->SetTypeGuid(BlockKindGuid(kind));
        block->SetVirtual(isVirtual);
        return block;
    }

    // Used as the pattern that AddPins copies: pins added through it carry the name "Integer" and
    // the Integer GUID.
    BlockPin GrowthPin()
    {
        BlockPin pin;
        pin.guid = BlockKindGuid(BlockKind::Integer);
        pin.name.AssignCString("Integer");
        return pin;
    }
}

// Asking uses up the answer for the current frame, so a second call in the same frame gets false
// until UpdateFrame runs. With multi-change set, the block answers true even though this frame's
// answer was already given.
TEST(BlockTest, ChangedThisFrameAnswersOncePerFrameUnlessMultiChange)
{
    Block block;
    GetSystemInfo().UpdateFrame(0.01f);
    EXPECT_TRUE(block.ChangedThisFrame());
    EXPECT_FALSE(block.ChangedThisFrame());
    GetSystemInfo().UpdateFrame(0.01f);
    EXPECT_TRUE(block.ChangedThisFrame());

    block.SetMultiChangePerFrame(true);
    EXPECT_TRUE(block.ChangedThisFrame());
    EXPECT_TRUE(block.ChangedThisFrame());
}

// Walks through the results of SetBase: 1 for taken, -1 when the block itself is not virtual, -2
// for a refused or already present kind, -3 for a virtual offer. The caller's pointer shows who
// owns the offer afterwards.
TEST(BlockTest, SetBaseRefusesWithoutTakingTheOfferAndAddsGuids)
{
    Block plain;
    auto offer = PlainOfKind(BlockKind::Float);
    EXPECT_EQ(plain.SetBase(offer), -1);
    EXPECT_NE(offer, nullptr);

    auto block = MakeVirtual();
    const BlockGuid own = block->GetTypeGuid();
    for (BlockKind refused : {BlockKind::EntryPoint, BlockKind::Argument})
    {
        auto special = PlainOfKind(refused);
        EXPECT_EQ(block->SetBase(special), -2);
        EXPECT_NE(special, nullptr);
    }
    // Unlike the other refusals, -3 leaves the caller's pointer null, so the offer cannot be used
    // again. The block's GUID still stays as it was.
    auto virtualOffer = PlainOfKind(BlockKind::Input, true);
    EXPECT_EQ(block->SetBase(virtualOffer), -3);
    EXPECT_EQ(virtualOffer, nullptr);
    EXPECT_EQ(block->GetTypeGuid(), own);

    // This is the offer the plain block turned down earlier; it can be used here because the -1
    // result left it with the caller.
    EXPECT_EQ(block->SetBase(offer), 1);
    EXPECT_EQ(offer, nullptr);
    EXPECT_EQ(block->GetTypeGuid(), own + BlockKindGuid(BlockKind::Float));
    // The Float bits are already in the block's GUID, so a second Float is refused and stays with
    // the caller.
    auto sameKind = PlainOfKind(BlockKind::Float);
    EXPECT_EQ(block->SetBase(sameKind), -2);
    EXPECT_NE(sameKind, nullptr);

    // The first base goes; the GUID keeps its bits and gains the second's.
    auto second = PlainOfKind(BlockKind::Integer);
    // The raw pointer has to be read before the call, because SetBase empties the unique_ptr when
    // it takes the block.
    Block* secondBase = second.get();
    EXPECT_EQ(block->SetBase(second), 1);
    EXPECT_EQ(block->GetBase(), secondBase);
    EXPECT_EQ(block->GetTypeGuid(),
              own + BlockKindGuid(BlockKind::Float) + BlockKindGuid(BlockKind::Integer));

    // A Variable base may be followed by another Variable base.
    auto variable = PlainOfKind(BlockKind::Variable);
    // The block's own GUID carries the Variable bits from the start, so the refusal of a kind
    // already present does not apply to Variable.
    EXPECT_EQ(block->SetBase(variable), 1);
    auto anotherVariable = PlainOfKind(BlockKind::Variable);
    EXPECT_EQ(block->SetBase(anotherVariable), 1);
}

// Uses the same result codes as SetBase, with 0 added for a GUID from which no block can be made.
// No offer changes hands here, so the base is checked through its KindName.
TEST(BlockTest, SetBaseByGuidMakesTheBaseThroughTheFactory)
{
    Block plain;
    EXPECT_EQ(plain.SetBaseByGuid(BlockKindGuid(BlockKind::Float)), -1);

    auto block = MakeVirtual();
    EXPECT_EQ(block->SetBaseByGuid(BlockKindGuid(BlockKind::Argument)), -2);
    // A GUID no kind of this build makes leaves the block as it was.
    EXPECT_EQ(block->SetBaseByGuid(BlockGuid{1, 0}), 0);
    // A block without a base returns itself from GetBase, so callers tell the two states apart by
    // comparing with the block, not with null.
    EXPECT_EQ(block->GetBase(), block.get());

    EXPECT_EQ(block->SetBaseByGuid(BlockKindGuid(BlockKind::Integer)), 1);
    EXPECT_STREQ(block->GetBase()->KindName(), "Integer");
    EXPECT_EQ(block->SetBaseByGuid(BlockKindGuid(BlockKind::Integer)), -2);

    // Editor command 3 takes a catalogue index.
    const std::int32_t floatIndex = static_cast<std::int32_t>(BlockKind::Float);
    // The enum value of the kind doubles as its catalogue index. Float is accepted although
    // Integer is the current base, because its bits are not yet in the GUID.
    EXPECT_EQ(block->EditorCommand(3, &floatIndex), 1);
    EXPECT_STREQ(block->GetBase()->KindName(), "Float");
    const std::int32_t outside = 34;
    EXPECT_EQ(block->EditorCommand(3, &outside), 0);
}

// Out-of-range pin numbers are ignored on connecting and give null or an empty pin on reading, so
// callers may pass an unchecked number.
TEST(BlockTest, PinsAreReadAndConnectedOnlyInRange)
{
    Block block;
    block.AddPin(GrowthPin());
    auto target = MakeVirtual();
    auto base = PlainOfKind(BlockKind::Float);
    Block* baseBlock = base.get();
    ASSERT_EQ(target->SetBase(base), 1);

    block.ConnectPin(target.get(), 0);
    // The block has a single pin, number 0, so this connection is dropped; the null for pin 1
    // below shows that no pin was created for it.
    block.ConnectPin(target.get(), 1);
    // By default a pin looks through the connected block to its base. Passing true returns the
    // block that was actually connected.
    EXPECT_EQ(block.GetPinBlock(0), baseBlock);
    EXPECT_EQ(block.GetPinBlock(0, true), target.get());
    EXPECT_EQ(block.GetPinBlock(1), nullptr);
    EXPECT_EQ(block.GetPinBlock(-1), nullptr);

    const BlockPin outside = block.GetPin(5);
    EXPECT_EQ(outside.block, nullptr);
    EXPECT_TRUE(outside.guid.IsZero());
    EXPECT_TRUE(outside.name.IsEmpty());
    EXPECT_STREQ(block.GetPin(0).name.CStr(), "Integer");
    EXPECT_EQ(block.GetPinCount(), 1);

    // A pin takes a block whose base carries its bits; a zero pin takes any.
    BlockPin floatPin;
    floatPin.guid = BlockKindGuid(BlockKind::Float);
    EXPECT_TRUE(Block::IsPinCompatible(floatPin, *target));
    // The target's GUID holds the Variable and Float bits, so an Integer pin finds nothing to
    // match.
    EXPECT_FALSE(Block::IsPinCompatible(GrowthPin(), *target));
    EXPECT_TRUE(Block::IsPinCompatible(BlockPin{}, *target));
}

// Pins made by AddPin are fixed, and pins made by AddPins from the growth pattern count as
// extended. After one fixed and two added pins, removing one leaves two pins, of which one is
// extended.
TEST(BlockTest, RemovePinsTakesOnlyUnconnectedAddedPins)
{
    Block block;
    block.AddPin(BlockPin{});
    block.SetPinGrowth(std::make_unique<BlockPin>(GrowthPin()));
    block.AddPins(2);
    block.RemovePins(1);
    EXPECT_EQ(block.GetPinCount(), 2);
    EXPECT_EQ(block.GetExtendedPinCount(), 1);

    // Connected added pins stay; the fixed pin is never removed.
    Block other;
    block.AddPins(1);
    block.ConnectPin(&other, 1);
    block.ConnectPin(&other, 2);
    // Pins 1 and 2 are both connected, so a request for five removes none and the count stays at
    // three.
    block.RemovePins(5);
    EXPECT_EQ(block.GetPinCount(), 3);
    // Connecting null frees pin 1, and the next removal takes it. The pin connected to the other
    // block then moves down from index 2 to 1, so pin numbers do not stay valid across RemovePins.
    block.ConnectPin(nullptr, 1);
    block.RemovePins(5);
    EXPECT_EQ(block.GetPinCount(), 2);
    EXPECT_EQ(block.GetPin(1).block, &other);
    EXPECT_EQ(block.GetExtendedPinCount(), 1);
    EXPECT_STREQ(block.GetPin(1).name.CStr(), "Integer");
}

// Commands 1 and 2 add and remove a pin and need a growth pattern; 4 needs an argument; 0 and 13
// lie outside the table. A result of 0 means nothing was done.
TEST(BlockTest, EditorCommandsOutsideTheTableOrWithoutGrowthDoNothing)
{
    Block block;
    const std::int32_t argument = 0;
    EXPECT_EQ(block.EditorCommand(1, nullptr), 0);
    EXPECT_EQ(block.EditorCommand(2, nullptr), 0);
    EXPECT_EQ(block.EditorCommand(0, &argument), 0);
    EXPECT_EQ(block.EditorCommand(13, &argument), 0);
    EXPECT_EQ(block.EditorCommand(4, nullptr), 0);
    EXPECT_EQ(block.GetPinCount(), 0);

    block.SetPinGrowth(std::make_unique<BlockPin>(GrowthPin()));
    EXPECT_EQ(block.EditorCommand(1, nullptr), 1);
    EXPECT_EQ(block.GetPinCount(), 1);
    EXPECT_EQ(block.EditorCommand(2, nullptr), 1);
    EXPECT_EQ(block.GetPinCount(), 0);
    for (std::int32_t command = 4; command <= 12; ++command)
        EXPECT_EQ(block.EditorCommand(command, &argument), 1) << command;
}

TEST(BlockTest, PropertySheetStartsWithTheBaseSheet)
{
    auto block = MakeVirtual();
    block->SetPinGrowth(std::make_unique<BlockPin>(GrowthPin()));
    // The old text must disappear: DescribeProperties replaces the string and returns its new
    // length.
    std::string sheet = "left over";
    const std::size_t length = block->DescribeProperties(sheet, 1);
    EXPECT_EQ(length, sheet.size());
    EXPECT_EQ(Masked(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|1}][General{0|1||BUTTON|@|Add pin|1}]"
                             "[General{0|2|Serializable:|CHECKBOX|@}]");
    // Masking hides which address was written, so the block's own address is looked up separately
    // in the unmasked sheet.
    EXPECT_NE(sheet.find(std::to_string(reinterpret_cast<std::uintptr_t>(block.get()))), std::string::npos);

    block->AddPins(1);
    ASSERT_EQ(block->SetBaseByGuid(BlockKindGuid(BlockKind::Float)), 1);
    block->DescribeProperties(sheet, 1);
    // The Float base's full sheet comes first, its Name entry ending in 0 although 1 was passed.
    // The block itself then adds just its Serializable entry.
    EXPECT_EQ(Masked(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|0}][General{0|2|Serializable:|CHECKBOX|@}]"
                             "[Float{0|0|m_floatValue|NUMERIC|@|-1000|1000|0.01|2}]"
                             "[General{0|2|Serializable:|CHECKBOX|@}]");
}

TEST(BlockTest, CloneCopiesPinsFlagsAndBaseButNotTheVisualNode)
{
    auto block = MakeVirtual();
    block->SetName("Block_Variable");
    block->SetPinGrowth(std::make_unique<BlockPin>(GrowthPin()));
    block->AddPins(2);
    Block target;
    block->ConnectPin(&target, 0);
    block->SetSerializable(false);
    ASSERT_EQ(block->SetBaseByGuid(BlockKindGuid(BlockKind::Integer)), 1);
    block->SetVisualNode(reinterpret_cast<BlockVisualNode*>(block.get()));

    const std::unique_ptr<Block> clone = block->Clone();
    EXPECT_STREQ(clone->GetName().CStr(), "Block_Variable");
    EXPECT_EQ(clone->GetTypeGuid(), block->GetTypeGuid());
    EXPECT_EQ(clone->GetPinCount(), 2);
    EXPECT_EQ(clone->GetExtendedPinCount(), 2);
    // The clone's pin points at the same target block, so a connected block must outlive the
    // original and the clone alike.
    EXPECT_EQ(clone->GetPinBlock(0, true), &target);
    EXPECT_TRUE(clone->IsVirtual());
    EXPECT_FALSE(clone->IsSerializable());
    EXPECT_EQ(clone->GetVisualNode(), nullptr);
    ASSERT_NE(clone->GetPinGrowth(), nullptr);
    EXPECT_NE(clone->GetPinGrowth(), block->GetPinGrowth());
    // The growth pattern and the base are separate objects in the clone. Comparing the base with
    // the clone too rules out the answer a block without a base would give.
    EXPECT_NE(clone->GetBase(), block->GetBase());
    EXPECT_NE(clone->GetBase(), clone.get());
    EXPECT_EQ(clone->GetBase()->GetTypeGuid(), BlockKindGuid(BlockKind::Integer));

    // Reset keeps the extended count and the virtual flag.
    clone->Reset();
    EXPECT_EQ(clone->GetPinCount(), 0);
    EXPECT_EQ(clone->GetBase(), clone.get());
    EXPECT_EQ(clone->GetPinGrowth(), nullptr);
    EXPECT_TRUE(clone->GetTypeGuid().IsZero());
    EXPECT_TRUE(clone->IsSerializable());
    EXPECT_EQ(clone->GetExtendedPinCount(), 2);
    EXPECT_TRUE(clone->IsVirtual());
}

// A block with a visual node gains a Locked entry, and marking the node as a shape also puts
// width, height and colour ahead of Serializable.
TEST(BlockTest, PropertySheetShowsAShapesSizeAndColourAndANodesLock)
{
    const auto address = [](const void* field) { return std::to_string(reinterpret_cast<std::uintptr_t>(field)); };
    auto node = GetBlockFactory()->CreateVisualNode("box", BlockKindGuid(BlockKind::Caller), 0, 0, 0.5f, 30.0f, 0);
    Block& block = *node->GetBlock();
    std::string sheet;
    block.DescribeProperties(sheet, 0);
    EXPECT_EQ(Masked(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|0}][General{0|2|Serializable:|CHECKBOX|@}]"
                             "[General{0|3|Locked:|CHECKBOX|@}]");
    // Entries hold field addresses in decimal, so a sheet is meaningful only while the node lives.
    // Locked is the last field of its entry, hence the closing "}]" here, while the shape fields
    // below are followed by a bar.
    EXPECT_NE(sheet.find("|" + address(&node->m_IsLocked) + "}]"), std::string::npos);

    node->m_IsShape = true;
    block.DescribeProperties(sheet, 0);
    EXPECT_EQ(Masked(sheet), "[General{0|0|Name:|TEXTBOX|@|1|10|0}][General{0|1|Width:|NUMERIC|@|20|1000|1|1}]"
                             "[General{0|2|Height:|NUMERIC|@|20|1000|1|1}][General{0|3||COLOR|@|Color}]"
                             "[General{0|2|Serializable:|CHECKBOX|@}][General{0|3|Locked:|CHECKBOX|@}]");
    for (const void* field : {static_cast<const void*>(&node->width), static_cast<const void*>(&node->height),
                              static_cast<const void*>(&node->colour)})
        EXPECT_NE(sheet.find("|" + address(field) + "|"), std::string::npos);
}
