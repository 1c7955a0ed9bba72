/*
 * Exercises the layout that goes with a state machine template: positions, colours and comments of
 * groups, nodes and transitions, their XML file, and the search for a node or arrow under a point.
 * The tests past the path check build a GuardTemplate, reach the layout through its machine and
 * add entries with its helpers. The round trip saves from one such object and loads into another,
 * so entries have to be matched by text id, not by pointer.
 */
#include "script/LayoutEntry.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "support/ScriptFolderTest.h"
#include "support/StateMachineBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // Groups G_IDLE and G_ALERT with states S_IDLE and S_WALK, and S_ALERT,
    // in their lists; S_LOOSE in the state list has no group. S_IDLE links
    // to S_WALK and S_ALERT, S_WALK back to S_IDLE.
    struct GuardTemplate
    {
        // Groups come first because AddTo looks them up, and states before the links that join
        // them. Once built, the layout already holds an entry for each of the two groups and none
        // for a state.
        GuardTemplate() : machine(false)
        {
            machine.AddGroup(1, "G_IDLE", "idle", 200, 100, 50);
            machine.AddGroup(2, "G_ALERT", "alert", 0, 0, 255);
            idle = AddTo(0, 10, "S_IDLE");
            walk = AddTo(0, 11, "S_WALK");
            alert = AddTo(1, 12, "S_ALERT");
            loose = StateMachineBuilder::AddState(machine, 13, "S_LOOSE");
            idle->AddLink(walk);
            idle->AddLink(alert);
            walk->AddLink(idle);
        }

        // group is an index into the group list, not an id: 0 is G_IDLE, whose id is 1. The raw
        // pointer is taken before the move, which hands the node to the group and empties state.
        StateNode* AddTo(std::uint32_t group, std::int32_t id, const char* textId)
        {
            StateGroup* owner = machine.GetGroup(group);
            auto state = std::make_unique<StateNode>(&machine, owner, id, textId, textId);
            StateNode* made = state.get();
            owner->AddState(std::move(state));
            return made;
        }

        LayoutEntry* Place(StateNode* state, float x, float y, const char* comment = nullptr)
        {
            layout().AddEntry(std::make_unique<LayoutEntry>(x, y, state, nullptr, nullptr, 0, kLayoutNode, comment));
            return layout().FindEntryForState(state);
        }

        void Comment(StateNode* from, StateNode* to, const char* comment)
        {
            layout().AddEntry(
                std::make_unique<LayoutEntry>(0.0f, 0.0f, nullptr, nullptr, from->FindLink(to), 0, kLayoutTransition, comment));
        }

        StateTransition* TransitionOf(StateNode* from, StateNode* to) { return from->FindLink(to)->transition.get(); }
        StateMachineLayout& layout() { return machine.GetLayout(); }

        StateMachineTemplate machine;
        StateNode* idle;
        StateNode* walk;
        StateNode* alert;
        StateNode* loose;
    };

    class StateMachineLayoutTest : public ScriptFolderTest
    {
    };

    std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
}

TEST(StateMachineLayout, LiesBesideTheTemplateFile)
{
    // The .smt extension is dropped before .smv is added, twice in a.smt.smt. The match is
    // case-sensitive, so .SMT stays, and an empty path still gets the new extension.
    const std::pair<const char*, const char*> cases[] = {
        {"Machines/guard.smt", "Machines/guard.smv"},
        {"Machines/guard", "Machines/guard.smv"},
        {"a.smt.smt", "a.smv"},
        {"Machines/guard.SMT", "Machines/guard.SMT.smv"},
        {"", ".smv"},
    };
    for (const auto& [path, layout] : cases)
        EXPECT_EQ(StateMachineLayout::PathFor(path), layout) << path;
}

TEST_F(StateMachineLayoutTest, WrittenLayoutReadsBackWithFractionalPositions)
{
    GuardTemplate written;
    written.layout().FindEntryForGroup(written.machine.GetGroup(0))->SetColour(LayoutEntry::MakeColour(1, 2, 3));
    // Both positions are exact in binary, so they can be compared with EXPECT_EQ after the trip
    // through text. The comment holds one ISO-8859-2 byte and characters that XML has to escape.
    written.Place(written.idle, 12.75f, -3.5f, "w\xB1tek <&>");
    written.Place(written.walk, 100.0f, 200.0f);
    written.Comment(written.idle, written.walk, "patrol");
    written.Comment(written.walk, written.idle, nullptr);
    // Save takes the template's path and writes guard.smv beside it. Its last two arguments are
    // the view position, which the layout keeps as well, as the next check shows.
    ASSERT_TRUE(written.layout().Save("Machines/guard.smt", 5.5f, -7.25f));
    EXPECT_EQ(written.layout().GetViewX(), 5.5f);

    const std::string text = Read("Machines/guard.smv");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\" ?>", 0), 0u);
    EXPECT_NE(text.find("type=\"StatesMachine_VisualParams\""), std::string::npos);
    EXPECT_NE(text.find("x=\"12.75\""), std::string::npos);
    EXPECT_NE(text.find("w\xB1tek"), std::string::npos);
    // The transition without a comment is not written.
    EXPECT_EQ(Count(text, "<TRANSITION"), 1u);

    GuardTemplate read;
    StateMachineLayout& layout = read.layout();
    ASSERT_TRUE(layout.Load("Machines/guard.smt"));
    EXPECT_EQ(layout.GetViewX(), 5.5f);
    EXPECT_EQ(layout.GetViewY(), -7.25f);
    const std::uint32_t idleColour = LayoutEntry::MakeColour(1, 2, 3);
    EXPECT_EQ(layout.FindEntryForGroup(read.machine.GetGroup(0))->GetColour(), idleColour);
    const LayoutEntry* idle = layout.FindEntryForState(read.idle);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetX(), 12.75f);
    EXPECT_EQ(idle->GetY(), -3.5f);
    // S_IDLE is in G_IDLE, and its entry reports the colour set on that group's entry.
    EXPECT_EQ(idle->GetColour(), idleColour);
    EXPECT_STREQ(idle->GetComment(), "w\xB1tek <&>");
    ASSERT_NE(layout.FindEntryForState(read.walk), nullptr);
    EXPECT_FALSE(layout.FindEntryForState(read.walk)->HasComment());
    EXPECT_EQ(layout.FindEntryForState(read.alert), nullptr);
    ASSERT_NE(layout.FindEntryForTransition(read.TransitionOf(read.idle, read.walk)), nullptr);
    EXPECT_STREQ(layout.FindEntryForTransition(read.TransitionOf(read.idle, read.walk))->GetComment(), "patrol");
    EXPECT_EQ(layout.FindEntryForTransition(read.TransitionOf(read.walk, read.idle)), nullptr);

    // Read again, every entry is updated in place rather than doubled.
    const std::uint32_t entries = layout.GetEntryCount();
    // Two groups, two placed nodes and the one transition with a comment: 2 + 2 + 1 = 5.
    EXPECT_EQ(entries, 5u);
    ASSERT_TRUE(layout.Load("Machines/guard.smt"));
    EXPECT_EQ(layout.GetEntryCount(), entries);
}

TEST_F(StateMachineLayoutTest, ReadsOnlyWhatMatchesTheTemplate)
{
    // S_ALERT's y of 010 has to be read as decimal 10, not octal 8, and the two-character line
    // break in its comment comes back as a single newline.
    const std::string body = "<GROUP textid=\"G_NONE\" r=\"1\" />"
                             "<GROUP textid=\"G_ALERT\" g=\"7\" />"
                             "<NODE textid=\"S_ALERT\" x=\"7\" y=\"010\" comment=\"a\r\nb\" />"
                             "<NODE textid=\"S_LOOSE\" x=\"1\" y=\"1\" />"
                             "<NODE textid=\"S_NONE\" x=\"1\" y=\"1\" />"
                             "<TRANSITION srcTextId=\"S_WALK\" dstTextId=\"S_ALERT\" comment=\"no link\" />"
                             "</SCRIPT>";
    const struct
    {
        const char* root;
        bool read;
    } cases[] = {
        {"<SCRIPT type=\"StatesMachine_VisualParams\">", true},
        {"<SCRIPT type=\"StatesMachine_Template\">", false},
        {"<SCRIPT>", false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.root);
        Put("guard.smv", std::string(test.root) + body);
        GuardTemplate guard;
        StateMachineLayout& layout = guard.layout();
        EXPECT_EQ(layout.Load("guard.smt"), test.read);
        // The two group entries exist before the load, and of the six elements in the body only
        // S_ALERT's node adds one, so 2 + 1 = 3. A refused root leaves the 2.
        EXPECT_EQ(layout.GetEntryCount(), test.read ? 3u : 2u);
        if (!test.read)
            continue;
        // The file gives just g, and the missing r and b become 255 instead of keeping the 0 and
        // 255 passed to AddGroup.
        EXPECT_EQ(layout.FindEntryForGroup(guard.machine.GetGroup(1))->GetColour(), LayoutEntry::MakeColour(255, 7, 255));
        const LayoutEntry* alert = layout.FindEntryForState(guard.alert);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->GetX(), 7.0f);
        EXPECT_EQ(alert->GetY(), 10.0f);
        EXPECT_STREQ(alert->GetComment(), "a\nb");
        EXPECT_EQ(layout.FindEntryForState(guard.loose), nullptr);
    }
    GuardTemplate guard;
    EXPECT_FALSE(guard.layout().Load("missing.smt"));
    EXPECT_FALSE(guard.layout().Load(""));
}

TEST(StateMachineLayout, FindsNodesAndArrowsUnderAPoint)
{
    GuardTemplate guard;
    StateMachineLayout& layout = guard.layout();
    LayoutEntry* idle = guard.Place(guard.idle, 0.0f, 0.0f);
    guard.Place(guard.walk, 30.0f, 0.0f);

    EXPECT_EQ(layout.FindNodeAt(30.0f, 0.0f, 0.0f), layout.FindEntryForState(guard.walk));
    EXPECT_EQ(layout.FindNodeAt(30.0f, 0.01f, 0.0f), nullptr);
    EXPECT_EQ(layout.FindNodeAt(3.0f, 4.0f, 5.0f), idle);
    // A test on squared distances alone would accept this point, as 0 <= 1, so a negative radius
    // needs its own refusal.
    EXPECT_EQ(layout.FindNodeAt(0.0f, 0.0f, -1.0f), nullptr);

    // S_IDLE's arrow to S_WALK sits two thirds of the way; S_ALERT has no
    // node, so the link to it is never hit.
    EXPECT_EQ(layout.FindTransitionAt(19.98f, 0.0f, 0.01f), guard.TransitionOf(guard.idle, guard.walk));
    // Measured from S_WALK at 30, the arrow back is at 30 - 0.666 * 30 = 10.02; the one above is
    // at 0.666 * 30 = 19.98. An exact two thirds would give 10 and 20, which is 0.02 off and
    // outside the radius of 0.01.
    EXPECT_EQ(layout.FindTransitionAt(10.02f, 0.0f, 0.01f), guard.TransitionOf(guard.walk, guard.idle));
    EXPECT_EQ(layout.FindTransitionAt(15.0f, 0.0f, 1.0f), nullptr);

    guard.Comment(guard.idle, guard.walk, "x");
    EXPECT_FALSE(layout.RemoveNodeEntry(guard.alert));
    EXPECT_FALSE(layout.RemoveTransitionEntry(nullptr));
    EXPECT_TRUE(layout.RemoveTransitionEntry(guard.TransitionOf(guard.idle, guard.walk)));
    EXPECT_TRUE(layout.RemoveNodeEntry(guard.idle));
    EXPECT_TRUE(layout.RemoveGroupEntry(guard.machine.GetGroup(0)));
    EXPECT_EQ(layout.FindEntryForState(guard.idle), nullptr);
    EXPECT_EQ(layout.FindEntryForGroup(nullptr), nullptr);
    // Five entries (two groups, two nodes, one transition) less the three removed leave those of
    // G_ALERT and S_WALK.
    EXPECT_EQ(layout.GetEntryCount(), 2u);
    EXPECT_FALSE(layout.AddEntry(nullptr));
}
