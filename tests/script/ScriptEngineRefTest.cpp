/*
 * Checks the thin wrappers around engine functions, modules and contexts. A wrapper passes calls
 * on to the object it holds, and answers with a fixed fallback when it holds none. The fixture
 * builds a module with one global and one function, which the tests look up, inspect and run. The
 * context wrapper does not own its object, so whoever created the context still has to release it.
 */
#include "support/ScriptHostTest.h"

#include "script/ScriptContextRef.h"
#include "script/ScriptFunctionRef.h"
#include "script/ScriptModuleRef.h"

#include <gtest/gtest.h>

#include <string>

using namespace AngelScript;

namespace
{
    class ScriptEngineRefTest : public ScriptHostTest
    {
    protected:
        void SetUp() override
        {
            ScriptHostTest::SetUp();
            ASSERT_GE(BuildModule("refs", "int counter = 0;\nint twice(int value) { return value * 2; }\n"), 0);
        }

        // Looks the module up afresh, so tests do not share one wrapper.
        static ScriptModuleRef Module() { return ScriptModuleRef(Engine()->GetModule("refs")); }
    };
}

TEST_F(ScriptEngineRefTest, FunctionRefForwardsToItsFunctionAndAnswersEmptyWithout)
{
    // The lookup works without the parameter's name, while GetDeclaration below gives it back.
    ScriptFunctionRef twice = Module().GetFunctionByDecl("int twice(int)");
    ASSERT_NE(twice.Get(), nullptr);
    EXPECT_GE(twice.GetId(), 0);
    EXPECT_STREQ(twice.GetName(), "twice");
    EXPECT_STREQ(twice.GetDeclaration(), "int twice(int value)");
    EXPECT_EQ(twice.GetParamCount(), 1);
    EXPECT_EQ(twice.GetReturnTypeId(), asTYPEID_INT32);
    int marker = 0;
    // The return value is the previous pointer, which is null the first time.
    EXPECT_EQ(twice.SetUserData(&marker), nullptr);
    EXPECT_EQ(twice.GetUserData(), &marker);
    // marker is a local, so the function must not keep its address after the test ends.
    twice.SetUserData(nullptr);

    ScriptFunctionRef none;
    // Without a function, numbers answer -1 and texts an empty string rather than null.
    EXPECT_EQ(none.GetId(), -1);
    EXPECT_STREQ(none.GetName(), "");
    EXPECT_STREQ(none.GetDeclaration(), "");
    EXPECT_EQ(none.GetParamCount(), -1);
    EXPECT_EQ(none.SetUserData(&marker), nullptr);
    EXPECT_EQ(none.GetUserData(), nullptr);
}

TEST_F(ScriptEngineRefTest, ModuleRefFindsFunctionsAndForgetsADiscardedModule)
{
    ScriptModuleRef module = Module();
    EXPECT_STREQ(module.GetName(), "refs");
    EXPECT_EQ(module.GetFunctionCount(), 1);
    EXPECT_EQ(module.GetGlobalVarCount(), 1);
    EXPECT_STREQ(module.GetFunctionByIndex(0).GetName(), "twice");
    // The module has one function, so index 1 is the first past the end and yields an empty
    // wrapper.
    EXPECT_EQ(module.GetFunctionByIndex(1).Get(), nullptr);
    EXPECT_EQ(module.GetFunctionByDecl("void missing()").Get(), nullptr);
    EXPECT_EQ(module.GetFunctionByDecl(nullptr).Get(), nullptr);

    // Discarding also empties the wrapper, so later calls get fallbacks instead of reaching a dead
    // module.
    module.Discard();
    EXPECT_EQ(module.Get(), nullptr);
    EXPECT_EQ(module.GetFunctionCount(), -1);
    EXPECT_STREQ(module.GetName(), "");
    Engine()->GarbageCollect();
    // The flag makes this a pure lookup that does not create a module of that name.
    EXPECT_EQ(Engine()->GetModule("refs", asGM_ONLY_IF_EXISTS), nullptr);
}

TEST_F(ScriptEngineRefTest, ContextRefRunsAFunctionWithItsArgumentAndLeavesTheContextToItsMaker)
{
    asIScriptContext* context = Engine()->CreateContext();
    {
        ScriptContextRef ref(context);
        EXPECT_EQ(ref.GetState(), asEXECUTION_UNINITIALIZED);
        ASSERT_EQ(ref.Prepare(Module().GetFunctionByDecl("int twice(int)")), asSUCCESS);
        EXPECT_EQ(ref.SetArgDWord(0, 21), asSUCCESS);
        EXPECT_EQ(ref.Execute(), asEXECUTION_FINISHED);
        EXPECT_EQ(ref.GetReturnDWord(), 42u);
        // The empty function is turned down without disturbing the context, whose finished state
        // is checked again below.
        EXPECT_EQ(ref.Prepare(ScriptFunctionRef()), asINVALID_ARG);
    }
    // The ref took no reference: the context is still the test's to release.
    EXPECT_EQ(context->GetState(), asEXECUTION_FINISHED);
    // The creator holds one reference, and this gives it back.
    context->Release();

    ScriptContextRef none;
    EXPECT_EQ(none.Execute(), asINVALID_ARG);
    EXPECT_EQ(none.Abort(), asINVALID_ARG);
    EXPECT_EQ(none.GetState(), asEXECUTION_UNINITIALIZED);
    EXPECT_EQ(none.GetReturnDWord(), 0u);
}
