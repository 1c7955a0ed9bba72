/*
 * Tests the script manager from creating a unit to running its code. A unit is registered under a
 * name once, its file is built into a module, and the module's record is shared by the registered
 * unit and its copies, while contexts stay separate. Loose code runs through ExecuteString, and
 * the script vector types are checked for values and exceptions. Engine messages go to an optional
 * handler, which here collects them in a global list that tests clear before use. The last test
 * covers the guard that refuses texts before the engine parses them.
 */
#include "support/ScriptHostTest.h"

#include "core/NameHash.h"
#include "script/ScriptManager.h"
#include "script/ScriptTextGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AngelScript;

namespace
{
    // Adds nothing to the host fixture, but gives these tests a suite name of their own.
    class ScriptManagerTest : public ScriptHostTest
    {
    };

    // Global because the handler is a plain function with nowhere else to put its messages. It
    // lasts from one test to the next, so clear it first.
    std::vector<ScriptMessage> g_handled;

    void KeepMessage(const ScriptMessage* message, void*)
    {
        // Stores a copy, so that the message can be read after the call that raised it has
        // returned.
        g_handled.push_back(*message);
    }

    std::string ExecuteCapturing(const char* code, std::int32_t& result)
    {
        // Everything printed up to GetCapturedStdout is taken. The two calls must stay paired, as
        // a second capture cannot start while one is open.
        testing::internal::CaptureStdout();
        result = GetScriptManager()->ExecuteString(code);
        return testing::internal::GetCapturedStdout();
    }
}

TEST_F(ScriptManagerTest, CreatedUnitIsACopyAndANameRegistersOnce)
{
    ScriptManager* manager = GetScriptManager();
    std::unique_ptr<ScriptUnit> unit = manager->CreateScriptUnit("hud", ScriptUnit::kScriptFile, "Scripts/hud.as");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetKind(), ScriptUnit::kScriptFile);
    EXPECT_STREQ(unit->GetFileName(), "Scripts/hud.as");
    EXPECT_STREQ(unit->GetName(), "hud");
    EXPECT_EQ(unit->GetFunctionId(), -1);
    EXPECT_FALSE(unit->IsBuilt());
    const ScriptUnit* registered = manager->FindUnit(HashName64("hud"));
    ASSERT_NE(registered, nullptr);
    // The caller's unit and the registered one are separate objects, so changing one's own fields
    // does not reach the other.
    EXPECT_NE(registered, unit.get());

    // A taken name yields null, and the first registration keeps its kind.
    EXPECT_EQ(manager->CreateScriptUnit("hud", ScriptUnit::kBlockGraph, "other.vs"), nullptr);
    EXPECT_EQ(manager->GetUnitCount(), 1u);
    EXPECT_EQ(manager->FindUnit(HashName64("hud"))->GetKind(), ScriptUnit::kScriptFile);
}

TEST_F(ScriptManagerTest, ExecuteStringReportsEachOutcomeOnStdout)
{
    // Longer than any fixed buffer the text might have been formatted into.
    std::string longCode = "int a = 0;";
    // Gives 10 + 600 * 11 = 6610 characters.
    for (int i = 0; i < 600; ++i)
        longCode += " a = a + 1;";
    struct Case
    {
        std::string code;
        std::int32_t result;
        std::string printed;
    };
    // The code is placed inside a function body, which is why "} void other() {" runs: its braces
    // close that function and open another. An & followed by + is refused even with a blank
    // between them and even in an expression, but not inside a string literal or a comment.
    const Case cases[] = {
        {"", asEXECUTION_FINISHED, ""},
        {longCode, asEXECUTION_FINISHED, ""},
        {"int a = 0; int b = 1 / a;", asEXECUTION_EXCEPTION,
         "An exception 'Divide by zero' occurred. Please correct the code and try again.\n"},
        {"int = ;", asERROR, "Please correct the errors in the script and try again.\n"},
        {"} void other() {", asEXECUTION_FINISHED, ""},
        // The engine would stop the program on this declaration.
        {"} void other(int&+ x) {", asINVALID_DECLARATION, "Please correct the errors in the script and try again.\n"},
        {"int a = 1; int b = a & + a;", asINVALID_DECLARATION,
         "Please correct the errors in the script and try again.\n"},
        {"string s = \"&+\"; /* &+ */", asEXECUTION_FINISHED, ""},
    };
    for (const Case& test : cases)
    {
        // Shortened, because one of the texts is thousands of characters long.
        SCOPED_TRACE(test.code.substr(0, 40));
        std::int32_t result = 0;
        EXPECT_EQ(ExecuteCapturing(test.code.c_str(), result), test.printed);
        EXPECT_EQ(result, test.result);
    }
}

TEST_F(ScriptManagerTest, CompilerMessagesReachTheHandlerOnlyWhenOneIsSet)
{
    g_handled.clear();
    std::int32_t result = 0;
    ExecuteCapturing("undefined_name = 1;", result);
    EXPECT_LT(result, 0);
    // Without a handler the failure shows in the result alone.
    EXPECT_TRUE(g_handled.empty());

    GetScriptManager()->GetEngineHolder()->messageHandler = KeepMessage;
    ExecuteCapturing("undefined_name = 1;", result);
    ASSERT_FALSE(g_handled.empty());
    bool named = false;
    // The engine may send several messages, so it is enough that one error names the identifier.
    for (const ScriptMessage& message : g_handled)
        named = named || (message.type == ScriptMessage::kError &&
                          std::string(message.text.CStr()).find("undefined_name") != std::string::npos);
    EXPECT_TRUE(named);
}

TEST_F(ScriptManagerTest, BuildScriptFileTakesTheFirstFunctionOfTheFile)
{
    // A global stands before count and another function after it, so neither may be mistaken for
    // the function to run.
    Put("Scripts/count.as", "int calls = 0;\nint count() { calls += 1; return calls; }\nvoid other() {}\n");
    ScriptManager* manager = GetScriptManager();
    std::unique_ptr<ScriptUnit> unit = manager->CreateScriptUnit("count", ScriptUnit::kScriptFile, "Scripts/count.as");
    ASSERT_EQ(manager->BuildScriptFile(*unit), 1);
    EXPECT_TRUE(unit->IsBuilt());
    asIScriptModule* module = Engine()->GetModule("count");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(unit->GetModuleRecord()->module, module);
    // The unit stores the function's engine-wide id, not its index in the module.
    EXPECT_EQ(unit->GetFunctionId(), module->GetFunctionByName("count")->GetId());
    EXPECT_EQ(unit->Run(), asEXECUTION_FINISHED);
    // The value returned by the script stays in the context after the run. It is 1 because count
    // was called once.
    EXPECT_EQ(unit->GetContextHolder()->GetContext()->GetReturnDWord(), 1u);
}

TEST_F(ScriptManagerTest, FailedBuildsLeaveTheUnitAsItWas)
{
    Put("Scripts/data.as", "int g = 1;\nconst float h = 2.0f;\n");
    Put("Scripts/broken.as", "void f( {\n");
    Put("Scripts/include.as", "#include \"data.as\"\nvoid f() {}\n");
    Put("Scripts/reference.as", "void f(int &\n+ x) {}\n");
    Put("Scripts/empty.as", "");
    struct Case
    {
        const char* path;
        std::int32_t result;
    };
    // data.as compiles but holds only globals, so there is no function to run. include.as is
    // refused although the file it names exists. reference.as splits the & and the + over two
    // lines, which must not hide the pair.
    const Case cases[] = {
        {"Scripts/missing.as", -1},
        {"Scripts/data.as", asNO_FUNCTION},
        {"Scripts/broken.as", asERROR},
        {"Scripts/include.as", asNOT_SUPPORTED},
        {"Scripts/reference.as", asINVALID_DECLARATION},
        {"Scripts/empty.as", asERROR},
    };
    ScriptManager* manager = GetScriptManager();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        std::unique_ptr<ScriptUnit> unit = manager->CreateScriptUnit(test.path, ScriptUnit::kScriptFile, test.path);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(manager->BuildScriptFile(*unit), test.result);
        EXPECT_FALSE(unit->IsBuilt());
        EXPECT_EQ(unit->GetFunctionId(), -1);
        // The shared record stays empty too, so the registered unit does not end up pointing at a
        // half-built module.
        EXPECT_EQ(unit->GetModuleRecord()->module, nullptr);
        // Loading a unit that cannot be built gives null instead of an unusable copy.
        EXPECT_EQ(manager->LoadScriptUnit(*unit), nullptr);
    }
}

TEST_F(ScriptManagerTest, LoadedCopiesShareTheBuildButRunInTheirOwnContexts)
{
    Put("Scripts/twice.as", "int twice(int) { return 2; }\n");
    ScriptManager* manager = GetScriptManager();
    std::unique_ptr<ScriptUnit> unit = manager->CreateScriptUnit("twice", ScriptUnit::kScriptFile, "Scripts/twice.as");
    // The unit has not been built yet, so loading builds it first. That also fills in the
    // original, as the equal function ids show.
    std::unique_ptr<ScriptUnit> loaded = manager->LoadScriptUnit(*unit);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsBuilt());
    EXPECT_EQ(loaded->GetFunctionId(), unit->GetFunctionId());
    EXPECT_EQ(loaded->GetModuleRecord(), unit->GetModuleRecord());
    // Separate contexts let one copy be prepared or suspended without disturbing the other.
    EXPECT_NE(loaded->GetContextHolder()->GetContext(), unit->GetContextHolder()->GetContext());
    // The registered unit shares the record, which the build filled.
    EXPECT_NE(manager->FindUnit(HashName64("twice"))->GetModuleRecord()->module, nullptr);

    // A copy outlives the unit it was made from.
    unit.reset();
    EXPECT_NE(loaded->GetModuleRecord()->module, nullptr);

    // Has a sound file but was never registered with the manager, which is why loading it is
    // refused.
    ScriptUnit stranger;
    stranger.SetRegisteredName("stranger");
    stranger.SetKind(ScriptUnit::kScriptFile);
    stranger.SetFileName("Scripts/twice.as");
    EXPECT_EQ(manager->LoadScriptUnit(stranger), nullptr);
    // The same file may be registered under a second name; it is names that must be unique.
    EXPECT_EQ(manager->AddScriptUnit("again", ScriptUnit::kScriptFile, "Scripts/twice.as"), 0);
    EXPECT_NE(manager->FindUnit(HashName64("again")), nullptr);
}

TEST_F(ScriptManagerTest, VectorTypesGrowIndexAndRefuseBadIndices)
{
    struct Case
    {
        const char* body;
        // For scripts that raise an exception this is the engine's state code, not a value
        // returned by the script.
        int result;
        const char* exception;
    };
    // In the second case v grows from three to four elements: 4 * 100 + 5 * 10 + 0 + 0 = 450,
    // which also shows that new elements are zero and that pushing an element of the vector itself
    // keeps its value. In the third, w is a separate copy, so v[0] is still 1.5 and 1.5 * 2 + 2 =
    // 5. Popping an empty vector does nothing.
    const Case cases[] = {
        {"int a = 1; string s = \"abc\"; return s.length();", 3, ""},
        {"vector_int v(3); v[2] = 5; v.push_back(v[2]); return v.size() * 100 + v[3] * 10 + v[0] + v[1];", 450,
         ""},
        {"vector_float v; v.push_back(1.5f); vector_float w(v); w[0] = 2; return int(v[0] * 2 + w[0]);", 5, ""},
        {"vector_int v; v.pop_back(); return v.size();", 0, ""},
        {"vector_int v(2); v.resize(4); vector_int w; w = v; return w.size();", 4, ""},
        {"vector_int v(3); return v[-1];", asEXECUTION_EXCEPTION, "Array Index Out of Bounds."},
        {"vector_int v(3); return v[3];", asEXECUTION_EXCEPTION, "Array Index Out of Bounds."},
        {"vector_int v(1); v.resize(-1); return 0;", asEXECUTION_EXCEPTION, "Negative vector size."},
        {"vector_int v(-5); return v.size();", asEXECUTION_EXCEPTION, "Negative vector size."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.body);
        std::string exception;
        EXPECT_EQ(RunTest(std::string("int test() { ") + test.body + " }", &exception), test.result);
        // An empty text means that no exception was raised.
        EXPECT_EQ(exception, test.exception);
    }
}

TEST_F(ScriptManagerTest, EngineRegistrationsLeaveAModuleThatBuilds)
{
    // A module with nothing in it is refused whatever the configuration.
    EXPECT_GE(BuildModule("minimal", "void f() {}"), 0);
    // Names the registered types together, so that a bad registration of one of them would fail
    // the build.
    EXPECT_GE(BuildModule("strings", "string s = \"text\"; vector_int v; vector_float w;"), 0);
    EXPECT_EQ(Engine()->GetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES), 1u);
    EXPECT_EQ(Engine()->GetEngineProperty(asEP_AUTO_GARBAGE_COLLECT), 0u);
}

TEST_F(ScriptManagerTest, ScriptFilesThatWouldStopTheEngineAreRefusedBeforeItSeesThem)
{
    const auto repeat = [](const std::string& text, int times) {
        std::string repeated;
        for (int time = 0; time < times; ++time)
            repeated += text;
        return repeated;
    };
    // The function's braces add a level: 255 parentheses make 256 and still build.
    const auto nested = [&repeat](int depth) {
        return "int f() { return " + repeat("(", depth) + "1" + repeat(")", depth) + "; }\n";
    };
    const auto conditions = [&repeat](int depth) {
        return "int f() { return " + repeat("true ? ", depth) + "1" + repeat(" : 2", depth) + "; }\n";
    };
    // Both the condition and the parenthesis count, so a repeat adds two levels: 127 repeats and
    // the function body make 255, and 129 make 259.
    const auto mixed = [&repeat](int depth) {
        return "int f() { return " + repeat("true ? (", depth) + "1" + repeat(") : 2", depth) + "; }\n";
    };
    // These ifs follow one another without braces, so they form a chain and do not add brace
    // depth.
    const auto ifs = [&repeat](int count) { return "void f() { " + repeat("if (true) ", count) + "{} }\n"; };
    const auto elseIfs = [&repeat](int count) {
        return "void f(int a) { if (a == 0) {} " + repeat("else if (a == 1) { a = 2; } ", count) + "}\n";
    };
    // n terms take 2n - 1 characters, so 256 terms make 511.
    const auto terms = [&repeat](int count) { return "1" + repeat("+1", count - 1); };
    // The running number makes parameter names unique. With an empty item the list is just 0, 1, 2
    // and so on, which serves as call arguments.
    const auto list = [](const char* item, int count) {
        std::string items;
        for (int index = 0; index < count; ++index)
            items += (index == 0 ? "" : ", ") + std::string(item) + std::to_string(index);
        return items;
    };
    // 100 characters is the shortest name refused; cutting one off gives the longest accepted.
    const std::string longName(100, 'N');
    // A run of type tokens 104 characters long before the variable's name.
    const auto handleOf = [&longName](std::size_t nameLength) {
        const std::string type = longName.substr(1);
        // The variable's name starts at column 119, after 11 characters for "void f() { ", 6 for
        // "const ", 99 for the type and 2 for the handle sign and blank. The refusal is reported
        // there.
        return "class " + type + " {}\nvoid f() { const " + type + "@ " + std::string(nameLength, 'h') + " = null; }\n";
    };
    std::string values;
    // 1500 enumerators with values, to show that the limits on lists and chains do not catch a
    // long enum.
    for (int value = 0; value < 1500; ++value)
        values += "V" + std::to_string(value) + " = 1, ";
    struct Case
    {
        std::string text;
        // Null marks a text that has to build.
        const char* refusal;
        // Where the refusal is named, when it matters.
        int row = 0;
        // Columns count from 1, and a row of 0 leaves the position unchecked.
        int column = 0;
    };
    // The text with a null byte is built with its length, 12 + 1 + 12 = 25, as the literal would
    // otherwise end early. For the long lists and the ones with too many items, the position is
    // the opening parenthesis: column 7 in "void f(". For namespaces it is the brace of the
    // fifteenth, 14 * 22 + 21 = 329. A string of 400 characters is refused as a default argument,
    // while one of 1000 passes in a call.
    const Case cases[] = {
        {"void f(int &\n+ x) {}\n", ScriptTextGuard::kReferencePlus},
        {std::string("void f() {}\n\0void g() {}\n", 25), ScriptTextGuard::kNulByte},
        {"[meta] void f() {}\nstring s = \"\"\"open", ScriptTextGuard::kOpenString},
        {"class " + longName + " {}\nvoid f() {}\n", ScriptTextGuard::kLongName},
        {"void f() { int " + longName + " = 0; }\n", ScriptTextGuard::kLongName},
        {nested(257), ScriptTextGuard::kDeepNesting},
        {"void f() " + repeat("{", 257) + repeat("}", 257) + "\n", ScriptTextGuard::kDeepNesting},
        {conditions(257), ScriptTextGuard::kDeepNesting},
        {mixed(129), ScriptTextGuard::kDeepNesting},
        {ifs(1001), ScriptTextGuard::kLongChain},
        {"void f() { int a; " + repeat("a = ", 1001) + "1; }\n", ScriptTextGuard::kLongChain},
        {elseIfs(501), ScriptTextGuard::kLongChain},
        // The engine writes these whole into a declaration or a message,
        // which it cannot format past 1023 characters: 256 terms of a
        // default argument stop it.
        {"int g() { return 0; }\nvoid f(int a = " + terms(256) + ") {}\n", ScriptTextGuard::kLongList, 2, 7},
        {"void f(string s = \"" + std::string(400, 's') + "\") {}\n", ScriptTextGuard::kLongList, 1, 7},
        {"void f(" + list("int a", 33) + ") {}\n", ScriptTextGuard::kManyItems, 1, 7},
        {"void f() {}\nvoid g() {\n  f(" + list("", 33) + ");\n}\n", ScriptTextGuard::kManyItems, 3, 4},
        {handleOf(56), ScriptTextGuard::kLongType, 2, 119},
        {repeat("namespace Namespace { ", 15) + "void f() {}" + repeat(" }", 15) + "\n",
         ScriptTextGuard::kLongNamespace, 1, 329},
        // The limits themselves still build (the function's own braces are
        // one level).
        {"class " + longName.substr(1) + " {}\nvoid f() {}\n", nullptr},
        {nested(255), nullptr},
        {conditions(255), nullptr},
        {mixed(127), nullptr},
        {ifs(1000), nullptr},
        {elseIfs(333), nullptr},
        {"enum Many { " + values + "}\nvoid f() {}\n", nullptr},
        {"int f(int a = " + terms(90) + ") { return a; }\nint g() { return f(); }\n", nullptr},
        {"void f(string s) {}\nvoid g() { f(\"" + std::string(1000, 's') + "\"); }\n", nullptr},
        {"void f(" + list("int a", 32) + ") {}\n", nullptr},
        {handleOf(55), nullptr},
        {repeat("namespace Namespace { ", 14) + "void f() {}" + repeat(" }", 14) + "\n", nullptr},
    };
    ScriptManager* manager = GetScriptManager();
    manager->GetEngineHolder()->messageHandler = KeepMessage;
    int file = 0;
    for (const Case& test : cases)
    {
        // The path doubles as the unit's name, and a name registers once, so every case needs a
        // new number.
        const std::string path = "Scripts/form" + std::to_string(file++) + ".as";
        SCOPED_TRACE(path + ": " + test.text.substr(0, 60));
        Put(path.c_str(), test.text);
        std::unique_ptr<ScriptUnit> unit =
            manager->CreateScriptUnit(path.c_str(), ScriptUnit::kScriptFile, path.c_str());
        // Emptied for each case, so that the count below covers this build alone.
        g_handled.clear();
        const std::int32_t built = manager->BuildScriptFile(*unit);
        if (!test.refusal)
        {
            EXPECT_EQ(built, 1);
            continue;
        }
        EXPECT_EQ(built, asINVALID_DECLARATION);
        // Exactly one message shows that the engine did not go on to parse the text and add its
        // own. The entry is read next, hence the assertion.
        ASSERT_EQ(g_handled.size(), 1u);
        EXPECT_STREQ(g_handled[0].text.CStr(), test.refusal);
        EXPECT_STREQ(g_handled[0].section.CStr(), path.c_str());
        if (test.row != 0)
        {
            // The position must point into the script file as written, so that its author can find
            // the spot.
            EXPECT_EQ(g_handled[0].row, test.row);
            EXPECT_EQ(g_handled[0].column, test.column);
        }
    }
    // Taken away again, so that later messages from this engine no longer land in the shared list.
    manager->GetEngineHolder()->messageHandler = nullptr;
}
