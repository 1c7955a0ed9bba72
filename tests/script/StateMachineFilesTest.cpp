/*
 * Checks how state machine files are parsed, merged, saved and listed. Most tests put an XML
 * document into the fixture's folder, load it into a StateMachineTemplate and inspect the groups,
 * states, links and triggers that result. Template files fill the template's own sorted state
 * list, while definitions files fill the state lists of the groups. Formulas on transitions need
 * the expression parser, which the fixture creates before each test, and compile errors end up in
 * a shared error slot. The last test goes through the manager, which loads the templates named in
 * a list file.
 */
#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/LayoutEntry.h"
#include "script/MachineList.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineManager.h"
#include "script/StateMachineNames.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "script/StateTransition.h"
#include "script/StateTrigger.h"
#include "support/ScriptFolderTest.h"
#include "support/XmlContent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace
{
    // Has to stay above kGuard, which is built from it: these strings are initialised at run time
    // in the order they are defined. The encoding also matters, because the lone byte \xB1 in a
    // group name is a letter in ISO-8859-2 but would be malformed in UTF-8.
    const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\" ?>\r\n";

    // Both arguments go into the document verbatim, so a caller escapes special characters itself,
    // as in "A &gt; 0.5", and can also pass a broken body on purpose.
    std::string TemplateDocument(const std::string& rootAttributes, const std::string& body)
    {
        return kDeclaration + "<SCRIPT " + rootAttributes + ">\r\n" + body + "</SCRIPT>\r\n";
    }

    std::string Template(const std::string& body)
    {
        return TemplateDocument("type=\"StatesMachine_Template\" textid=\"SM_GUARD\" version=\"1.0.0.0\"", body);
    }

    // Every element kind, state type and trigger slot and type, and what
    // the reader has to skip: a group without id, a state of a group not
    // read yet, a link to itself and links to states not read yet. The
    // second link from S_IDLE to S_WALK adds to the first one's transition.
    const std::string kGuard = Template(
        "<GROUP id=\"1\" textid=\"G_IDLE\" name=\"idle\" />\r\n"
        "<GROUP id=\"2\" textid=\"G_ALERT\" name=\"al\xB1rm\" />\r\n"
        "<GROUP textid=\"G_NO_ID\" />\r\n"
        "<!--====-->\r\n"
        "<STATE id=\"12\" textid=\"S_WALK\" name=\"\" group=\"G_IDLE\" />\r\n"
        "<STATE id=\"10\" textid=\"S_IDLE\" name=\"idle\" group=\"G_IDLE\" type=\"SNT_START\" />\r\n"
        "<STATE id=\"20\" textid=\"S_HIT\" group=\"G_ALERT\" type=\"SNT_INTERRUPT\" />\r\n"
        "<STATE id=\"30\" textid=\"S_FLAG\" group=\"G_ALERT\" type=\"SNT_FLAG\" value=\"1.5\" />\r\n"
        "<STATE id=\"40\" textid=\"S_ODD\" group=\"G_ALERT\" type=\"SNT_OTHER\" />\r\n"
        "<STATE id=\"50\" textid=\"S_EARLY\" group=\"G_LATE\" />\r\n"
        "<LINK srcTextId=\"S_IDLE\" destTextId=\"S_WALK\"><TRANSITION expr=\"A &gt; 0.5\" pri=\"1\">"
        "<TRIGGER slot=\"TTS_A\" type=\"TTT_COMMAND\" /><TRIGGER slot=\"TTS_B\" type=\"TTT_MANUAL\" />"
        "<TRIGGER slot=\"TTS_C\" type=\"TTT_FLAG\" /><TRIGGER slot=\"TTS_A\" /></TRANSITION></LINK>\r\n"
        "<LINK srcTextId=\"S_IDLE\" destTextId=\"S_IDLE\"><TRANSITION expr=\"1\" /></LINK>\r\n"
        "<LINK srcTextId=\"S_IDLE\" destTextId=\"S_HIT\"><TRANSITION expr=\"rnd &lt; 0.3\" pri=\"5\" /></LINK>\r\n"
        "<LINK srcTextId=\"S_IDLE\" destTextId=\"S_WALK\"><TRANSITION pri=\"7\" /></LINK>\r\n"
        "<LINK srcTextId=\"S_WALK\" destTextId=\"S_EARLY\" />\r\n"
        "<LINK srcTextId=\"S_WALK\" destTextId=\"S_LATE\" />\r\n"
        "<STATE id=\"60\" textid=\"S_LATE\" group=\"G_IDLE\" />\r\n"
        "<GROUP id=\"3\" textid=\"G_LATE\" name=\"late\" />\r\n");

    // A trigger kind with one argument of each type, the first float 0.
    class ArgumentTrigger : public StateTrigger
    {
    public:
        ArgumentTrigger(StateTransition* owner, std::uint32_t slot) : StateTrigger(owner, slot, TTT_SCRIPT) {}
        std::uint32_t GetArgumentCount() const override { return 4; }
        // The index must be below GetArgumentCount(), as it goes straight into a table of four
        // entries.
        std::int32_t GetArgumentType(std::uint32_t index) const override
        {
            constexpr std::int32_t kTypes[] = {kTriggerArgumentFloat, kTriggerArgumentFloat, kTriggerArgumentInteger,
                                               kTriggerArgumentNone};
            return kTypes[index];
        }
        // Index 0 gives 0.0 and index 1 gives 2.5, so the save test can tell a zero float from one
        // that has a value.
        float GetFloatArgument(std::uint32_t index) const override { return index == 1 ? 2.5f : 0.0f; }
        std::int32_t GetIntArgument(std::uint32_t index) const override { return index == 2 ? -7 : 0; }
    };

    class StateMachineFilesTest : public ScriptFolderTest
    {
    protected:
        // The error slot is shared by the whole process, so it is cleared here and again in
        // TearDown; otherwise an error left by one test could be taken for the result of another.
        // The parser must exist before a test loads or sets a formula.
        void SetUp() override
        {
            ScriptFolderTest::SetUp();
            GetExpressionErrorSlot().Clear();
            CreateExpressionParser();
        }
        // Undoes SetUp in reverse order. The manager goes first, while the parser is still there,
        // and the base class cleans up last.
        void TearDown() override
        {
            DestroyStateMachineManager();
            DestroyExpressionParser();
            GetExpressionErrorSlot().Clear();
            ScriptFolderTest::TearDown();
        }

        // Looks the target up by text id in the template that owns the source state, then follows
        // the link to it. Nothing is checked for null, so the target must exist and be linked from
        // the source state.
        static const StateTransition& TransitionOf(const StateNode* from, const char* to)
        {
            return *from->FindLink(from->GetTemplate()->FindStateByTextId(to))->transition;
        }
    };
}

TEST(StateMachineNames, ParseAndNameTheFileEnumerations)
{
    EXPECT_EQ(ParseStateNodeType("SNT_FLAG"), SNT_FLAG);
    // Matching is case-sensitive, and an unknown or null name falls back to SNT_PREDEFINED rather
    // than to an error value.
    EXPECT_EQ(ParseStateNodeType("snt_flag"), SNT_PREDEFINED);
    EXPECT_EQ(ParseStateNodeType(nullptr), SNT_PREDEFINED);
    EXPECT_EQ(ParseTriggerType("TTT_SCRIPT"), TTT_SCRIPT);
    EXPECT_EQ(ParseTriggerType("TTT_UNKNOWN"), TTT_UNKNOWN);
    // A longer name that merely starts with a known one does not match.
    EXPECT_EQ(ParseTriggerType("TTT_SCRIPTS"), TTT_UNKNOWN);
    EXPECT_EQ(ParseTriggerSlot("TTS_B"), 1u);
    // Only the length and the fifth character decide the slot: 'C' - 'A' gives 2 whatever the
    // first four characters are. A lower-case letter, a sixth character or null gives 25.
    EXPECT_EQ(ParseTriggerSlot("xyzwC"), 2u);
    EXPECT_EQ(ParseTriggerSlot("TTS_b"), 25u);
    EXPECT_EQ(ParseTriggerSlot("TTS_AB"), 25u);
    EXPECT_EQ(ParseTriggerSlot(nullptr), 25u);
    for (std::int32_t type = SNT_PREDEFINED; type <= SNT_FLAG; ++type)
        EXPECT_EQ(ParseStateNodeType(StateNodeTypeName(type)), type);
    for (std::int32_t type = TTT_MANUAL; type <= TTT_SCRIPT; ++type)
        EXPECT_EQ(ParseTriggerType(TriggerTypeName(type)), type);
    // 25 is both the answer for a bad name and a slot with a name of its own, so a caller cannot
    // tell the two apart by the number.
    for (std::uint32_t slot = 0; slot <= 25; ++slot)
        EXPECT_EQ(ParseTriggerSlot(TriggerSlotName(slot)), slot);
    // One past the last state type, one below the first trigger type and one past the last slot:
    // out of range, the name functions return null.
    EXPECT_EQ(StateNodeTypeName(4), nullptr);
    EXPECT_EQ(TriggerTypeName(-1), nullptr);
    EXPECT_EQ(TriggerSlotName(26), nullptr);
}

TEST_F(StateMachineFilesTest, TemplateReadsInDocumentOrder)
{
    Put("Machines/guard.smt", kGuard);
    StateMachineTemplate machine(false);
    // The file was stored as Machines/guard.smt, so this load succeeds only if the path is matched
    // without regard to case.
    ASSERT_TRUE(machine.Load("machines/GUARD.smt"));
    EXPECT_STREQ(machine.GetTextId(), "SM_GUARD");
    // G_IDLE, G_ALERT and G_LATE count; the group without an id is dropped.
    ASSERT_EQ(machine.GetGroupCount(), 3u);
    EXPECT_STREQ(machine.GetGroup(1)->GetName(), "al\xB1rm");

    // Sorted by id; S_EARLY named a group not read yet.
    ASSERT_EQ(machine.GetStateListCount(), 6u);
    // The file has 12 before 10, so this order comes from sorting and not from reading. Id 50 is
    // missing because S_EARLY was dropped.
    const std::int32_t ids[] = {10, 12, 20, 30, 40, 60};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(machine.GetState(i)->GetId(), ids[i]);
    EXPECT_EQ(machine.FindStateByTextId("S_EARLY"), nullptr);
    // States read from a template file go into the template's own list, and the groups' lists stay
    // empty. Definitions files do the opposite.
    EXPECT_EQ(machine.GetGroupStateCount(), 0u);
    StateNode* idle = machine.FindStateByTextId("S_IDLE");
    EXPECT_EQ(machine.GetStartState(), idle);
    EXPECT_EQ(machine.GetInterruptState(0), machine.FindStateByTextId("S_HIT"));
    EXPECT_EQ(machine.GetFlagState(0), machine.FindStateByTextId("S_FLAG"));
    EXPECT_EQ(machine.FindStateByTextId("S_FLAG")->GetValue(), 1.5f);
    EXPECT_EQ(machine.FindStateByTextId("S_ODD")->GetType(), SNT_PREDEFINED);

    // The self link is ignored and the second link merged: priority 7 now
    // leads, with the first link's formula and triggers.
    ASSERT_EQ(idle->GetLinkCount(), 2u);
    // Before the merge S_WALK had priority 1 against 5 for S_HIT. It comes first only if the links
    // are put in order again after the second link raises it to 7.
    EXPECT_STREQ(idle->GetLink(0)->destination->GetTextId(), "S_WALK");
    const StateTransition& walk = TransitionOf(idle, "S_WALK");
    EXPECT_EQ(walk.GetPriority(), 7);
    // The second link has no expr attribute, so a non-zero id shows that the formula compiled for
    // the first link was kept.
    EXPECT_NE(walk.GetExpression().GetId(), 0);
    // TTS_A: a base trigger; TTS_B: declared without object; TTS_C refused;
    // a trigger without type is skipped.
    EXPECT_EQ(walk.GetTriggerCount(), 2u);
    ASSERT_NE(walk.GetTrigger(0), nullptr);
    EXPECT_EQ(walk.GetTrigger(0)->GetKind(), TTT_UNKNOWN);
    EXPECT_EQ(walk.GetTrigger(1), nullptr);
    // The value 1 is bit 0 alone, for slot A. Slot B was declared but holds no object, and it sets
    // no bit.
    EXPECT_EQ(idle->GetTriggerVariableMask(), 1u);
    EXPECT_EQ(TransitionOf(idle, "S_HIT").GetPriority(), 5);
    // One target was dropped with its group and the other comes later in the file. Links are
    // resolved while reading, and an unresolved one is not tried again at the end.
    EXPECT_EQ(machine.FindStateByTextId("S_WALK")->GetLinkCount(), 0u);

    // Read again, the template holds the new file's states only, each in a
    // group that exists.
    ASSERT_NE(machine.CreateInstance(1), nullptr);
    ASSERT_TRUE(machine.Load("Machines/guard.smt"));
    EXPECT_EQ(machine.GetStateListCount(), 6u);
    EXPECT_EQ(machine.GetInstanceCount(), 0u);
    EXPECT_STREQ(machine.FindStateByTextId("S_IDLE")->GetGroup()->GetTextId(), "G_IDLE");
    EXPECT_EQ(machine.GetStartState(), machine.FindStateByTextId("S_IDLE"));
}

TEST_F(StateMachineFilesTest, TemplatesThatDoNotLoad)
{
    // The first cases break the root's type or textid, the later ones the shape of the document.
    // Element names are case-sensitive here, and a file without an XML declaration is refused even
    // though its root is right.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"placeholder name", TemplateDocument("type=\"StatesMachine_Template\" textid=\"SM_TEMP_DEFAULT\"", "")},
        {"empty name", TemplateDocument("type=\"StatesMachine_Template\" textid=\"\"", "")},
        {"no name", TemplateDocument("type=\"StatesMachine_Template\"", "")},
        {"other type", TemplateDocument("type=\"StatesMachine_Definitions\" textid=\"SM_X\"", "")},
        {"no type", TemplateDocument("textid=\"SM_X\"", "")},
        {"root in other case", "<?xml version=\"1.0\"?><script type=\"StatesMachine_Template\" textid=\"SM_X\"/>"},
        {"no declaration", "<SCRIPT type=\"StatesMachine_Template\" textid=\"SM_X\"/>"},
        {"not well-formed", TemplateDocument("type=\"StatesMachine_Template\" textid=\"SM_X\"", "<GROUP>")},
        {"empty", ""},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        Put("bad.smt", test.text);
        // A new template for each case keeps anything left by one refused file from affecting the
        // next.
        StateMachineTemplate machine(false);
        EXPECT_FALSE(machine.Load("bad.smt"));
    }
    StateMachineTemplate machine(false);
    EXPECT_FALSE(machine.Load("missing.smt"));
    EXPECT_FALSE(machine.Load(""));

    // A formula that does not compile stops the load there and leaves its
    // error in the slot.
    Put("bad.smt", Template("<GROUP id=\"1\" textid=\"G\" /><STATE id=\"1\" textid=\"S1\" group=\"G\" />"
                            "<STATE id=\"2\" textid=\"S2\" group=\"G\" />"
                            "<LINK srcTextId=\"S1\" destTextId=\"S2\"><TRANSITION expr=\"sin(1)\" pri=\"3\" /></LINK>"));
    EXPECT_FALSE(machine.Load("bad.smt"));
    EXPECT_NE(GetExpressionErrorSlot().code, ExpressionErrorCode::kNone);
    // The link already exists when its formula fails, but the priority is taken from the file only
    // after the formula compiles. The transition therefore keeps 0 and not the 3 in the file, and
    // a failed load leaves a partly filled template.
    EXPECT_EQ(TransitionOf(machine.FindStateByTextId("S1"), "S2").GetPriority(), 0);
}

TEST_F(StateMachineFilesTest, TablesTakeTheFirstTwentyStatesOfEachKind)
{
    std::string body = "<GROUP id=\"0\" textid=\"G\" />";
    // Makes 21 states of each kind, one more than a table holds. Interrupt ids fall from 100 to 80
    // while flag ids rise from 200 to 220, so a table ordered by id would differ from one ordered
    // by position in the file.
    for (int i = 0; i < 21; ++i)
    {
        body += "<STATE id=\"" + std::to_string(100 - i) + "\" textid=\"I" + std::to_string(i) +
                "\" group=\"G\" type=\"SNT_INTERRUPT\" />";
        body += "<STATE id=\"" + std::to_string(200 + i) + "\" textid=\"F" + std::to_string(i) +
                "\" group=\"G\" type=\"SNT_FLAG\" />";
    }
    Put("many.smt", Template(body));
    StateMachineTemplate machine(false);
    ASSERT_TRUE(machine.Load("many.smt"));
    EXPECT_EQ(machine.GetStateListCount(), 42u);
    for (std::uint32_t i = 0; i < 20; ++i)
    {
        // I0 has the highest interrupt id, 100, yet it takes entry 0: the tables follow the order
        // of reading, although the state list is sorted by id.
        EXPECT_STREQ(machine.GetInterruptState(i)->GetTextId(), ("I" + std::to_string(i)).c_str());
        EXPECT_STREQ(machine.GetFlagState(i)->GetTextId(), ("F" + std::to_string(i)).c_str());
    }
    // With all 20 entries taken there is no free index, which is reported as -1.
    EXPECT_EQ(machine.GetFirstFreeInterrupt(), -1);
    EXPECT_EQ(machine.GetFlagState(20), nullptr);
    // A state that finds no room in its table is still in the state list and can be found by name.
    EXPECT_NE(machine.FindStateByTextId("F20"), nullptr);
}

TEST_F(StateMachineFilesTest, SavedTemplateReadsBackTheSame)
{
    // Numbers are written and read in the C locale whatever the process's.
    const bool germanNumbers = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    Put("Machines/guard.smt", kGuard);
    // The argument true makes the template keep the formula texts. Saving needs them, as the
    // compiled formula is not turned back into text.
    StateMachineTemplate read(true);
    ASSERT_TRUE(read.Load("Machines/guard.smt"));
    // A link made here has no formula text: it is written as "0".
    StateNode* walk = read.FindStateByTextId("S_WALK");
    walk->AddLink(read.FindStateByTextId("S_IDLE"));
    ASSERT_TRUE(read.Save("Out/guard.smt"));

    StateMachineTemplate reread(true);
    ASSERT_TRUE(reread.Load("Out/guard.smt"));
    // Loading the saved file and saving it again must give equal content, so anything lost or
    // changed on the way through a save shows up as a difference.
    ASSERT_TRUE(reread.Save("Out/again.smt"));
    // The locale belongs to the whole process, so it is set back before the remaining checks.
    std::setlocale(LC_ALL, "C");
    if (!germanNumbers)
        GTEST_LOG_(INFO) << "the de_DE.UTF-8 locale is not installed";

    const std::string written = Read("Out/guard.smt");
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\" ?>", 0), 0u);
    EXPECT_EQ(XmlContent(written), XmlContent(Read("Out/again.smt")));
    const std::string content = XmlContent(written);
    // Saving normalises what was read. A missing name becomes an empty one, a state of the default
    // type gets no type attribute, and 1.5 is written with six decimals. The trigger read as
    // TTT_COMMAND comes back as TTT_UNKNOWN, because only a base trigger was created for it. The
    // two links from S_IDLE to S_WALK are one transition with priority 7.
    for (const char* part :
         {"<GROUP id=\"2\" textid=\"G_ALERT\" name=\"al\xB1rm\" />",
          "<STATE id=\"30\" textid=\"S_FLAG\" name=\"\" group=\"G_ALERT\" value=\"1.500000\" type=\"SNT_FLAG\" />",
          "<STATE id=\"12\" textid=\"S_WALK\" name=\"\" group=\"G_IDLE\" />",
          "<TRANSITION expr=\"A &gt; 0.5\" pri=\"7\">\n<TRIGGER slot=\"TTS_A\" type=\"TTT_UNKNOWN\" />",
          "<LINK srcTextId=\"S_WALK\" destTextId=\"S_IDLE\">\n<TRANSITION expr=\"0\" pri=\"0\" />"})
        EXPECT_NE(content.find(part), std::string::npos) << part;
    // Links in priority order; groups come first, then a separated block of
    // states and one of links per group.
    EXPECT_LT(content.find("destTextId=\"S_WALK\""), content.find("destTextId=\"S_HIT\""));
    // G_LATE is the last group in the source file, after all the states and links. Here it stands
    // before the first separator, so a state in it would no longer name a group not read yet.
    EXPECT_LT(content.find("<GROUP id=\"3\""), content.find("<!--====-->"));

    StateMachineTemplate withoutTexts(false);
    ASSERT_TRUE(withoutTexts.Load("Machines/guard.smt"));
    // This template loaded the same file but kept no formula texts, so it refuses to save rather
    // than write links without their formulas.
    EXPECT_FALSE(withoutTexts.Save("Out/none.smt"));
    EXPECT_FALSE(read.Save(""));
}

TEST_F(StateMachineFilesTest, TriggerArgumentsAreWrittenByType)
{
    StateMachineTemplate machine(true);
    // Builds the machine by hand, with the states owned by their group. Save has to write these as
    // well as the states a template file puts into the template's own list.
    machine.AddGroup(1, "G", "g", 0, 0, 0);
    StateGroup* group = machine.GetGroup(0);
    group->AddState(std::make_unique<StateNode>(&machine, group, 1, "S1", "one"));
    group->AddState(std::make_unique<StateNode>(&machine, group, 2, "S2", "two"));
    ASSERT_TRUE(group->GetState(0)->AddLink(group->GetState(1)));
    StateTransition& transition = *group->GetState(0)->GetLink(0)->transition;
    transition.SetExpression("B");
    // Slot 2 is refused and slot 1 accepted. The first call takes the trigger by move, so the
    // second one needs a new object, built with the same slot number that is passed to SetTrigger.
    EXPECT_FALSE(transition.SetTrigger(2, std::make_unique<ArgumentTrigger>(&transition, 2)));
    ASSERT_TRUE(transition.SetTrigger(1, std::make_unique<ArgumentTrigger>(&transition, 1)));
    ASSERT_TRUE(machine.Save("args.smt"));
    // The first float is 0 and is left out, but the others keep their own numbers, so the list
    // begins at arg2. An argument of no type is still written, as "NULL".
    EXPECT_NE(XmlContent(Read("args.smt")).find("<TRIGGER slot=\"TTS_B\" type=\"TTT_SCRIPT\" arg2=\"2.500000\" "
                                                 "arg3=\"-7\" arg4=\"NULL\" />"),
              std::string::npos)
        << Read("args.smt");
}

TEST_F(StateMachineFilesTest, DefinitionsFillTheGroupsAndTheirColours)
{
    // Only G_IDLE, S_IDLE and S_HIT are complete. A group needs an id and a name, and a state
    // needs a type and a group that was accepted, so S_LOST goes because its nameless group did.
    Put("defs.xml", "<?xml version=\"1.0\"?>\n<SCRIPT type=\"StatesMachine_Definitions\">"
                    "<GROUP id=\"1\" textid=\"G_IDLE\" name=\"idle\" r=\"10\" b=\"300\" />"
                    "<GROUP id=\"2\" textid=\"G_NAMELESS\" />"
                    "<GROUP textid=\"G_NO_ID\" name=\"x\" />"
                    "<STATE id=\"5\" textid=\"S_IDLE\" name=\"idle\" group=\"G_IDLE\" type=\"SNT_START\" />"
                    "<STATE id=\"6\" textid=\"S_HIT\" name=\"hit\" group=\"G_IDLE\" type=\"SNT_INTERRUPT\" />"
                    "<STATE id=\"7\" textid=\"S_UNTYPED\" name=\"u\" group=\"G_IDLE\" />"
                    "<STATE id=\"8\" textid=\"S_LOST\" name=\"l\" group=\"G_NAMELESS\" type=\"SNT_FLAG\" />"
                    "</SCRIPT>");
    StateMachineTemplate machine("defs.xml", 4, "SM_EDITED", "edited", true);
    // Definitions that load replace the text id passed to the constructor, while the name passed
    // with it stays.
    EXPECT_STREQ(machine.GetTextId(), "SM_DEFAULT");
    EXPECT_STREQ(machine.GetName(), "edited");
    ASSERT_EQ(machine.GetGroupCount(), 1u);
    const StateGroup& idle = *machine.GetGroup(0);
    ASSERT_EQ(idle.GetStateCount(), 2u);
    EXPECT_EQ(machine.GetStateListCount(), 0u);
    EXPECT_EQ(machine.GetStartState(), idle.GetState(0));
    // S_HIT is an interrupt state and is in its group, but reading definitions does not enter it
    // in the interrupt table. The start state, in contrast, is set.
    EXPECT_EQ(machine.GetInterruptState(0), nullptr);
    const LayoutEntry* entry = machine.GetLayout().FindEntryForGroup(&idle);
    ASSERT_NE(entry, nullptr);
    // The missing g attribute counts as 255, and b keeps only its low byte: 300 & 0xFF is 44.
    EXPECT_EQ(entry->GetColour(), LayoutEntry::MakeColour(10, 255, 300 & 0xFF));
    EXPECT_EQ(entry->GetX(), 15.0f);

    Put("other.xml", "<?xml version=\"1.0\"?>\n<SCRIPT type=\"StatesMachine_Template\" />");
    StateMachineTemplate refused("other.xml", 4, "SM_EDITED", "edited", true);
    // The file has the wrong root type, so nothing is taken from it and the constructor's own text
    // id remains.
    EXPECT_STREQ(refused.GetTextId(), "SM_EDITED");
    EXPECT_FALSE(refused.LoadDefinitions("missing.xml"));
}

TEST_F(StateMachineFilesTest, MachineListLoadsTheTemplatesInsideItsFolder)
{
    const std::string simple = "<GROUP id=\"1\" textid=\"G\" /><STATE id=\"1\" textid=\"S\" group=\"G\" />";
    Put("Machines/guard.smt", kGuard);
    Put("Machines/patrol.smt",
        TemplateDocument("type=\"StatesMachine_Template\" textid=\"SM_PATROL\"", simple));
    // This is a valid template, so if it is absent from the manager the reason is its path and not
    // its content.
    Put("secret.smt", TemplateDocument("type=\"StatesMachine_Template\" textid=\"SM_SECRET\"", simple));
    Put("Machines/list.xml",
        "<?xml version=\"1.0\"?>\n<script type=\"statesMachine_FILES\">"
        "<MACHINE path=\"guard.smt\" />"
        "<MACHINE path=\"Patrol.SMT\" />"
        "<MACHINE path=\"../secret.smt\" />"
        "<MACHINE path=\"sub/../../secret.smt\" />"
        "<MACHINE path=\"root://secret.smt\" />"
        "<MACHINE path=\"/secret.smt\" />"
        "<MACHINE />"
        "<MACHINE path=\"missing.smt\" />"
        "<OTHER path=\"guard.smt\" />"
        "<machine path=\"guard.smt\" />"
        "</script>");
    StateMachineManager& manager = *GetStateMachineManager();
    // The result is 3 although only two templates exist afterwards, so it must not be read as the
    // number of templates loaded.
    EXPECT_EQ(manager.LoadMachineList("list.xml", "Machines/"), 3u);
    EXPECT_EQ(manager.GetTemplateCount(), 2u);
    EXPECT_NE(manager.FindTemplateByName("SM_PATROL"), nullptr);
    EXPECT_EQ(manager.FindTemplateByName("SM_SECRET"), nullptr);

    // A null list name, a file that is a template and not a list, and a folder name that already
    // fills kMaxPath each give 0.
    EXPECT_EQ(manager.LoadMachineList(nullptr, "Machines/"), 0u);
    EXPECT_EQ(manager.LoadMachineList("Machines/guard.smt", nullptr), 0u);
    EXPECT_EQ(manager.LoadMachineList("Machines/list.xml", std::string(MachineList::kMaxPath, 'x').c_str()), 0u);

    // A drive letter also leads out of the folder, while a plain subfolder stays inside it.
    EXPECT_FALSE(MachineList::StaysInFolder("c:/secret.smt"));
    EXPECT_TRUE(MachineList::StaysInFolder("a/b.smt"));
    // "Machines/" has 9 characters, so a name of kMaxPath - 9 reaches the limit exactly and is
    // still allowed. One character more gives an empty string and not a shortened path, which
    // could name a different file.
    EXPECT_EQ(MachineList::Join("Machines/", std::string(MachineList::kMaxPath - 9, 'x').c_str()).size(),
              MachineList::kMaxPath);
    EXPECT_EQ(MachineList::Join("Machines/", std::string(MachineList::kMaxPath - 8, 'x').c_str()), "");
}
