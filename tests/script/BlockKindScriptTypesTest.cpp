/*
 * Registers the script types of 17 block kinds on one script engine, then runs a script that
 * declares a local variable of each. Registration comes first because the script can name only
 * types the engine already knows. The script returns 1 at its end, so any other result means that
 * it did not compile or did not run through.
 */
#include "script/ActionFlagRegistry.h"
#include "script/blocks/Block_Action.h"
#include "script/blocks/Block_ActionCommand.h"
#include "script/blocks/Block_EngineCommand.h"
#include "script/blocks/Block_EngineInfo.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_For.h"
#include "script/blocks/Block_Foreach.h"
#include "script/blocks/Block_If.h"
#include "script/blocks/Block_IfElse.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_InputInfo.h"
#include "script/blocks/Block_Log.h"
#include "script/blocks/Block_Object.h"
#include "script/blocks/Block_Selector.h"
#include "script/blocks/Block_Switch.h"
#include "script/blocks/Block_Trigger.h"
#include "script/blocks/Block_While.h"
#include "support/ScriptHostTest.h"

#include <gtest/gtest.h>

namespace
{
    class BlockKindScriptTypesTest : public ScriptHostTest
    {
    protected:
        // The registry is a global that would outlive the test, so it is destroyed here, before
        // the base class takes down the script host.
        void TearDown() override
        {
            DestroyActionFlagRegistry();
            ScriptHostTest::TearDown();
        }
    };
}

TEST_F(BlockKindScriptTypesTest, EngineInputValueAndFlowKindsRegisterTheirScriptTypes)
{
    // A failed registration ends the test at once, since the script below uses every one of these
    // types and could not compile without it.
    ASSERT_TRUE(Block_EngineCommand::RegisterScriptType());
    ASSERT_TRUE(Block_EngineInfo::RegisterScriptType());
    ASSERT_TRUE(Block_Action::RegisterScriptType());
    ASSERT_TRUE(Block_ActionCommand::RegisterScriptType());
    ASSERT_TRUE(Block_InputInfo::RegisterScriptType());
    ASSERT_TRUE(Block_Input::RegisterScriptType());
    ASSERT_TRUE(Block_Expression::RegisterScriptType());
    ASSERT_TRUE(Block_Object::RegisterScriptType());
    ASSERT_TRUE(Block_Trigger::RegisterScriptType());
    ASSERT_TRUE(Block_Log::RegisterScriptType());
    ASSERT_TRUE(Block_If::RegisterScriptType());
    ASSERT_TRUE(Block_IfElse::RegisterScriptType());
    ASSERT_TRUE(Block_While::RegisterScriptType());
    ASSERT_TRUE(Block_For::RegisterScriptType());
    ASSERT_TRUE(Block_Foreach::RegisterScriptType());
    ASSERT_TRUE(Block_Selector::RegisterScriptType());
    ASSERT_TRUE(Block_Switch::RegisterScriptType());
    // Building a trivial module first separates a faulty registration from an error in the script
    // that follows.
    ASSERT_GE(BuildModule("empty", "void nothing() {}"), 0);
    // Each type constructs and destructs in place in a script; an Action or
    // Input made there has no action of its own.
    EXPECT_EQ(RunTest("int test() { EngineCommand c; EngineInfo e; Action a; ActionCommand ac; InputInfo ii; "
                      "Input i; Expression x; Object o; Trigger t; Log l; If f; IfElse fe; While w; For r; "
                      "Foreach fr; Selector s; Switch sw; return 1; }"),
              1);
}
