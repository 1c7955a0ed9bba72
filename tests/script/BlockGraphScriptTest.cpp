/*
 * Compiles block graphs into script functions and calls them from AngelScript code. The helpers
 * build a graph with an entry point as its root and argument nodes in the order of the call's
 * parameters; the entry point's option gives the return kind and its base does the computing.
 * CompileToScript uses its name as the namespace of a function named call, which runs the graph
 * itself, so the graph has to live as long as scripts may call it.
 */
#include "support/ScriptHostTest.h"

#include "core/NameHash.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockGraphScript.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Float.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // Places of the kinds in the block catalog, used both as options and to look up a kind's GUID.
    constexpr std::int32_t kFloatIndex = 10;
    constexpr std::int32_t kIntegerIndex = 19;
    constexpr std::int32_t kVectorIndex = 31;
    constexpr std::int32_t kSubtraction = 4;

    BlockVisualNode* AddArgument(BlockGraph& graph, std::int32_t kindIndex)
    {
        auto node = GetBlockFactory()->CreateVisualNode("arg", BlockKindGuid(BlockKind::Argument), 0, 0, 0.5f, 30.0f,
                                                        0);
        // Read before AddNode, which takes a node it accepts out of the unique_ptr.
        BlockVisualNode* added = node.get();
        Block* argument = added->GetBlock();
        argument->SetOption(kindIndex);
        argument->SetBaseByGuid(GetBlockCatalog()->KindGuid(kindIndex));
        graph.AddNode(node);
        return added;
    }

    Block_EntryPoint& EntryOf(const BlockGraph& graph)
    {
        // The cast is unchecked: it needs a graph made with an entry point, as the constructor's
        // true asks for.
        return static_cast<Block_EntryPoint&>(*graph.GetRoot()->GetBlock());
    }

    // Two Float arguments; the entry point returns the first minus the
    // second.
    std::unique_ptr<BlockGraph> MakeDifferenceGraph()
    {
        auto graph = std::make_unique<BlockGraph>("difference", true);
        BlockVisualNode* first = AddArgument(*graph, kFloatIndex);
        BlockVisualNode* second = AddArgument(*graph, kFloatIndex);
        Block_EntryPoint& entry = EntryOf(*graph);
        entry.SetOption(kFloatIndex);
        entry.SetBaseByGuid(BlockKindGuid(BlockKind::FloatOp));
        // The operation is an option of the base, not of the entry point, so the base has to be
        // set first.
        entry.GetBase()->SetOption(kSubtraction);
        // Every call computes, however many fall into one frame.
        entry.GetBase()->SetMultiChangePerFrame(true);
        graph->AddTransition(std::make_unique<BlockTransition>(BlockTransition{first, graph->GetRoot(), 0}));
        graph->AddTransition(std::make_unique<BlockTransition>(BlockTransition{second, graph->GetRoot(), 1}));
        return graph;
    }

    class BlockGraphScriptTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            // Comes before a test compiles its graph, since AngelScript rejects a declaration that
            // names an unknown type.
            GetScriptManager()->RegisterMathTypes();
        }
    };
}

TEST_F(BlockGraphScriptTest, DeclarationsFollowTheArgumentsInNodeOrder)
{
    BlockGraph empty("empty", true);
    EXPECT_EQ(GraphCallDeclaration(empty, EntryOf(empty)), "void call()");

    BlockGraph typed("typed", true);
    AddArgument(typed, kIntegerIndex);
    AddArgument(typed, kVectorIndex);
    EntryOf(typed).SetOption(kFloatIndex);
    EXPECT_EQ(GraphCallDeclaration(typed, EntryOf(typed)), "Float call(Integer&, Vector&)");

    // A kind the graph call cannot hand back by value is refused.
    EntryOf(typed).SetOption(static_cast<std::int32_t>(BlockKind::Caller));
    EXPECT_EQ(GraphCallDeclaration(typed, EntryOf(typed)), "");
}

TEST_F(BlockGraphScriptTest, AScriptCallCopiesTheArgumentsByIndexAndRunsTheGraph)
{
    const auto graph = MakeDifferenceGraph();
    ASSERT_GE(EntryOf(*graph).CompileToScript("difference"), 0);
    EXPECT_EQ(RunTest("int test() { Float a(7); Float b(3); Float r = difference::call(a, b); "
                      "return int(r.GetFloat()); }"),
              4);
}

TEST_F(BlockGraphScriptTest, GraphsOfOneSignatureStandSideBySideAndTheEngineStaysValid)
{
    const auto first = MakeDifferenceGraph();
    const auto second = MakeDifferenceGraph();
    const auto again = MakeDifferenceGraph();
    EXPECT_GE(EntryOf(*first).CompileToScript("first"), 0);
    EXPECT_GE(EntryOf(*second).CompileToScript("second"), 0);
    // AngelScript will not build once a registration has failed, so the script run after this
    // refusal shows that the engine's configuration was left intact.
    EXPECT_EQ(EntryOf(*again).CompileToScript("first"), AngelScript::asALREADY_REGISTERED);
    // The first call gives 9 - 2 = 7 and the second, with its arguments swapped, 2 - 9 = -7, so
    // the sum is 70 - 7 = 63.
    EXPECT_EQ(RunTest("int test() { Float a(9); Float b(2); "
                      "return int(first::call(a, b).GetFloat() * 10 + second::call(b, a).GetFloat()); }"),
              63);
}

TEST_F(BlockGraphScriptTest, ABlockGraphUnitLoadsAndCompilesItsGraph)
{
    // The graph that wrote the file is gone after this line; the unit loads one of its own.
    MakeDifferenceGraph()->Save("Scripts/difference.vs");
    GetScriptManager()->AddScriptUnit("Graph.Difference", ScriptUnit::kBlockGraph, "Scripts/difference.vs");
    const ScriptUnit* unit = GetScriptManager()->FindUnit(HashName64("Graph.Difference"));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetGraph(), nullptr);
    // The entry point and the two arguments.
    EXPECT_EQ(unit->GetGraph()->NodeCount(), 3);
    EXPECT_TRUE(unit->IsBuilt());
    // The dot in the unit's name becomes an underscore in the namespace, as a script identifier
    // cannot hold a dot; 5 - 8 gives -3.
    const char* script = "int test() { Float a(5); Float b(8); return int(Graph_Difference::call(a, b).GetFloat()); }";
    EXPECT_EQ(RunTest(script), -3);
    // Loading the unit again keeps the graph the function runs.
    const BlockGraph* graph = unit->GetGraph();
    ScriptUnit copy(*unit);
    EXPECT_NE(GetScriptManager()->LoadScriptUnit(copy), nullptr);
    EXPECT_EQ(unit->GetGraph(), graph);
    EXPECT_EQ(RunTest(script), -3);
}
