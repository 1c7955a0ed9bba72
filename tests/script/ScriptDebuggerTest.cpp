/*
 * Drives the script debugger's breakpoints and step requests against a small script whose progress
 * shows in a global counter. The fixture writes and builds the script and attaches the debugger to
 * the unit's context. A stop leaves that context suspended, where line, call stack and counter can
 * be read, and Execute carries on from there. The ScriptDebug functions take no unit or context,
 * so their settings are not tied to the one under test.
 */
#include "support/ScriptHostTest.h"

#include "script/ScriptDebugger.h"

#include <gtest/gtest.h>

#include <memory>

using namespace AngelScript;

namespace
{
    // Line numbers as the debugger sees them: run() spans lines 4 to 6.
    constexpr const char* kSteps = "int counter = 0;\n"
                                   "void run()\n"
                                   "{\n"
                                   "    counter = 1;\n"
                                   "    counter = 2;\n"
                                   "    counter = 3;\n"
                                   "}\n";

    class ScriptDebuggerTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            Put("Scripts/steps.as", kSteps);
            unit = GetScriptManager()->CreateScriptUnit("steps", ScriptUnit::kScriptFile, "Scripts/steps.as");
            // Success is 1 here, not zero.
            ASSERT_EQ(GetScriptManager()->BuildScriptFile(*unit), 1);
            ASSERT_GE(unit->GetContextHolder()->AttachDebugger(), 0);
        }

        int Counter() const
        {
            // Reads the variable straight from the module's memory, so it works while the context
            // is suspended halfway through the script.
            asIScriptModule* module = unit->GetModuleRecord()->module;
            return *static_cast<int*>(module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName("counter")));
        }

        // Level 0 is the innermost function on the call stack.
        int Line() const { return unit->GetContextHolder()->GetLineNumber(0, nullptr, nullptr); }

        std::unique_ptr<ScriptUnit> unit;
    };
}

TEST_F(ScriptDebuggerTest, BreakpointStopsBeforeItsLineAndResumingRunsOn)
{
    ScriptDebugAddBreakpoint(5, 0, 0);
    ASSERT_EQ(unit->Run(), asEXECUTION_SUSPENDED);
    EXPECT_EQ(Line(), 5);
    EXPECT_EQ(Counter(), 1);

    ScriptContextHolder& holder = *unit->GetContextHolder();
    EXPECT_EQ(holder.GetState(), asEXECUTION_SUSPENDED);
    EXPECT_EQ(holder.GetCallstackSize(), 1);
    EXPECT_STREQ(holder.GetFunctionUnit(0)->GetName(), "run");
    EXPECT_EQ(holder.GetEngineHolder()->engine, Engine());

    // Resuming must not stop at the same breakpoint again, though the breakpoint itself stays set.
    EXPECT_EQ(holder.Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(Counter(), 3);
    EXPECT_TRUE(ScriptDebugHasBreakpoint(5));
}

TEST_F(ScriptDebuggerTest, StepFlagStopsAtTheNextLineOnce)
{
    ASSERT_EQ(unit->Run(), asEXECUTION_FINISHED);
    // A finished context has to be prepared again before it can execute.
    ASSERT_EQ(unit->GetContextHolder()->Prepare(unit->GetFunctionId()), asSUCCESS);
    ScriptDebugSetStep(true);
    ASSERT_EQ(unit->GetContextHolder()->Execute(), asEXECUTION_SUSPENDED);
    EXPECT_EQ(Line(), 4);
    // The request is used up by the stop. Line and depth go back to -1 and -2, which no real line
    // or depth can equal.
    EXPECT_FALSE(ScriptDebugGetStep());
    EXPECT_EQ(ScriptDebugGetStepLine(), -1);
    EXPECT_EQ(ScriptDebugGetStepDepth(), -2);

    // A step request for a later line at this depth stops there.
    ScriptDebugSetStepLine(6);
    ScriptDebugSetStepDepth(0);
    ASSERT_EQ(unit->GetContextHolder()->Execute(), asEXECUTION_SUSPENDED);
    EXPECT_EQ(Line(), 6);
    EXPECT_EQ(unit->GetContextHolder()->Execute(), asEXECUTION_FINISHED);
}

TEST_F(ScriptDebuggerTest, BreakpointsAreKeptOnePerLine)
{
    // Removing a breakpoint that was never set does nothing.
    ScriptDebugRemoveBreakpoint(9);
    EXPECT_FALSE(ScriptDebugHasBreakpoint(9));

    ScriptDebugAddBreakpoint(6, 1, 2);
    ScriptDebugAddBreakpoint(6, 3, 4);
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    ASSERT_TRUE(ScriptDebugGetBreakpoint(6, value2, value3));
    EXPECT_EQ(value2, 3);
    EXPECT_EQ(value3, 4);
    ScriptDebugRemoveBreakpoint(6);
    EXPECT_FALSE(ScriptDebugHasBreakpoint(6));
    EXPECT_EQ(unit->Run(), asEXECUTION_FINISHED);
}
