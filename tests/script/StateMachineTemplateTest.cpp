/*
 * Builds state machine templates by hand and checks their groups, state list, links, interrupt and
 * flag tables, instances and formula texts. States reach a template in two ways: AddState puts
 * them into the template's own list, while GroupedTemplate gives them to groups. Many checks rest
 * on that split, because lookups by index or text id cover both places and lookups by id cover
 * one. The calls in a test build on each other, so moving one can change what later lines expect.
 */
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "support/StateMachineBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using StateMachineBuilder::AddState;
using StateMachineBuilder::Link;

namespace
{
    // Two groups of two states each, ids 10..13, and nothing in the state list.
    struct GroupedTemplate
    {
        GroupedTemplate() : machine(false)
        {
            machine.AddGroup(1, "G_ONE", "one", 10, 20, 30);
            machine.AddGroup(2, "G_TWO", "two", 40, 50, 60);
            for (std::int32_t id = 10; id < 14; ++id)
            {
                // GetGroup takes a position, not the group ids 1 and 2 from above: states 10 and
                // 11 go to position 0, states 12 and 13 to position 1.
                StateGroup* group = machine.GetGroup(id < 12 ? 0 : 1);
                const std::string textId = "S" + std::to_string(id);
                auto state = std::make_unique<StateNode>(&machine, group, id, textId.c_str(), textId.c_str());
                // The plain pointer is taken before the move, which leaves the unique_ptr null and
                // hands the state to the group.
                states.push_back(state.get());
                group->AddState(std::move(state));
            }
        }

        StateMachineTemplate machine;
        // Positions 0 to 3 stand for ids 10 to 13. The pointers own nothing and are good only
        // while the machine keeps its groups.
        std::vector<StateNode*> states;
    };
}

TEST(StateMachineTemplate, LinksAreUniqueAndKeptInPriorityOrder)
{
    StateMachineTemplate machine(false);
    StateNode* from = AddState(machine, 0, "FROM");
    StateNode* a = AddState(machine, 1, "A");
    StateNode* b = AddState(machine, 2, "B");
    StateNode* c = AddState(machine, 3, "C");

    // Null, the node itself and a destination that is already linked are refused, so a node has at
    // most one link to each destination.
    EXPECT_FALSE(from->AddLink(nullptr));
    EXPECT_FALSE(from->AddLink(from));
    ASSERT_TRUE(from->AddLink(a));
    EXPECT_FALSE(from->AddLink(a));
    EXPECT_EQ(from->FindLink(from), nullptr);
    ASSERT_TRUE(from->AddLink(b));
    ASSERT_TRUE(from->AddLink(c));

    // Raising a priority re-sorts at once; equal priorities keep their order.
    from->FindLink(c)->transition->SetPriority(5);
    from->FindLink(a)->transition->SetPriority(1);
    from->FindLink(b)->transition->SetPriority(1);
    ASSERT_EQ(from->GetLinkCount(), 3u);
    // The higher priority comes first: c leads with 5, then a before b, because both have 1 and a
    // was linked first.
    EXPECT_EQ(from->GetLink(0)->destination, c);
    EXPECT_EQ(from->GetLink(1)->destination, a);
    EXPECT_EQ(from->GetLink(2)->destination, b);
    // With three links the last index is 2; an index equal to the count gives null.
    EXPECT_EQ(from->GetLink(3), nullptr);

    EXPECT_TRUE(from->RemoveLink(a));
    EXPECT_FALSE(from->RemoveLink(a));
    EXPECT_FALSE(from->HasLinkTo(a));
    EXPECT_EQ(from->GetLinkCount(), 2u);
}

TEST(StateMachineTemplate, AddGroupAnswersWhetherItAdded)
{
    StateMachineTemplate machine(false);
    EXPECT_TRUE(machine.AddGroup(7, "G_IDLE", "idle", 1, 2, 3));
    // A taken id is refused even though text id and name are new, and the first group keeps its
    // texts, as the check for G_IDLE shows.
    EXPECT_FALSE(machine.AddGroup(7, "G_OTHER", "other", 1, 2, 3));
    // Id 8 is still free, so this call and the next one fail because of the null text alone.
    EXPECT_FALSE(machine.AddGroup(8, nullptr, "other", 1, 2, 3));
    EXPECT_FALSE(machine.AddGroup(8, "G_OTHER", nullptr, 1, 2, 3));
    ASSERT_EQ(machine.GetGroupCount(), 1u);
    EXPECT_STREQ(machine.GetGroup(0)->GetTextId(), "G_IDLE");
    EXPECT_EQ(machine.FindGroupByName("idle"), machine.GetGroup(0));
    // The text id search minds upper and lower case: the group is stored as G_IDLE.
    EXPECT_EQ(machine.FindGroupByTextId("g_idle"), nullptr);
    EXPECT_EQ(machine.IndexOfGroup(machine.GetGroup(0)), 0);
    StateGroup stranger(9, "G_X", "x");
    EXPECT_EQ(machine.IndexOfGroup(&stranger), -1);
    EXPECT_EQ(machine.IndexOfGroup(nullptr), -1);
}

TEST(StateMachineTemplate, LooksUpTheStateListBeforeTheGroups)
{
    GroupedTemplate grouped;
    StateMachineTemplate& machine = grouped.machine;
    // The group state with id 12 has the text id S12 as well, so the search by text has to choose
    // between two states.
    StateNode* listed = AddState(machine, 5, "S12");
    AddState(machine, 3, "LOW");
    // Sorting goes by id: state 3 was added after state 5, yet it is at index 0 afterwards.
    machine.SortStates();

    EXPECT_EQ(machine.GetState(0)->GetId(), 3);
    EXPECT_EQ(machine.GetState(1), listed);
    // Indexes run on from the list into the groups: 0 and 1 are listed states, 2 to 5 are the four
    // group states, and 6 is past the end. IndexOfState counts the same way.
    EXPECT_EQ(machine.GetState(2), grouped.states[0]);
    EXPECT_EQ(machine.GetState(5), grouped.states[3]);
    EXPECT_EQ(machine.GetState(6), nullptr);
    EXPECT_EQ(machine.IndexOfState(grouped.states[3]), 5);
    EXPECT_EQ(machine.IndexOfState(nullptr), -1);

    // A text id in both places finds the listed state; ids search only one side each.
    EXPECT_EQ(machine.FindStateByTextId("S12"), listed);
    EXPECT_EQ(machine.FindStateByTextId("S13"), grouped.states[3]);
    EXPECT_EQ(machine.FindStateByTextId(""), nullptr);
    // FindStateById looks only in the groups and FindSortedStateById only in the list, so ids 5
    // and 11 are each found by just one of them.
    EXPECT_EQ(machine.FindStateById(5), nullptr);
    EXPECT_EQ(machine.FindStateById(11), grouped.states[1]);
    EXPECT_EQ(machine.FindSortedStateById(5), listed);
    EXPECT_EQ(machine.FindSortedStateById(11), nullptr);
}

TEST(StateMachineTemplate, SpareStateIdIsFree)
{
    GroupedTemplate grouped;
    // Four group states: the search starts at 4, which the list holds, as it
    // holds 5; 6 is the first free id.
    for (std::int32_t id : {4, 5, 8})
        AddState(grouped.machine, id, ("L" + std::to_string(id)).c_str());
    grouped.machine.SortStates();
    EXPECT_EQ(grouped.machine.GetSpareStateId(), 6);

    // Without group states the search starts at 0, and the empty list leaves that id free.
    StateMachineTemplate empty(false);
    EXPECT_EQ(empty.GetSpareStateId(), 0);
}

TEST(StateMachineTemplate, EditsLinksBetweenGroupStates)
{
    GroupedTemplate grouped;
    const std::vector<StateNode*>& s = grouped.states;
    Link(*s[0], *s[3]);
    Link(*s[1], *s[3]);
    Link(*s[2], *s[0]);
    // The count takes in links that leave group states, though the state list of this template is
    // empty.
    EXPECT_EQ(grouped.machine.GetLinkCount(), 3u);

    // The vector starts out holding s[2] to show that CollectLinkSources replaces the old content
    // instead of adding to it.
    std::vector<StateNode*> sources = {s[2]};
    grouped.machine.CollectLinkSources(s[3], sources);
    EXPECT_EQ(sources, (std::vector<StateNode*>{s[0], s[1]}));
    // Two of the three links lead to s[3]; the one from s[2] to s[0] stays, which leaves a count
    // of 1.
    EXPECT_EQ(grouped.machine.RemoveLinksTo(s[3]), 2u);
    EXPECT_EQ(grouped.machine.GetLinkCount(), 1u);
}

TEST(StateMachineTemplate, TablesRefuseNumbersPastTheirEnd)
{
    StateMachineTemplate machine(false);
    StateNode* state = AddState(machine, 0, "S");
    EXPECT_EQ(machine.GetFirstFreeInterrupt(), 0);
    // Numbers start at 0, so 64 is already outside the flag table and 20 outside the interrupt
    // table. The setters answer false and the getters null.
    EXPECT_FALSE(machine.SetFlagState(64, state));
    EXPECT_EQ(machine.GetFlagState(64), nullptr);
    EXPECT_FALSE(machine.SetInterruptState(20, state));
    EXPECT_EQ(machine.GetInterruptState(20), nullptr);

    for (std::uint32_t i = 0; i < StateMachineTemplate::kInterruptCount; ++i)
        machine.SetInterruptState(i, state);
    for (std::uint32_t i = 0; i < StateMachineTemplate::kFlagCount; ++i)
        machine.SetFlagState(i, state);
    // Full tables have no free number, which 0 would claim.
    EXPECT_EQ(machine.GetFirstFreeInterrupt(), -1);
    EXPECT_EQ(machine.GetFirstFreeFlag(), -1);
    // Setting null frees an entry. As the other flags are still taken, 17 is the first free one.
    machine.SetFlagState(17, nullptr);
    EXPECT_EQ(machine.GetFirstFreeFlag(), 17);
}

TEST(StateMachineTemplate, InstancesArePerOwnerAndFollowTheStartState)
{
    StateMachineTemplate machine(false);
    StateNode* first = AddState(machine, 0, "FIRST");
    StateNode* second = AddState(machine, 1, "SECOND");
    ASSERT_TRUE(machine.SetStartState(first));
    // Null is refused and leaves the earlier start state in place, since the instance made below
    // begins in first.
    EXPECT_FALSE(machine.SetStartState(nullptr));

    StateMachineInstance* instance = machine.CreateInstance(42);
    ASSERT_NE(instance, nullptr);
    // An owner has one instance at most; a second request gives null, not the instance that is
    // already there.
    EXPECT_EQ(machine.CreateInstance(42), nullptr);
    EXPECT_EQ(instance->GetCurrentState(), first);
    // Both values of the signature equal the id of the start state here: 0 for first, and 1 once
    // second has taken over.
    EXPECT_EQ(instance->GetSignature(), (StateSignature{0, 0}));

    // A new start state takes effect with the reset that announces it.
    ASSERT_TRUE(machine.SetStartState(second));
    EXPECT_EQ(instance->GetCurrentState(), second);
    // The reset replaces the previous state too, so the instance doesn't look as if it had moved
    // from first to second.
    EXPECT_EQ(instance->GetPreviousState(), second);
    EXPECT_EQ(instance->GetSignature(), (StateSignature{1, 1}));

    // This object has the same owner id and machine as the stored instance, but it was never
    // created by the machine. RemoveInstance refuses it, so a matching owner is not enough.
    StateMachineInstance stranger(42, &machine, nullptr);
    EXPECT_FALSE(machine.RemoveInstance(&stranger));
    EXPECT_FALSE(machine.RemoveInstance(nullptr));
    EXPECT_TRUE(machine.CreateInstance(7) != nullptr);
    EXPECT_TRUE(machine.RemoveInstanceOfOwner(42));
    EXPECT_FALSE(machine.HasInstance(42));
    EXPECT_TRUE(machine.RemoveInstance(machine.FindInstance(7)));
    EXPECT_EQ(machine.GetInstanceCount(), 0u);
}

TEST(StateMachineTemplate, ClearKeepsTheStateListAndForgetsGroupStates)
{
    GroupedTemplate grouped;
    StateMachineTemplate& machine = grouped.machine;
    StateNode* listed = AddState(machine, 0, "LISTED");
    // The start state, interrupt 0 and flag 3 point to group states, interrupt 1 to a listed one,
    // so that Clear has to treat the entries differently.
    machine.SetStartState(grouped.states[0]);
    machine.SetInterruptState(0, grouped.states[1]);
    machine.SetInterruptState(1, listed);
    machine.SetFlagState(3, grouped.states[2]);
    machine.CreateInstance(1);

    // The groups go together with their states, so entries that point to those states must become
    // null. Interrupt 1 stays, because its state is in the list, which Clear keeps.
    machine.Clear();
    EXPECT_EQ(machine.GetGroupCount(), 0u);
    EXPECT_EQ(machine.GetInstanceCount(), 0u);
    EXPECT_EQ(machine.GetStartState(), nullptr);
    EXPECT_EQ(machine.GetState(0), listed);
    EXPECT_EQ(machine.GetInterruptState(0), nullptr);
    EXPECT_EQ(machine.GetInterruptState(1), listed);
    EXPECT_EQ(machine.GetFlagState(3), nullptr);
}

TEST(StateMachineTemplate, KeepsFormulaTextsOnlyWhenAsked)
{
    StateMachineTemplate keeping(true);
    StateNode* from = AddState(keeping, 0, "FROM");
    StateNode* to = AddState(keeping, 1, "TO");
    // The address of the expression is the key under which its text is stored.
    const Expression* formula = &Link(*from, *to)->GetExpression();
    // A template that keeps texts answers "0" for an expression without one; a template that
    // doesn't keep them answers with an empty string, as the end of the test shows.
    EXPECT_STREQ(keeping.GetExpressionText(formula), "0");
    keeping.StoreExpressionText(formula, "A > 1");
    // Storing again under the same key replaces the text.
    keeping.StoreExpressionText(formula, "A > 2");
    EXPECT_STREQ(keeping.GetExpressionText(formula), "A > 2");
    // The text goes with its transition.
    from->RemoveLink(to);
    EXPECT_STREQ(keeping.GetExpressionText(formula), "0");

    StateMachineTemplate plain(false);
    plain.StoreExpressionText(formula, "A > 1");
    EXPECT_STREQ(plain.GetExpressionText(formula), "");
}
