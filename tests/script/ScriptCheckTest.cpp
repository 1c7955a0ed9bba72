/*
 * Checks that script sections can be compiled against a text description of the script interface,
 * with no live engine needed. WriteInterface dumps what the live engine has registered, and
 * CheckScriptSections reads such a text, builds the sections and returns its messages in order,
 * the build's verdict last. An interface that cannot be accepted ends the check before any success
 * is reported. Two smaller tools are tested as well: the scan that lists parameters and local
 * declarations with their brace depth, and the text splitter.
 */
#include "support/ScriptHostTest.h"

#include "script/ScriptCheck.h"
#include "script/ScriptDeclarationScan.h"
#include "script/ScriptRegistration.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace AngelScript;

namespace
{
    class ScriptCheckTest : public ScriptHostTest
    {
    protected:
        std::string WriteInterface()
        {
            // The file goes into the test's own folder. The live engine must still exist here,
            // since its registrations are what gets written.
            const std::string path = folder.PathOf("interface.txt");
            EXPECT_EQ(WriteScriptInterface(path.c_str()), 0);
            return path;
        }

        // Information and warnings are passed over even when they contain the text.
        static bool HasErrorMentioning(const std::vector<ScriptMessage>& messages, const std::string& text)
        {
            for (const ScriptMessage& message : messages)
            {
                if (message.type == ScriptMessage::kError && std::string(message.text.CStr()).find(text) != std::string::npos)
                    return true;
            }
            return false;
        }

        static std::vector<ScriptDeclaration> Scan(const std::string& text)
        {
            return GetScriptManager()->ScanDeclarations(text.c_str(), text.size());
        }
    };

    // Uses string and vector_int on purpose: neither is built into the language, so this builds
    // only when the interface text brings them along.
    constexpr const char* kMain = "void main()\n{\n    string s = \"text\";\n    vector_int v(2);\n    v[0] = s.length();\n}\n";
}

TEST_F(ScriptCheckTest, SectionsBuildAgainstTheWrittenInterface)
{
    const std::string path = WriteInterface();
    // With the live engine gone, the check has just the file to learn the types from.
    DestroyScriptManager();

    std::vector<ScriptMessage> messages = CheckScriptSections(path.c_str(), {kMain}, {"main.as"});
    ASSERT_FALSE(messages.empty());
    // The leading newline belongs to the message. The verdict concerns the whole build, so its
    // section is empty.
    EXPECT_STREQ(messages.back().text.CStr(), "\nSCRIPT SUCCESSFULLY BUILT");
    EXPECT_EQ(messages.back().type, ScriptMessage::kInformation);
    EXPECT_STREQ(messages.back().section.CStr(), "");
    // The check left the live engine alone.
    EXPECT_EQ(ExistingScriptManager(), nullptr);

    // The first section is sound and the second is broken, so the first message must carry the
    // name at the same index as the broken text.
    messages = CheckScriptSections(path.c_str(), {kMain, "void other( {"}, {"main.as", "other.as"});
    ASSERT_GE(messages.size(), 2u);
    EXPECT_STREQ(messages.back().text.CStr(), "Script failed to build");
    EXPECT_EQ(messages.back().type, ScriptMessage::kError);
    EXPECT_STREQ(messages.front().section.CStr(), "other.as");
    EXPECT_EQ(messages.front().type, ScriptMessage::kError);

    // A name the interface lacks is a build error; an include is refused.
    messages = CheckScriptSections(path.c_str(), {"void f(int &+x) {}"}, {"main.as"});
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(HasErrorMentioning(messages, "followed by '+'"));
    messages = CheckScriptSections(path.c_str(), {"void main() { Unknown u; }"}, {"main.as"});
    EXPECT_STREQ(messages.back().text.CStr(), "Script failed to build");
    // The include is refused as such, so whether the named file exists does not matter.
    messages = CheckScriptSections(path.c_str(), {"#include \"/etc/hostname\"\nvoid main() {}"}, {"main.as"});
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(HasErrorMentioning(messages, "includes are not allowed"));
    EXPECT_STRNE(messages.back().text.CStr(), "\nSCRIPT SUCCESSFULLY BUILT");
}

TEST_F(ScriptCheckTest, UnreadableInterfacesEndTheCheckWithTheirMessage)
{
    const std::string missing = folder.PathOf("none.txt");
    std::vector<ScriptMessage> messages = CheckScriptSections(missing.c_str(), {kMain}, {"main.as"});
    // A missing interface gives exactly one message: the sections are not built, so they add none
    // of their own.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::string(messages[0].text.CStr()), "Failed to open config file in path: '" + missing + "'");
    EXPECT_EQ(messages[0].type, ScriptMessage::kError);

    // Entries cut short by the end of the text would be read past it.
    for (const char* text : {"objtype \"Broken\n", "ep", "ep 1", "access", "objprop \"string\" \"int a\" 0",
                             "func \"void f()\"\nenumval E", "ep 1 1\nep// comment"})
    {
        SCOPED_TRACE(text);
        std::istringstream garbage(text);
        messages = CheckScriptSections(garbage, "garbage", {kMain}, {"main.as"});
        // These texts break off at different places, so which message comes is left open. What
        // counts is that there is one and that none claims success.
        ASSERT_FALSE(messages.empty());
        for (const ScriptMessage& message : messages)
            EXPECT_STRNE(message.text.CStr(), "\nSCRIPT SUCCESSFULLY BUILT");
    }
    // The first entry is complete, and the second has its type name but neither behaviour number
    // nor declaration.
    std::istringstream cut("ep 1 1\nobjbeh \"string\"");
    messages = CheckScriptSections(cut, "cut", {kMain}, {"main.as"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].text.CStr(), "The script interface ends inside an entry");
    EXPECT_STREQ(messages[0].section.CStr(), "cut");

    // The engine cannot report the refusal of an entry this long.
    std::istringstream tooLong("objtype \"Matrix\" 1\nobjmthd \"Matrix\" \"" + std::string(140, 'x') + "\"\n");
    // Matrix is registered properly first, so the 140 characters that follow are the one thing to
    // refuse.
    messages = CheckScriptSections(tooLong, "long", {kMain}, {"main.as"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].text.CStr(), "The script interface has an entry too long for the engine to report");

    // The same rule as for script sections above, here applied to a declaration inside the
    // interface.
    std::istringstream reference("func \"void f(int&+ x)\"\n");
    messages = CheckScriptSections(reference, "reference", {kMain}, {"main.as"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].text.CStr(), "A reference followed by '+' is not accepted");

    // 100 is the shortest length refused, which makes this the edge case.
    std::istringstream longName("objtype \"" + std::string(100, 'N') + "\" 1\n");
    messages = CheckScriptSections(longName, "name", {kMain}, {"main.as"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].text.CStr(), "A name of 100 characters or more is not accepted");

    // A type registered again under a name that still parses as it.
    for (const char* again : {"objtype \"string//\" 1\n", "objtype \"string \" 1\n", "objtype \"1x\" 1\n", "objtype \"float\" 1\n"})
    {
        SCOPED_TRACE(again);
        // A valid string type comes first, then the doubtful name: one with a comment start, one
        // with a trailing space, one beginning with a digit and one that is a keyword.
        std::istringstream typeName("objtype \"string\" 1\n" + std::string(again));
        messages = CheckScriptSections(typeName, "type", {kMain}, {"main.as"});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_STREQ(messages[0].text.CStr(), "The script interface names an object type that is not a plain name");
    }

    // The entry is well formed and its declaration parses, so the behaviour number 22 is the only
    // ground for refusal.
    std::istringstream behaviour("objtype \"Matrix\" 1\nobjbeh \"Matrix\" 22 \"void f()\"\n");
    messages = CheckScriptSections(behaviour, "behaviour", {kMain}, {"main.as"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0].text.CStr(), "The script interface names a behaviour the engine does not know");
}

TEST_F(ScriptCheckTest, LongestRegisteredDeclarationsStillLoad)
{
    // One float here and fifteen from the loop make the sixteen parameters of a 4x4 matrix
    // constructor.
    std::string floats = "float";
    for (int i = 1; i < 16; ++i)
        floats += ", float";
    // 7 + 16 * 5 + 15 * 2 + 1 = 118 characters. The length limit on interface entries must leave
    // room for a declaration this long.
    const std::string declaration = "void f(" + floats + ")";
    // The size of 64 bytes is sixteen four-byte floats.
    ASSERT_GE(Engine()->RegisterObjectType("XMFLOAT4X4", 64, asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_CONSTRUCTOR |
                                                                  asOBJ_APP_CLASS_ASSIGNMENT), 0);
    // The body is empty because only the declaration is under test. The unary plus turns the
    // lambda into the plain function pointer that asFUNCTION takes.
    ASSERT_GE(Engine()->RegisterObjectBehaviour("XMFLOAT4X4", asBEHAVE_CONSTRUCT, declaration.c_str(),
                                                asFUNCTION(+[](asIScriptGeneric*) {}), asCALL_GENERIC),
              0);
    const std::string path = WriteInterface();
    const std::vector<ScriptMessage> messages =
        CheckScriptSections(path.c_str(), {"void main() { XMFLOAT4X4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); }"},
                            {"main.as"});
    ASSERT_FALSE(messages.empty());
    EXPECT_STREQ(messages.back().text.CStr(), "\nSCRIPT SUCCESSFULLY BUILT");
}

TEST_F(ScriptCheckTest, ScanListsParametersAndDeclarationsWithTheirDepth)
{
    // Parameters have depth 0 and the function body depth 1. A declaration ends before its
    // initializer, which leaves the blank in "int x "; the return statement is listed while x++ is
    // not.
    const std::vector<ScriptDeclaration> example = {
        {"int a", 0}, {"float b", 0}, {"int x ", 1}, {"return x", 1}};
    EXPECT_EQ(Scan("int f(int a, float b)\n{\n    int x = a;\n    x++;\n    return x;\n}\n"), example);

    struct Case
    {
        const char* text;
        std::vector<ScriptDeclaration> found;
    };
    // The texts cover where a declaration is cut: "int a = 3" stops before the equals sign and
    // keeps its blank, and "int b(4)" stops before the parenthesis. Globals are not listed, an ==
    // inside a condition does not count as an initializer, and stray closing braces yield nothing.
    const Case cases[] = {
        // For headers, member accesses, break and continue are left out.
        {"void f() { for (int i = 0; i < 3; i++) { float y = 1; break; continue; } }", {{"float y ", 2}}},
        {"void f() { obj.call(1); string s; }", {{"string s", 1}}},
        {"void f() { if (a == b) int c = 2; }", {{"int c ", 1}}},
        // An unterminated last statement is dropped.
        {"void f() { int a; int b", {{"int a", 1}}},
        {"void f(int a = 3) { int b(4); }", {{"int a ", 0}, {"int b", 1}}},
        {"// comment\nint global = 1;\n", {}},
        {"}}} int a; {", {}},
        {"", {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(Scan(test.text), test.found);
    }
}

TEST(SplitTextTest, EmptyWordsOnlyBetweenDelimiters)
{
    using Words = std::vector<std::string>;
    // A delimiter at the end adds no empty word, so the scan's "int x " splits into type and name.
    // A leading or doubled delimiter does add one.
    EXPECT_EQ(SplitText("int x ", ' '), (Words{"int", "x"}));
    EXPECT_EQ(SplitText("a  b", ' '), (Words{"a", "", "b"}));
    EXPECT_EQ(SplitText(" a", ' '), (Words{"", "a"}));
    // Empty text gives no words at all, not one empty word.
    EXPECT_EQ(SplitText("", ' '), Words{});
    EXPECT_EQ(SplitText("one", ','), Words{"one"});
}
