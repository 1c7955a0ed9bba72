/*
 * Checks the blocks that stand for variables, arguments, entry points and functions in a block
 * graph, and the script types and saved fields of these and related kinds. Blocks come from the
 * factory by kind GUID, and a test then drives them as the editor would: by option index, by
 * numbered command, or by pins and a base block. Tests of globals first write a small graph to the
 * globals path and have the script manager load it, since a variable looks up its global there by
 * index. Tests of execution advance the frame before running a block again, because a block runs
 * its targets at most once per frame.
 */
#include "support/BlockWrittenFields.h"
#include "support/ScriptHostTest.h"

#include "core/SystemInfo.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_ContainerOp.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Function.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_TextOp.h"
#include "script/blocks/Block_Variable.h"
#include "script/blocks/Block_Vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The factory hands back a plain Block, so the dynamic_cast checks that the kind really
    // produced a T. A kind that yields another class gives null, which is why a test of the first
    // block compares the result with nullptr.
    template <typename T>
    std::unique_ptr<T> MakeSpecial(BlockKind kind)
    {
        std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(kind));
        return std::unique_ptr<T>(dynamic_cast<T*>(block.release()));
    }

    // Counts its runs.
    class CountingBlock : public Block_Float
    {
    public:
        // Replaces the float's own execution and has no frame check, so a count of 1 after two
        // calls shows that the calling block held back the second one.
        void Execute() override { ++runs; }
        std::unique_ptr<Block> Clone() const override { return std::make_unique<CountingBlock>(*this); }

        // A clone starts with the count of its source, since Clone uses the copy constructor.
        int runs = 0;
    };

    // Gives its tests the script manager, engine and module helpers of ScriptHostTest. Tests that
    // need only the factory and the frame clock use plain TEST instead.
    class BlockSpecialScriptTest : public ScriptHostTest
    {
    };

    // Adds a variable that owns a value of the given kind. The base must exist before it can be
    // named or given a value, so the kind is set first; callers then reach the value through the
    // node's block and its base.
    void AddGlobalVariable(BlockGraph& globals, const char* name, BlockKind kind)
    {
        auto node = GetBlockFactory()->CreateVisualNode(name, BlockKindGuid(BlockKind::Variable), 200, 200, 0.5f,
                                                        60, 0xFFFF9100);
        static_cast<Block_Variable*>(node->GetBlock())->SetReference(false);
        node->GetBlock()->SetBaseByGuid(BlockKindGuid(kind));
        // The name goes on the base as well as on the node, because the loaded graph is later
        // expected to report it as the block name.
        node->GetBlock()->GetBase()->SetName(name);
        globals.AddNode(node);
    }

    // The globals file holds a plain Float, then the variables "speed"
    // (Float 2.5), "count" (Integer 7) and "gravity" (Float 9.8).
    void LoadTestGlobals()
    {
        {
            // The inner scope ends the hand-built graph before LoadGlobals runs, so what the tests
            // see afterwards has come through the file.
            BlockGraph globals("Globals");
            // Takes node 0, which moves the variables one place on: variable 0 is node 1, variable
            // 1 is node 2 and variable 2 is node 3. Without it, a mix-up of node index and
            // variable index would go unnoticed.
            auto plain = GetBlockFactory()->CreateVisualNode("plain", BlockKindGuid(BlockKind::Float), 0, 0, 0.5f,
                                                             60, 0);
            globals.AddNode(plain);
            AddGlobalVariable(globals, "speed", BlockKind::Float);
            AddGlobalVariable(globals, "count", BlockKind::Integer);
            AddGlobalVariable(globals, "gravity", BlockKind::Float);
            // The casts match the kinds passed to AddGlobalVariable just above; changing a kind
            // there means changing the cast here.
            static_cast<Block_Float*>(globals.NodeAt(1)->GetBlock()->GetBase())->SetValue(2.5f);
            static_cast<Block_Integer*>(globals.NodeAt(2)->GetBlock()->GetBase())->SetValue(7);
            static_cast<Block_Float*>(globals.NodeAt(3)->GetBlock()->GetBase())->SetValue(9.8f);
            globals.Save(ScriptManager::kGlobalsPath);
        }
        GetScriptManager()->LoadGlobals();
    }
}

TEST(BlockSpecialTest, AVariableIsAReferenceUntilItHoldsAValueTypeOfItsOwn)
{
    auto variable = MakeSpecial<Block_Variable>(BlockKind::Variable);
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->IsVirtual());
    EXPECT_TRUE(variable->IsReference());
    EXPECT_EQ(variable->GetOption(), -1);
    std::string sheet;
    variable->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[Variable{0|0|Variable:|VIRTUAL|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set variable|6}]"), std::string::npos);
    // A reference offers a global to pick but no type of its own; the type list appears only once
    // SetReference(false) has been called.
    EXPECT_EQ(sheet.find("Type:"), std::string::npos);

    variable->SetReference(false);
    variable->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set type|5|Float|Integer|Vector|Matrix|Text}]"), std::string::npos);

    // Types 0..4 make a value base; the Matrix kind is not made by this
    // build yet. Another index is only stored.
    EXPECT_EQ(variable->ChooseValueType(1), 1);
    EXPECT_STREQ(variable->GetBase()->KindName(), "Integer");
    // The type GUID is the sum of the variable's own kind GUID and that of its base, so it changes
    // with the chosen value type.
    EXPECT_EQ(variable->GetTypeGuid(), BlockKindGuid(BlockKind::Variable) + BlockKindGuid(BlockKind::Integer));
    EXPECT_EQ(variable->ChooseValueType(7), 0);
    // Option and base can disagree: the option is now 7 while the base is still the Integer made
    // by index 1.
    EXPECT_EQ(variable->GetOption(), 7);
    EXPECT_STREQ(variable->GetBase()->KindName(), "Integer");
    // Indexes follow the order of the type list: Float 0, Integer 1, Vector 2, Matrix 3, Text 4.
    const std::int32_t text = 4;
    EXPECT_EQ(variable->EditorCommand(5, &text), 1);
    EXPECT_STREQ(variable->GetBase()->KindName(), "Text");
    const std::int32_t vector = 2;
    // Command 9 picks a value type from the same list as command 5, so index 2 turns the Text base
    // into a Vector.
    EXPECT_EQ(variable->EditorCommand(9, &vector), 1);
    EXPECT_STREQ(variable->GetBase()->KindName(), "Vector");
    EXPECT_STREQ(variable->OptionName(3), "Matrix");
    // The list ends at index 4, and an index past it gives an empty string rather than null.
    EXPECT_STREQ(variable->OptionName(5), "");
}

TEST(BlockSpecialTest, AVariableRefersToACopyOfAGlobalAndClonesKeepTheBase)
{
    auto global = MakeSpecial<Block_Variable>(BlockKind::Variable);
    ASSERT_EQ(global->ChooseValueType(0), 1);
    dynamic_cast<Block_Float&>(*global->GetBase()).SetValue(2.5f);

    auto variable = MakeSpecial<Block_Variable>(BlockKind::Variable);
    // Null is refused with 0, and the variable can still be pointed at a real global afterwards.
    EXPECT_EQ(variable->ReferTo(nullptr), 0);
    EXPECT_EQ(variable->ReferTo(global.get()), 1);
    auto* copy = dynamic_cast<Block_Float*>(variable->GetBase());
    ASSERT_NE(copy, nullptr);
    // The base is a separate object with an equal value, so a later change to the global's base
    // does not show through this pointer.
    EXPECT_NE(copy, global->GetBase());
    EXPECT_FLOAT_EQ(copy->GetValue(), 2.5f);

    // Both settings differ from what a new variable holds or are set explicitly here, so the clone
    // must have copied them for the checks below to pass.
    variable->SetGlobalMissing(true);
    variable->SetOption(0);
    const std::unique_ptr<Block> clone = variable->Clone();
    auto& cloned = dynamic_cast<Block_Variable&>(*clone);
    EXPECT_TRUE(cloned.IsGlobalMissing());
    EXPECT_TRUE(cloned.IsReference());
    EXPECT_EQ(cloned.GetOption(), 0);
    // The base is copied with its kind and value.
    auto* clonedBase = dynamic_cast<Block_Float*>(cloned.GetBase());
    ASSERT_NE(clonedBase, nullptr);
    // Each variable has its own base; sharing one between source and clone would tie their values
    // and lifetimes together.
    EXPECT_NE(clonedBase, copy);
    EXPECT_FLOAT_EQ(clonedBase->GetValue(), 2.5f);
}

TEST_F(BlockSpecialScriptTest, AVariableListsAndCopiesTheVariablesOfTheGlobalsGraph)
{
    LoadTestGlobals();
    const BlockGraph* globals = GlobalsBlockGraph();
    ASSERT_NE(globals, nullptr);
    ASSERT_EQ(globals->NodeCount(), 4);
    // A variable's base keeps its name through the file.
    EXPECT_STREQ(globals->NodeAt(1)->GetBlockName(), "speed");

    BlockGraph graph;
    auto made = GetBlockFactory()->CreateVisualNode("reference", BlockKindGuid(BlockKind::Variable), 0, 0, 0.5f,
                                                    30, 0);
    // The plain pointer is taken before AddNode receives the owning one, so the later checks do
    // not depend on what is left in made.
    BlockVisualNode* node = made.get();
    graph.AddNode(made);
    auto& variable = static_cast<Block_Variable&>(*node->GetBlock());
    std::string sheet;
    variable.DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set variable|6|speed|count|gravity}]"), std::string::npos) << sheet;

    // The editor's index counts the listed variables, not the plain Float.
    const std::int32_t count = 1;
    // Index 1 is "count", which sits at node 2 because the plain Float holds node 0 and "speed"
    // node 1. Its Integer value 7 is copied into a new base.
    EXPECT_EQ(variable.EditorCommand(6, &count), 1);
    auto* copied = dynamic_cast<Block_Integer*>(variable.GetBase());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, globals->NodeAt(2)->GetBlock()->GetBase());
    EXPECT_EQ(copied->GetValue(), 7);
    // The ghost parent records which global node was copied, while the node keeps its own variable
    // block instead of taking over the global's.
    EXPECT_EQ(node->GetGhostParent(), globals->NodeAt(2));
    EXPECT_EQ(node->GetBlock(), &variable);

    // The file names the global, so the loaded node shows it.
    graph.Save("Scripts/reference.vs");
    {
        BlockGraph loaded;
        loaded.Load("Scripts/reference.vs");
        ASSERT_EQ(loaded.NodeCount(), 1);
        // Loading finds the global again in the manager's graph, so the ghost parent is the very
        // same node and not a copy of it.
        EXPECT_EQ(loaded.NodeAt(0)->GetGhostParent(), globals->NodeAt(2));
    }

    // Going from an Integer base to the Float of "speed" is accepted, since the kinds differ.
    variable.SetVariable(0);
    EXPECT_FLOAT_EQ(dynamic_cast<Block_Float&>(*variable.GetBase()).GetValue(), 2.5f);
    EXPECT_EQ(node->GetGhostParent(), globals->NodeAt(1));
    // A second Float base is refused: the value and the record stay those of
    // "speed"; so does everything for an index without a variable.
    for (std::int32_t index : {2, -1, 3, 4})
    {
        variable.SetVariable(index);
        EXPECT_FLOAT_EQ(dynamic_cast<Block_Float&>(*variable.GetBase()).GetValue(), 2.5f) << index;
        EXPECT_EQ(node->GetGhostParent(), globals->NodeAt(1)) << index;
    }

    // A node that copies a global may be removed; it takes its own block.
    graph.RemoveNodeAt(0);
    EXPECT_EQ(graph.NodeCount(), 0);
    EXPECT_EQ(globals->NodeCount(), 4);

    // Without a visual node only the value is copied.
    auto loose = MakeSpecial<Block_Variable>(BlockKind::Variable);
    // This variable has no Float base yet, so "gravity" at index 2 is accepted here although the
    // same index was refused above.
    loose->SetVariable(2);
    EXPECT_FLOAT_EQ(dynamic_cast<Block_Float&>(*loose->GetBase()).GetValue(), 9.8f);
}

TEST_F(BlockSpecialScriptTest, WithoutAGlobalsUnitAVariableListsAndCopiesNothing)
{
    // The rest of the test depends on the fixture starting without a globals unit.
    ASSERT_EQ(GetScriptManager()->GetGlobalsUnit(), nullptr);
    BlockGraph graph;
    auto made = GetBlockFactory()->CreateVisualNode("reference", BlockKindGuid(BlockKind::Variable), 0, 0, 0.5f,
                                                    30, 0);
    BlockVisualNode* node = made.get();
    graph.AddNode(made);
    Block* variable = node->GetBlock();
    std::string sheet;
    variable->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("|Set variable|6}]"), std::string::npos);
    const std::int32_t first = 0;
    // The command counts as handled even though there is nothing to copy; its result does not tell
    // whether a variable was found.
    EXPECT_EQ(variable->EditorCommand(6, &first), 1);
    // A block without a base returns itself from GetBase, so code that looks for a value must not
    // take a non-null result as proof of a separate base.
    EXPECT_EQ(variable->GetBase(), variable);
    EXPECT_EQ(node->GetGhostParent(), nullptr);
}

TEST(BlockSpecialTest, VariableAndArgumentRunOnlyTheirBase)
{
    auto variable = MakeSpecial<Block_Variable>(BlockKind::Variable);
    auto argument = MakeSpecial<Block_Argument>(BlockKind::Argument);
    for (Block* block : {static_cast<Block*>(variable.get()), static_cast<Block*>(argument.get())})
    {
        CountingBlock onPin;
        // A connected pin is there to show that it is ignored, both before and after a base is
        // set.
        block->AddPin(BlockPin{&onPin, {}, String("Block"), 0});
        GetSystemInfo().UpdateFrame(0.01f);
        block->Execute();
        EXPECT_EQ(onPin.runs, 0) << block->KindName();

        std::unique_ptr<Block> base = std::make_unique<CountingBlock>();
        // The pointer is kept before SetBase takes the owner, so the run count can still be read
        // through it.
        auto* counting = static_cast<CountingBlock*>(base.get());
        ASSERT_EQ(block->SetBase(base), 1);
        // The block has already run in the previous frame step; without a new frame the next
        // Execute would be skipped and the count would stay 0.
        GetSystemInfo().UpdateFrame(0.01f);
        block->Execute();
        block->Execute();
        EXPECT_EQ(counting->runs, 1) << block->KindName();
        EXPECT_EQ(onPin.runs, 0) << block->KindName();
    }
}

TEST(BlockSpecialTest, ArgumentAndEntryPointChooseAmongTheKinds)
{
    auto argument = MakeSpecial<Block_Argument>(BlockKind::Argument);
    EXPECT_EQ(argument->GetOption(), -1);
    EXPECT_EQ(argument->GetArgIndex(), -1);
    // Valid options run from 0 to 33, with "While" as the last, while -1 means that none has been
    // chosen.
    EXPECT_EQ(argument->OptionCount(), 34);
    EXPECT_STREQ(argument->OptionName(33), "While");
    // Values other than the starting -1 are set, so that the clone checks would fail if either
    // field were left out of the copy.
    argument->SetArgIndex(2);
    argument->SetOption(19);
    std::string sheet;
    argument->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[General{0|1|Type:|VIRTUAL|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set type|3|Action|ActionCommand|"), std::string::npos);
    EXPECT_NE(sheet.find("|VectorOp|While}][General{0|2|Argument index:|NUMERIC|"), std::string::npos);
    EXPECT_NE(sheet.find("|-1|100|1|0}]"), std::string::npos);
    const std::unique_ptr<Block> clone = argument->Clone();
    EXPECT_EQ(dynamic_cast<Block_Argument&>(*clone).GetArgIndex(), 2);
    EXPECT_EQ(clone->GetOption(), 19);

    auto entry = MakeSpecial<Block_EntryPoint>(BlockKind::EntryPoint);
    // A new entry point already has five pins, at indexes 0 to 4, so the pin added by the editor
    // lands at index 5.
    ASSERT_EQ(entry->GetPinCount(), 5);
    for (std::int32_t pin = 0; pin < 5; ++pin)
    {
        EXPECT_STREQ(entry->GetPin(pin).name.CStr(), "Block");
        EXPECT_EQ(entry->GetPin(pin).direction, 0);
    }
    // Command 1 needs no data, hence the null argument. The added pin shares the name "Block" but
    // has direction 1 where the built-in ones have 0.
    EXPECT_EQ(entry->EditorCommand(1, nullptr), 1);
    ASSERT_EQ(entry->GetPinCount(), 6);
    EXPECT_STREQ(entry->GetPin(5).name.CStr(), "Block");
    EXPECT_TRUE(entry->GetPin(5).guid.IsZero());
    EXPECT_EQ(entry->GetPin(5).direction, 1);
    entry->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[General{0|1|Base type:|VIRTUAL|"), std::string::npos);
    EXPECT_NE(sheet.find("|Set base type|3|Action|"), std::string::npos);

    // The pins run in order, once per frame.
    CountingBlock first;
    CountingBlock added;
    // One built-in and one added pin are connected, with pins 1 to 4 left empty between them, so
    // the run must pass over empty pins to reach the added one.
    entry->ConnectPin(&first, 0);
    entry->ConnectPin(&added, 5);
    GetSystemInfo().UpdateFrame(0.01f);
    entry->Execute();
    entry->Execute();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(added.runs, 1);
}

TEST(BlockSpecialTest, AnEntryPointOwnsItsScriptUnitAndClonesCopyIt)
{
    auto entry = MakeSpecial<Block_EntryPoint>(BlockKind::EntryPoint);
    EXPECT_EQ(entry->GetScriptUnit(), nullptr);
    // Cloning has to cope with an entry point that has no script unit.
    EXPECT_EQ(entry->Clone()->GetOption(), -1);

    auto unit = std::make_unique<ScriptUnit>();
    unit->SetRegisteredName("graph");
    unit->SetFileName("graphs/one.vs");
    // Ownership moves into the entry point, so unit is null from here on and the unit is reached
    // through GetScriptUnit.
    entry->SetScriptUnit(std::move(unit));
    entry->SetOption(10);
    const std::unique_ptr<Block> clone = entry->Clone();
    auto& cloned = dynamic_cast<Block_EntryPoint&>(*clone);
    ASSERT_NE(cloned.GetScriptUnit(), nullptr);
    // The clone needs a unit of its own, because each entry point frees the one it holds.
    EXPECT_NE(cloned.GetScriptUnit(), entry->GetScriptUnit());
    EXPECT_STREQ(cloned.GetScriptUnit()->GetFileName(), "graphs/one.vs");
    EXPECT_EQ(cloned.GetOption(), 10);
    // Both units are freed with their blocks (the leak checker sees it).
}

TEST(BlockSpecialTest, EachKindWritesItsFieldsInOrder)
{
    // Pairs a kind with field names in the order they must appear. The list need not be complete:
    // a written field that is not named here does not fail the test.
    struct FieldCase
    {
        BlockKind kind;
        std::vector<const char*> fields;
    };
    // The base GUID is not always first: a Variable writes m_IsReference ahead of it.
    const FieldCase cases[] = {
        {BlockKind::Text, {"GUID", "m_IsMultiChangePerFrame", "m_stringValue"}},
        {BlockKind::TextOp, {"GUID", "m_stringValue", "m_opType"}},
        {BlockKind::Container, {"GUID", "m_IsMultiChangePerFrame"}},
        {BlockKind::ContainerOp, {"GUID", "m_IsMultiChangePerFrame", "m_opType"}},
        {BlockKind::Variable, {"m_IsReference", "GUID", "m_IsMultiChangePerFrame", "m_inputType"}},
        {BlockKind::Argument, {"GUID", "m_IsMultiChangePerFrame", "m_opType", "m_argIndex"}},
        {BlockKind::EntryPoint, {"GUID", "m_IsMultiChangePerFrame", "m_opType"}},
        {BlockKind::Function, {"GUID", "m_IsMultiChangePerFrame", "m_opType"}},
    };
    for (const FieldCase& test : cases)
    {
        const std::unique_ptr<Block> block = GetBlockFactory()->CreateBlock(BlockKindGuid(test.kind));
        ASSERT_NE(block, nullptr);
        const std::string xml = WrittenFields(*block);
        // Each search starts where the last name was found, so a field written too early is not
        // found and the test fails. For TextOp, m_opType has to come after m_stringValue, which
        // has to come after GUID.
        std::size_t position = 0;
        for (const char* field : test.fields)
        {
            const std::size_t found = xml.find(field, position);
            ASSERT_NE(found, std::string::npos) << field << " in " << xml;
            position = found;
        }
    }
    // The ordered search cannot show that a field is absent, so the Container's lack of m_opType
    // is checked on its own.
    EXPECT_EQ(WrittenFields(*GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Container))).find("m_opType"),
              std::string::npos);
}

TEST_F(BlockSpecialScriptTest, AFunctionOffersTheScriptUnits)
{
    // Puts the function in a state without a script manager. It must then offer no options, leave
    // the list out of its sheet and still survive Execute.
    DestroyScriptManager();
    auto function = MakeSpecial<Block_Function>(BlockKind::Function);
    EXPECT_TRUE(function->IsVirtual());
    EXPECT_EQ(function->OptionCount(), 0);
    std::string sheet;
    function->DescribeProperties(sheet, 0);
    EXPECT_EQ(sheet.find("Functions:"), std::string::npos);
    GetSystemInfo().UpdateFrame(0.01f);
    function->Execute();

    // The manager is available again from this call, but holds no units yet, so the option count
    // stays 0.
    ScriptManager* manager = GetScriptManager();
    EXPECT_EQ(function->OptionCount(), 0);
    auto unit = std::make_unique<ScriptUnit>();
    ASSERT_GE(BuildModule("units", "int Twice(int a) { return a * 2; }"), 0);
    // The function must be built before the unit can refer to it; its declaration, without the
    // parameter name, becomes the option's text.
    unit->SetFunction(Engine()->GetModule("units")->GetFunctionByName("Twice"));
    manager->StoreUnit(7, std::move(unit));
    // Units are stored under 7 and 9 but offered as options 0 and 1, so an option index is a
    // position and not the unit's key. The second unit has no function, which gives it an empty
    // name while it still counts.
    manager->StoreUnit(9, std::make_unique<ScriptUnit>());
    ASSERT_EQ(function->OptionCount(), 2);
    EXPECT_STREQ(function->OptionName(0), "int Twice(int)");
    EXPECT_STREQ(function->OptionName(1), "");
    EXPECT_STREQ(function->OptionName(2), "");
    function->DescribeProperties(sheet, 0);
    EXPECT_NE(sheet.find("[General{0|1|Functions:|VIRTUAL|"), std::string::npos);
    // The empty item before the closing brace is the unit without a function; it stays in the list
    // so that positions match the option indexes.
    EXPECT_NE(sheet.find("|Set function|4|int Twice(int)|}]"), std::string::npos);
}

TEST_F(BlockSpecialScriptTest, TheKindsRegisterTheirScriptTypes)
{
    // Registration must come before the modules below are built, as a script can only name types
    // the engine already knows. A failure stops the test at the kind that caused it.
    ASSERT_TRUE(Block_Float::RegisterScriptType());
    ASSERT_TRUE(Block_Integer::RegisterScriptType());
    ASSERT_TRUE(Block_Vector::RegisterScriptType());
    ASSERT_TRUE(Block_Text::RegisterScriptType());
    ASSERT_TRUE(Block_TextOp::RegisterScriptMethods());
    ASSERT_TRUE(Block_Container::RegisterScriptType());
    ASSERT_TRUE(Block_Function::RegisterScriptType());
    ASSERT_TRUE(Block_EntryPoint::RegisterScriptType());
    ASSERT_TRUE(Block_Argument::RegisterScriptType());
    ASSERT_TRUE(Block_Variable::RegisterScriptType());
    // Even a script that uses none of the types fails to build on an invalid engine configuration,
    // so a bad registration shows up here before the types are used.
    ASSERT_GE(BuildModule("empty", "void nothing() {}"), 0);
    // Each type constructs and destructs in place, also in a script.
    EXPECT_EQ(RunTest("int test() { Variable v; Argument a; EntryPoint e; Function f; Container c; "
                      "String s; Text t; return 1; }"),
              1);
}
