/*
 * Checks the catalogue of block kinds and the factory built around it. The first table below holds
 * the expected texts for each kind in index order, and the second lists kinds to create along with
 * their default block names. The catalogue tests cover names, GUIDs and the way back from a GUID
 * to a kind, including GUIDs summed from several kinds. The factory test then shows the stricter
 * rule on creation: a block is made from the GUID of a single kind or from the empty GUID, while a
 * sum that the catalogue can still interpret is refused.
 */
#include "script/blocks/Block.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockKind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace
{
    // One expected catalogue row. The position in the table must equal the number of the kind,
    // because the test uses the index for both.
    struct KindCase
    {
        BlockKind kind;
        // The kind name, a type word and the palette path, separated by spaces; the path may
        // itself contain a space, as in "/Basic types". The type word can differ from the script
        // type: Argument has "Any" here but "Argument" below.
        const char* palette;
        // Several kinds can share one script type. Expression, Float and FloatOp all give "Float".
        const char* scriptType;
    };

    // Every kind of the catalogue, by index.
    const KindCase kKinds[] = {
        {BlockKind::Action, "Action Action /Input", "Action"},
        {BlockKind::ActionCommand, "ActionCommand Action /ActionCommand", "Action"},
        {BlockKind::Argument, "Argument Any /Special", "Argument"},
        {BlockKind::Caller, "Caller Block /Operations/Flow", "Caller"},
        {BlockKind::Container, "Container Container /Basic types", "Container"},
        {BlockKind::ContainerOp, "ContainerOp Container /Operations/Basic", "Container"},
        {BlockKind::EngineCommand, "EngineCommand EngineCommand /Engine", "EngineCommand"},
        {BlockKind::EngineInfo, "EngineInfo EngineInfo /Engine", "EngineInfo"},
        {BlockKind::EntryPoint, "EntryPoint Any /Special", "EntryPoint"},
        {BlockKind::Expression, "Expression Float /Math", "Float"},
        {BlockKind::Float, "Float Float /Basic types", "Float"},
        {BlockKind::FloatOp, "FloatOp Float /Operations/Basic", "Float"},
        {BlockKind::For, "For For /Operations/Flow", "For"},
        {BlockKind::Foreach, "Foreach Foreach /Operations/Flow", "Foreach"},
        {BlockKind::Function, "Function Any /Special", "Function"},
        {BlockKind::If, "If If /Operations/Flow", "If"},
        {BlockKind::IfElse, "IfElse IfElse /Operations/Flow", "IfElse"},
        {BlockKind::Input, "Input Input /Input", "Input"},
        {BlockKind::InputInfo, "InputInfo InputInfo /Input", "InputInfo"},
        {BlockKind::Integer, "Integer Integer /Basic types", "Integer"},
        {BlockKind::IntegerOp, "IntegerOp Integer /Operations/Basic", "Integer"},
        {BlockKind::Log, "Log Log /Debug", "Log"},
        {BlockKind::Matrix, "Matrix Matrix /Basic types", "Matrix"},
        {BlockKind::MatrixOp, "MatrixOp Matrix /Operations/Basic", "Matrix"},
        {BlockKind::Object, "Object Object /Gameplay", "Object"},
        {BlockKind::Selector, "Selector Selector /Operations/Flow", "Selector"},
        {BlockKind::Switch, "Switch Switch /Operations/Flow", "Switch"},
        {BlockKind::Text, "Text Text /Basic types", "Text"},
        {BlockKind::TextOp, "TextOp Text /Operations/Basic", "Text"},
        {BlockKind::Trigger, "Trigger Trigger /Operations/Flow", "Trigger"},
        {BlockKind::Variable, "Variable Variable /Special", "Variable"},
        {BlockKind::Vector, "Vector Vector /Basic types", "Vector"},
        {BlockKind::VectorOp, "VectorOp Vector /Operations/Basic", "Vector"},
        {BlockKind::While, "While While /Operations/Flow", "While"},
    };

    // The kinds this build makes, with the block name of their setup.
    const std::pair<BlockKind, const char*> kMadeKinds[] = {
        {BlockKind::Caller, "Block_Caller"},
        {BlockKind::Float, "Block_Float"},
        {BlockKind::Integer, "Block_Integer"},
        {BlockKind::Vector, "Block_Vector"},
        {BlockKind::Text, "Block_Text"},
        {BlockKind::Container, "Block_Container"},
        {BlockKind::ContainerOp, "Block_ContainerOp"},
        {BlockKind::Variable, "Block_Variable"},
        {BlockKind::Argument, "Block_Argument"},
        {BlockKind::EntryPoint, "Block_EntryPoint"},
        {BlockKind::Function, "Block_Function"},
        {BlockKind::Log, "Block_Log"},
        {BlockKind::If, "Block_If"},
        {BlockKind::IfElse, "Block_IfElse"},
        {BlockKind::While, "Block_While"},
        {BlockKind::For, "Block_For"},
        {BlockKind::Foreach, "Block_Foreach"},
        {BlockKind::Selector, "Block_Selector"},
        {BlockKind::Switch, "Block_Switch"},
        {BlockKind::EngineCommand, "Block_EngineCommand"},
        {BlockKind::EngineInfo, "Block_EngineInfo"},
        {BlockKind::Action, "Block_Action"},
        {BlockKind::ActionCommand, "Block_ActionCommand"},
        {BlockKind::Input, "Block_Input"},
        {BlockKind::InputInfo, "Block_InputInfo"},
    };
}

// Goes through the catalogue by index and compares it with the table, then checks properties of
// the GUIDs that the summing of kinds depends on.
TEST(BlockCatalogTest, ListsEveryKindWithItsPaletteEntryAndScriptType)
{
    BlockCatalog* catalog = GetBlockCatalog();
    // Has to be fatal, since the loop below uses the catalogue's count to index the table.
    ASSERT_EQ(catalog->KindCount(), static_cast<std::int32_t>(std::size(kKinds)));
    std::set<std::uint64_t> highs;
    for (std::int32_t index = 0; index < catalog->KindCount(); ++index)
    {
        const KindCase& row = kKinds[index];
        // A kind inserted out of order would shift the rows after it, so the loop stops at the
        // first mismatch.
        ASSERT_EQ(static_cast<std::int32_t>(row.kind), index);
        EXPECT_EQ(BlockCatalog::PaletteEntry(index), row.palette);
        EXPECT_STREQ(BlockCatalog::ScriptTypeName(index), row.scriptType);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(row.palette).rfind(catalog->KindName(index), 0), 0u) << index;

        // One bit in the high half, and no two kinds share it.
        const BlockGuid guid = catalog->KindGuid(index);
        EXPECT_EQ(guid.low, 0u);
        EXPECT_EQ(__builtin_popcountll(guid.high), 1) << index;
        // The insert reports false when the bit is already in the set, so a bit used twice fails
        // at the second kind.
        EXPECT_TRUE(highs.insert(guid.high).second) << index;
        // The way back from the GUID must lead to the same kind.
        EXPECT_EQ(BlockKindOfGuid(guid), row.kind);
    }
    // Pins one particular bit: some kind has to use bit 28.
    EXPECT_EQ(highs.count(std::uint64_t{1} << 28), 1u);
    // The table has 34 rows, indices 0 to 33, so 34 is the first index past the end. Indices on
    // either side give an empty text rather than a failure.
    EXPECT_EQ(BlockCatalog::PaletteEntry(34), "");
    EXPECT_STREQ(catalog->KindName(-1), "");
}

// Single-bit GUIDs keep their bits apart when different kinds are added, so a sum still shows each
// of its parts. The lookup then has to choose one of them by rank rather than by bit position.
TEST(BlockCatalogTest, KindOfASummedGuidPrefersVirtualThenDerivedThenValueKinds)
{
    const BlockGuid variableOfFloat = BlockKindGuid(BlockKind::Variable) + BlockKindGuid(BlockKind::Float);
    EXPECT_EQ(BlockKindOfGuid(variableOfFloat), BlockKind::Variable);
    const BlockGuid expression = BlockKindGuid(BlockKind::Expression) + BlockKindGuid(BlockKind::Float);
    EXPECT_EQ(BlockKindOfGuid(expression), BlockKind::Expression);
    // Three kinds in one sum: Argument is ranked above Expression, which in turn is ranked above
    // Float.
    EXPECT_EQ(BlockKindOfGuid(expression + BlockKindGuid(BlockKind::Argument)), BlockKind::Argument);
    EXPECT_EQ(BlockKindOfGuid(BlockGuid{}), std::nullopt);
    // A bit that belongs to no kind gives no result, just like the empty GUID.
    EXPECT_EQ(BlockKindOfGuid(BlockGuid{0, std::uint64_t{1} << 40}), std::nullopt);
}

// Creation compares the whole GUID, unlike the lookup by rank in the catalogue test.
TEST(BlockFactoryTest, MakesExactlyTheKindOfAnExactGuid)
{
    BlockFactory* factory = GetBlockFactory();
    // The empty GUID is valid here and yields the plain block, although the catalogue finds no
    // kind for it.
    const std::unique_ptr<Block> plain = factory->CreateBlock(BlockGuid{});
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->KindName(), "Any");
    EXPECT_STREQ(factory->KindNameOfGuid(BlockGuid{}), "Any");

    for (const auto& [kind, name] : kMadeKinds)
    {
        const std::unique_ptr<Block> block = factory->CreateBlock(BlockKindGuid(kind));
        ASSERT_NE(block, nullptr) << name;
        EXPECT_STREQ(block->GetName().CStr(), name);
        // Holds for the kinds in this list, which report just their own bit. A block such as
        // Expression reports a sum with its value kind and would not fit here.
        EXPECT_EQ(block->GetTypeGuid(), BlockKindGuid(kind));
        EXPECT_STREQ(block->KindName(), GetBlockCatalog()->KindName(static_cast<std::int32_t>(kind)));
    }
    // Names must be available for the whole catalogue, including kinds that the list above leaves
    // out.
    for (std::int32_t index = 0; index < GetBlockCatalog()->KindCount(); ++index)
        EXPECT_STREQ(factory->KindNameOfGuid(GetBlockCatalog()->KindGuid(index)), GetBlockCatalog()->KindName(index));

    // A summed GUID names no kind the factory makes.
    const BlockGuid variableOfFloat = BlockKindGuid(BlockKind::Variable) + BlockKindGuid(BlockKind::Float);
    // The catalogue resolves this same sum to Variable, yet the factory returns null for both the
    // block and the name. Callers have to pass the GUID of the single kind.
    EXPECT_EQ(factory->CreateBlock(variableOfFloat), nullptr);
    EXPECT_EQ(factory->KindNameOfGuid(variableOfFloat), nullptr);
    EXPECT_EQ(factory->CreateBlock(BlockGuid{1, 0}), nullptr);
}
