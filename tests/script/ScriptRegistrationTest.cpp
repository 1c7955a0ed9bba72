/*
 * Registers native types, functions and enums with the AngelScript engine and checks both the
 * engine's answers and the units the script manager records. A registration creates the manager
 * when none exists. Global functions can also be recorded as units, found again by the 64-bit hash
 * of the bare function name. The tests then build scripts on what was registered, or write the
 * engine's interface to a text file.
 */
#include "support/ScriptHostTest.h"

#include "TempFolder.h"
#include "core/NameHash.h"
#include "script/ScriptRegistration.h"

#include <gtest/gtest.h>

#include <string>

using namespace AngelScript;

namespace
{
    class ScriptRegistrationTest : public ScriptHostTest
    {
    };

    struct Gadget
    {
        int size = 0;
    };

    // The factory returns this one static object on every call. The type is registered with
    // asOBJ_NOCOUNT, so the engine neither counts references to it nor tries to free it.
    Gadget g_gadget;

    Gadget* MakeGadget()
    {
        return &g_gadget;
    }

    int Twice(int value)
    {
        return value * 2;
    }

    int Thrice(int value)
    {
        return value * 3;
    }

    int GadgetSize(Gadget* gadget)
    {
        return gadget->size;
    }

    int Ping()
    {
        return 7;
    }
}

TEST_F(ScriptRegistrationTest, EveryKindRegistersAndTheEngineStillBuilds)
{
    DestroyScriptManager();
    // The first registration makes the manager, with its own types.
    ASSERT_GE(ScriptRegisterObjectType("Gadget", 0, asOBJ_REF | asOBJ_NOCOUNT), 0);
    ASSERT_NE(ExistingScriptManager(), nullptr);

    // A factory's declaration comes from the type name alone.
    EXPECT_GE(ScriptRegisterObjectBehaviour("Gadget", asBEHAVE_FACTORY, "not a declaration",
                                            asFUNCTION(MakeGadget), asCALL_CDECL),
              0);
    EXPECT_GE(ScriptRegisterObjectMethod("Gadget", "int size()", asFUNCTION(GadgetSize), asCALL_CDECL_OBJLAST), 0);
    // Offset 0 is where size lies in Gadget, so the script's width and the native size share the
    // same memory.
    EXPECT_GE(ScriptRegisterObjectProperty("Gadget", "int width", 0), 0);
    EXPECT_GE(ScriptRegisterEnum("Colour"), 0);
    EXPECT_GE(ScriptRegisterEnumValue("Colour", "Red", 4), 0);
    EXPECT_GE(ScriptRegisterInterface("Shape"), 0);
    EXPECT_GE(ScriptRegisterInterfaceMethod("Shape", "int corners()"), 0);
    EXPECT_GE(ScriptRegisterGlobalFunction("int twice(int)", asFUNCTION(Twice), asCALL_CDECL, false), 0);
    // twice was registered with false as its last argument, so the engine knows it but no unit
    // records it.
    EXPECT_EQ(GetScriptManager()->GetUnitCount(), 0u);

    g_gadget.size = 5;
    // Writing 3 to width replaces the 5, so size() gives 3, twice makes it 6 and Red adds 4, which
    // is 10.
    EXPECT_EQ(RunTest("int test() { Gadget@ g = Gadget(); g.width = 3; return twice(g.size()) + int(Red); }"), 10);
    EXPECT_EQ(g_gadget.size, 3);
}

TEST_F(ScriptRegistrationTest, RecordedNativesKeepTheLatestUnitOfAName)
{
    ScriptManager* manager = GetScriptManager();
    const std::int32_t first = ScriptRegisterGlobalFunction("int scale(int)", asFUNCTION(Twice), asCALL_CDECL, true);
    ASSERT_GE(first, 0);
    // The parameter lists differ, so the engine accepts both functions as overloads. The unit is
    // keyed by name alone, so this one replaces the first instead of adding a unit.
    const std::int32_t second =
        ScriptRegisterGlobalFunction("int scale(int, int)", asFUNCTION(Thrice), asCALL_CDECL, true);
    ASSERT_GE(second, 0);
    EXPECT_EQ(manager->GetUnitCount(), 1u);
    const ScriptUnit* unit = manager->FindUnit(HashName64("scale"));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetFunction(), nullptr);
    EXPECT_EQ(unit->GetFunction()->GetId(), second);
    EXPECT_STREQ(unit->GetName(), "scale");
}

TEST_F(ScriptRegistrationTest, RefusedRecordAddsNoUnitAndIsReported)
{
    testing::internal::CaptureStderr();
    const std::int32_t result = ScriptRegisterGlobalFunction("int 9bad(", asFUNCTION(Ping), asCALL_CDECL, true);
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_LT(result, 0);
    EXPECT_EQ(GetScriptManager()->GetUnitCount(), 0u);
    EXPECT_NE(reported.find("int 9bad("), std::string::npos);
    // The engine now refuses every build: the reason the results are checked.
    EXPECT_EQ(BuildModule("after", "void f() {}"), asINVALID_CONFIGURATION);
}

TEST_F(ScriptRegistrationTest, InterfaceFileIsWrittenWithTheArrayPropertyRestored)
{
    // Fixes a known value first, since the failed write and the successful one must both leave it
    // at 0.
    ASSERT_EQ(Engine()->SetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL, 0), asSUCCESS);
    EXPECT_EQ(WriteScriptInterface(folder.PathOf("missing/interface.txt").c_str()), -1);
    EXPECT_EQ(Engine()->GetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL), 0u);

    ASSERT_EQ(WriteScriptInterface(folder.PathOf("interface.txt").c_str()), 0);
    EXPECT_EQ(Engine()->GetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL), 0u);
    const std::string text = Read("interface.txt");
    for (const char* part : {"// Types", "// Type members", "vector_int", "vector_float", "// String factory"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}
