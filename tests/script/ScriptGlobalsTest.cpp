/*
 * Tests what the script manager offers scripts beyond their own code: math types, print, a test
 * array, and globals backed by blocks. A global's value lives in a block that the manager takes
 * over, and scripts read and write that same block through its name. The globals can also be kept
 * as a graph on disk, which is loaded, saved and loaded again here to show that nothing is lost or
 * changed.
 */
#include "support/ScriptHostTest.h"

#include "core/EventListener.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockFactory.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockVisualNode.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    std::unique_ptr<Block> MakeFloat(float value)
    {
        auto block = GetBlockFactory()->CreateBlock(BlockKindGuid(BlockKind::Float));
        // The cast holds because the block was just created from the Float kind's identifier.
        static_cast<Block_Float&>(*block).SetValue(value);
        return block;
    }

    class ScriptGlobalsTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            // Done after the base setup, so that the engine exists when the types are registered.
            GetScriptManager()->RegisterMathTypes();
        }
    };
}

TEST_F(ScriptGlobalsTest, MathTypesAndPrintRegisterWithoutSpoilingTheEngine)
{
    struct Heard : EventListener
    {
        // The pointer is read as an int, which fits what print(42) sends.
        void OnEvent(void* data) override { values.push_back(*static_cast<int*>(data)); }
        std::vector<int> values;
    } heard;
    // heard is a local, so it has to be removed again before the test ends or the manager would
    // keep a dangling pointer.
    GetScriptManager()->AddListener(&heard);
    EXPECT_EQ(RunTest("int test() { XMFLOAT4 v(1, 2, 3, 4); XMFLOAT4 w(v); print(w); "
                      "XMFLOAT4X4 m(1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1); print(42); return 7; }"),
              7);
    GetScriptManager()->RemoveListener(&heard);
    // Two print calls ran but one value was heard: printing a vector does not reach the listener.
    EXPECT_EQ(heard.values, std::vector<int>{42});
}

TEST_F(ScriptGlobalsTest, AGlobalFloatWrittenByAScriptIsSeenByItsBlock)
{
    auto owned = MakeFloat(1.5f);
    // Ownership moves to the manager below, so this plain pointer is kept to look at the block
    // afterwards.
    auto* value = static_cast<Block_Float*>(owned.get());
    GetScriptManager()->AddGlobalFloat(std::move(owned), "g_speed");
    // The test function returns an int, so the starting 1.5 is checked as 1.5 * 10 = 15.
    EXPECT_EQ(RunTest("int test() { int before = int(g_speed.GetFloat() * 10); g_speed.SetFloat(4); "
                      "return before; }"),
              15);
    EXPECT_EQ(value->GetValue(), 4.0f);
}

TEST_F(ScriptGlobalsTest, GlobalsAreFoundByTheirExactName)
{
    ScriptManager& manager = *GetScriptManager();
    manager.AddGlobalFloat(MakeFloat(1), "Speed");
    // The name is taken, so this block is turned away and the value found below is still 1.
    manager.AddGlobalFloat(MakeFloat(2), "Speed");
    manager.AddGlobalFloat(MakeFloat(3), "bad name;");
    BlockVisualNode* found = manager.FindGlobalNode("Speed");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<Block_Float*>(found->GetBlock()->GetBase())->GetValue(), 1.0f);
    // Answers true for a global added from code; one loaded from a graph answers false in the next
    // test.
    EXPECT_TRUE(static_cast<Block_Variable*>(found->GetBlock())->IsGlobalMissing());
    // The names tried differ by case, by one extra letter and by spelling at equal length.
    EXPECT_EQ(manager.FindGlobalNode("speed"), nullptr);
    EXPECT_EQ(manager.FindGlobalNode("Speeds"), nullptr);
    EXPECT_EQ(manager.FindGlobalNode("Spied"), nullptr);
    // Neither the second name nor the bad one spoilt the engine.
    EXPECT_EQ(RunTest("int test() { return int(Speed.GetFloat()); }"), 1);
}

TEST_F(ScriptGlobalsTest, TheGlobalsGraphLoadsSavesAndReloadsTheSameContent)
{
    {
        // The graph lives in its own scope, so the load below can rely on nothing but the saved
        // file.
        BlockGraph globals("Globals");
        for (BlockKind kind : {BlockKind::Float, BlockKind::Integer, BlockKind::Vector, BlockKind::Matrix,
                               BlockKind::Text})
        {
            auto node = GetBlockFactory()->CreateVisualNode("global", BlockKindGuid(BlockKind::Variable), 200, 200,
                                                            0.5f, 60, 0xFFFF9100);
            static_cast<Block_Variable*>(node->GetBlock())->SetReference(false);
            node->GetBlock()->SetBaseByGuid(BlockKindGuid(kind));
            globals.AddNode(node);
        }
        globals.Save(ScriptManager::kGlobalsPath);
    }
    ScriptManager& manager = *GetScriptManager();
    // Taken before the first load: the globals' unit is not counted among the registered ones,
    // however often it is loaded.
    const std::size_t units = manager.GetUnitCount();
    manager.LoadGlobals();
    ScriptUnit* first = manager.GetGlobalsUnit();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetFileName(), ScriptManager::kGlobalsPath);
    ASSERT_EQ(first->GetGraph()->NodeCount(), 5);
    EXPECT_STREQ(first->GetGraph()->GetName().CStr(), "Globals");
    // Index 3 is the fourth kind in the list above, so the nodes keep their order through the
    // file.
    EXPECT_STREQ(first->GetGraph()->NodeAt(3)->GetBlock()->GetBase()->KindName(), "Matrix");
    EXPECT_FALSE(static_cast<Block_Variable*>(first->GetGraph()->NodeAt(0)->GetBlock())->IsGlobalMissing());
    first->GetGraph()->Save(ScriptManager::kGlobalsPath);
    // Saved from the loaded graph, and compared below with what a second load and save produce.
    const std::string saved = Read(ScriptManager::kGlobalsPath);

    manager.LoadGlobals();
    ScriptUnit* second = manager.GetGlobalsUnit();
    ASSERT_NE(second, first);
    ASSERT_NE(second->GetGraph(), first->GetGraph());
    EXPECT_EQ(second->GetGraph()->NodeCount(), 5);
    second->GetGraph()->Save(ScriptManager::kGlobalsPath);
    EXPECT_EQ(Read(ScriptManager::kGlobalsPath), saved);
    EXPECT_EQ(manager.GetUnitCount(), units);
}

TEST_F(ScriptGlobalsTest, TheTestArrayHoldsVectorsAndRandStaysInItsRange)
{
    ScriptManager& manager = *GetScriptManager();
    EXPECT_GE(manager.RegisterTestArray(), 0);
    // Registering twice is reported by a code, and the engine still builds the script that
    // follows.
    EXPECT_EQ(manager.RegisterTestArray(), AngelScript::asALREADY_REGISTERED);
    // The range check adds 1 to the array's length, so 100001 means rand was in range and the
    // array holds 100000 elements.
    EXPECT_EQ(RunTest("int test() { int r = rand(); "
                      "return (r >= 0 && r <= g_randMax ? 1 : 0) + g_resultsV.length(); }"),
              100001);
    EXPECT_EQ(manager.ReadTestArray(), 0.0f);
}
