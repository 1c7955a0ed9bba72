/*
 * Steps state machine instances through Update and PeekNextState and checks the state they reach,
 * the calls their listener gets and the interrupts, flags and triggers they use up. The fixture
 * holds one template, one instance and a listener that records its calls; a test adds states and
 * links, then compares the record. Formulas go through a shared parser, which has to exist before
 * one is set. An update calls OnUpdate first, then takes a pending interrupt before it tries
 * links, and links also need the active slot and the listener's consent.
 */
#include "core/RuntimeRandom.h"
#include "script/ExpressionErrorSlot.h"
#include "script/ExpressionParser.h"
#include "script/StateGroup.h"
#include "script/StateLink.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineListener.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "script/StateTransition.h"
#include "script/StateTrigger.h"
#include "support/StateMachineBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using StateMachineBuilder::AddState;
using StateMachineBuilder::Link;

namespace
{
    // One OnStateChanged call. The default == lets a test compare the whole history at once, so an
    // extra, missing or misplaced call fails too.
    struct Change
    {
        std::int32_t from;
        std::int32_t to;
        std::int32_t owner;
        std::int32_t byInterrupt;
        bool operator==(const Change&) const = default;
    };

    // One CanFollowLink call. A state without a group is reported with group -1, as START is in
    // the listener test.
    struct LinkAsked
    {
        std::int32_t source;
        std::int32_t destination;
        std::int32_t sourceGroup;
        std::int32_t destinationGroup;
        bool operator==(const LinkAsked&) const = default;
    };

    class RecordingListener : public StateMachineListener
    {
    public:
        void OnUpdate(float timeStep) override
        {
            // Stored before the callback, which may call Update and come back here; the size of
            // steps then tells how many updates really ran.
            steps.push_back(timeStep);
            if (onUpdate)
                onUpdate();
        }
        void ShouldReturnFromInterrupt(std::int32_t previous, std::int32_t current, bool& decision) override
        {
            returnsAsked.push_back({previous, current});
            decision = returnFromInterrupt;
        }
        void OnStateChanged(std::int32_t from, std::int32_t to, std::int32_t owner, std::int32_t byInterrupt) override
        {
            changes.push_back({from, to, owner, byInterrupt});
        }
        bool CanFollowLink(std::int32_t source, std::int32_t destination, std::int32_t sourceGroup,
                           std::int32_t destinationGroup) override
        {
            linksAsked.push_back({source, destination, sourceGroup, destinationGroup});
            return allowLinks;
        }

        bool allowLinks = true;
        bool returnFromInterrupt = false;
        std::function<void()> onUpdate;
        std::vector<float> steps;
        std::vector<std::vector<std::int32_t>> returnsAsked;
        std::vector<Change> changes;
        std::vector<LinkAsked> linksAsked;
    };

    constexpr std::int32_t kOwner = 7;

    // A template whose start state is START (id 0), with an instance of owner
    // 7 that listens through the recording listener and has transitions
    // enabled (slot 0 is 1).
    class StateMachineRuntimeTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            GetExpressionErrorSlot().Clear();
            CreateExpressionParser();
            start = AddState(machine, 0, "START");
            machine.SetStartState(start);
            instance = machine.CreateInstance(kOwner);
            instance->SetListener(&listener);
            instance->GetSlotValues()[0] = 1.0f;
        }

        void TearDown() override
        {
            DestroyExpressionParser();
            GetExpressionErrorSlot().Clear();
        }

        // Expects the formula to parse, which error code 0 means; a test of a bad formula calls
        // SetExpression itself.
        StateTransition* LinkWith(StateNode& from, StateNode& to, const char* formula, std::int32_t priority = 0)
        {
            StateTransition* transition = Link(from, to, priority);
            transition->SetExpression(formula);
            EXPECT_EQ(GetExpressionErrorSlot().code, 0) << formula;
            return transition;
        }

        StateMachineTemplate machine{true};
        StateNode* start = nullptr;
        StateMachineInstance* instance = nullptr;
        RecordingListener listener;
    };
}

TEST_F(StateMachineRuntimeTest, TakesTheHighestPriorityThenTheFirstAdded)
{
    StateNode* low = AddState(machine, 1, "LOW");
    StateNode* high = AddState(machine, 2, "HIGH");
    LinkWith(*start, *low, "1", 1);
    LinkWith(*start, *high, "1", 5);
    // False although the state changes: Update answers true for an interrupt taken, not for a link
    // followed.
    EXPECT_FALSE(instance->Update(0.1f));
    EXPECT_EQ(instance->GetCurrentState(), high);
    EXPECT_EQ(instance->GetPreviousState(), start);
    EXPECT_EQ(listener.changes, (std::vector<Change>{{0, 2, kOwner, 0}}));
    // A signature lists the current state's id, then the previous one's.
    EXPECT_EQ(instance->GetSignature(), (StateSignature{2, 0}));

    // Equal priorities: the link added first.
    StateNode* first = AddState(machine, 3, "FIRST");
    StateNode* second = AddState(machine, 4, "SECOND");
    LinkWith(*high, *first, "1");
    LinkWith(*high, *second, "1");
    instance->Update(0.1f);
    EXPECT_EQ(instance->GetCurrentState(), first);
}

TEST_F(StateMachineRuntimeTest, FiresAtMagnitudeOne)
{
    const struct
    {
        // The link fires once the formula's value is at least 1 in size, whatever its sign: -1.0
        // does, -0.99 does not. A comparison such as 2 > 1 yields 1, and A, with no trigger to
        // feed it, does not get there.
        const char* formula;
        bool fires;
    } cases[] = {{"-1.0", true}, {"1", true}, {"0.99", false}, {"-0.99", false}, {"A", false}, {"2 > 1", true}};
    std::int32_t id = 1;
    for (const auto& test : cases)
    {
        StateNode* from = AddState(machine, id++, "FROM");
        StateNode* to = AddState(machine, id++, "TO");
        StateTransition* transition = LinkWith(*from, *to, test.formula);
        instance->SetCurrentState(from);
        instance->Update(0.1f);
        EXPECT_EQ(instance->GetCurrentState() == to, test.fires) << test.formula;
        EXPECT_EQ(transition->HasFired(), false) << "triggers are reset once followed: " << test.formula;
    }
}

TEST_F(StateMachineRuntimeTest, ListenerDecidesWhichLinksAreTried)
{
    auto group = std::make_unique<StateGroup>(4, "G", "group");
    StateNode* next = AddState(machine, 1, "NEXT");
    next->SetGroup(group.get());
    LinkWith(*start, *next, "1");

    listener.allowLinks = false;
    instance->Update(0.1f);
    EXPECT_EQ(instance->GetCurrentState(), start);
    EXPECT_EQ(listener.linksAsked, (std::vector<LinkAsked>{{0, 1, -1, 4}}));

    // A peek asks nobody and changes nothing.
    EXPECT_EQ(instance->PeekNextState(), next);
    EXPECT_EQ(instance->GetCurrentState(), start);
    EXPECT_EQ(listener.linksAsked.size(), 1u);
    // OnUpdate does hear of the peek, as an update with a step of 0.
    EXPECT_EQ(listener.steps, (std::vector<float>{0.1f, 0.0f}));

    // Without a listener, updates follow no link.
    StateMachineInstance* deaf = machine.CreateInstance(kOwner + 1);
    deaf->GetSlotValues()[0] = 1.0f;
    deaf->Update(0.1f);
    EXPECT_EQ(deaf->GetCurrentState(), start);
}

TEST_F(StateMachineRuntimeTest, InterruptsComeFirstInNumberOrder)
{
    StateNode* one = AddState(machine, 11, "INT_ONE", SNT_INTERRUPT);
    StateNode* three = AddState(machine, 13, "INT_THREE", SNT_INTERRUPT);
    // An interrupt has a number, 1 here, and a state with an id of its own, 11. SetInterrupt takes
    // the text id or the state id, SetInterruptNumber the number.
    machine.SetInterruptState(1, one);
    machine.SetInterruptState(3, three);
    StateNode* next = AddState(machine, 1, "NEXT");
    LinkWith(*start, *next, "1");

    EXPECT_FALSE(instance->SetInterrupt("INT_NONE", true));
    EXPECT_FALSE(instance->SetInterruptNumber(20, true));
    ASSERT_TRUE(instance->SetInterrupt("INT_THREE", true));
    ASSERT_TRUE(instance->SetInterrupt(11, true));
    EXPECT_TRUE(instance->IsInterruptPending("INT_ONE"));

    // Transitions are off, interrupts still switch.
    instance->GetSlotValues()[0] = 0.0f;
    // INT_THREE was raised first, but number 1 goes before 3. An update takes one interrupt and
    // clears just that one, so INT_THREE waits for the next and is taken even from within INT_ONE.
    EXPECT_TRUE(instance->Update(0.1f));
    EXPECT_EQ(instance->GetCurrentState(), one);
    EXPECT_FALSE(instance->IsInterruptPending(11));
    EXPECT_TRUE(instance->Update(0.1f));
    EXPECT_EQ(instance->GetCurrentState(), three);
    EXPECT_EQ(instance->GetPreviousState(), one);
    EXPECT_FALSE(instance->Update(0.1f));
    EXPECT_EQ(listener.changes, (std::vector<Change>{{0, 11, kOwner, 1}, {11, 13, kOwner, 1}}));
    EXPECT_EQ(instance->GetPendingInterrupts(), 0u);
}

TEST_F(StateMachineRuntimeTest, InterruptStatesReturnWhenTheListenerSays)
{
    StateNode* alarm = AddState(machine, 5, "ALARM", SNT_INTERRUPT);
    machine.SetInterruptState(0, alarm);
    instance->SetInterruptNumber(0, true);
    instance->Update(0.1f);
    ASSERT_EQ(instance->GetCurrentState(), alarm);

    instance->Update(0.1f);
    EXPECT_EQ(instance->GetCurrentState(), alarm);
    listener.returnFromInterrupt = true;
    instance->Update(0.1f);
    EXPECT_EQ(instance->GetCurrentState(), start);
    EXPECT_EQ(instance->GetPreviousState(), alarm);
    // Asked in the two updates that began in ALARM, not in the one that entered it. The pair is
    // the state to return to, 0, and the interrupt state, 5.
    EXPECT_EQ(listener.returnsAsked, (std::vector<std::vector<std::int32_t>>{{0, 5}, {0, 5}}));
    EXPECT_EQ(listener.changes.back(), (Change{5, 0, kOwner, 0}));
}

TEST_F(StateMachineRuntimeTest, FlagsChooseOnePerGroupAndAreUsedUp)
{
    // The last argument picks the flag's group by its whole part: 0.0 and 0.7 fall in group 0, 1.0
    // in group 1. 2.0 points past the two groups there are.
    StateNode* flags[] = {
        AddState(machine, 20, "F_A", SNT_FLAG, 0.0f),
        AddState(machine, 21, "F_B", SNT_FLAG, 0.7f),
        AddState(machine, 22, "F_C", SNT_FLAG, 1.0f),
        AddState(machine, 23, "F_FAR", SNT_FLAG, 2.0f),
    };
    for (std::uint32_t i = 0; i < 4; ++i)
        machine.SetFlagState(i, flags[i]);

    EXPECT_EQ(instance->SetFlag("F_NONE", 1.0f), -1);
    EXPECT_EQ(instance->SetFlag("F_C", 1.0f), 2);
    EXPECT_EQ(instance->SetFlag("F_B", 0.5f), 1);
    // The answer isn't the index of the flag just set: F_FAR is at 3, but 1 is returned, F_B's
    // index and the lowest one set so far.
    EXPECT_EQ(instance->SetFlag("F_FAR", 1.0f), 1);
    EXPECT_TRUE(instance->IsFlagSet(21));
    EXPECT_FALSE(instance->IsFlagSet("F_A"));

    // With the transitions off the flags are still consumed.
    instance->GetSlotValues()[0] = 0.0f;
    instance->Update(0.0f);
    EXPECT_EQ(instance->GetFlagGroupState(0), flags[1]);
    EXPECT_EQ(instance->GetFlagGroupState(1), flags[2]);
    EXPECT_EQ(instance->GetFlagGroupState(2), nullptr);
    // Weights are cleared for all four flags, F_FAR's included, so a flag has to be set again for
    // a later update.
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(instance->GetFlagWeights()[i], 0.0f) << i;
    // A flag beyond the two groups wrote nowhere.
    EXPECT_EQ(instance->GetOwnerId(), kOwner);
    EXPECT_EQ(instance->GetCurrentState(), start);

    // A step of 0 keeps the choice, any other step clears it.
    instance->Update(0.0f);
    EXPECT_EQ(instance->GetFlagGroupState(0), flags[1]);
    instance->Update(0.1f);
    EXPECT_EQ(instance->GetFlagGroupState(0), nullptr);
}

TEST_F(StateMachineRuntimeTest, UpdatesNestFiveDeepAtMost)
{
    std::vector<bool> answers;
    listener.onUpdate = [&] {
        // The nested update inserts first, so the position is taken after it.
        const bool answer = instance->Update(0.1f);
        answers.insert(answers.begin(), answer);
    };
    StateNode* alarm = AddState(machine, 5, "ALARM", SNT_INTERRUPT);
    machine.SetInterruptState(0, alarm);
    instance->SetInterruptNumber(0, true);

    // The sixth update answers false at once; the fifth, innermost of those
    // that ran, took the interrupt.
    EXPECT_FALSE(instance->Update(0.1f));
    EXPECT_EQ(listener.steps.size(), 5u);
    // In order, the answers of updates two to six. The sixth is refused; the fifth takes the
    // interrupt; back in the second to fourth nothing is pending any more. The outermost answer
    // goes to the check above.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(instance->GetCurrentState(), alarm);
    EXPECT_FLOAT_EQ(instance->GetTotalTime(), 0.5f);
}

TEST_F(StateMachineRuntimeTest, ActiveSlotAndSlotVariables)
{
    // Slots run from 0 to 63, and a larger number is clamped to the last.
    instance->SetActiveSlot(200);
    EXPECT_EQ(instance->GetActiveSlot(), 63u);

    ASSERT_TRUE(SetExpressionSlotName(0, 3, "alert"));
    StateNode* next = AddState(machine, 1, "NEXT");
    LinkWith(*start, *next, "alert > 2");
    // Slot 63 is active now, so it carries the enabling 1 that slot 0 has elsewhere.
    instance->GetSlotValues()[63] = 1.0f;
    instance->GetSlotValues()[3] = 2.5f;
    EXPECT_EQ(instance->PeekNextState(), next);
    // alert > 2 is now false and gives 0; a peek that finds no link returns null, not the current
    // state.
    instance->GetSlotValues()[3] = 1.0f;
    EXPECT_EQ(instance->PeekNextState(), nullptr);
    // Outside an update the parser reads no instance's slots.
    EXPECT_EQ(GetExpressionParser()->GetSlotValues(), nullptr);
    // Bit 3 stands for the one slot named in START's outgoing formula, so 1 << 3 = 8; the active
    // slot isn't in the mask.
    EXPECT_EQ(start->GetSlotMask(), std::uint64_t{1} << 3);
}

TEST_F(StateMachineRuntimeTest, RndComesFromTheRuntimeGenerator)
{
    StateNode* next = AddState(machine, 1, "NEXT");
    StateTransition* transition = LinkWith(*start, *next, "rnd * 32767");
    // Seeded right before the peek, so that rnd is the first draw: 41 / 32767, about 0.00125,
    // which the formula scales back to 41. The tolerance is for float rounding.
    GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
    instance->PeekNextState();
    EXPECT_NEAR(transition->GetExpression().GetValue(), 41.0f, 1e-3f);
}

TEST_F(StateMachineRuntimeTest, TriggersFeedTheLettersOnlyWithAStep)
{
    StateNode* next = AddState(machine, 1, "NEXT");
    StateTransition* transition = LinkWith(*start, *next, "A");

    // A slot can be taken without an object: null comes back, yet the count goes to 1. Asking for
    // the taken slot again changes nothing, and index 2 is refused, as the slots are 0 and 1, for
    // the letters A and B.
    EXPECT_EQ(transition->AddTrigger(1, TTT_STATE), nullptr);
    EXPECT_EQ(transition->GetTriggerCount(), 1u);
    EXPECT_EQ(transition->AddTrigger(1, TTT_STATE), nullptr);
    EXPECT_EQ(transition->GetTriggerCount(), 1u);
    EXPECT_EQ(transition->AddTrigger(2, TTT_FLAG), nullptr);
    EXPECT_EQ(transition->GetTriggerCount(), 1u);
    StateTrigger* trigger = transition->AddTrigger(0, TTT_FLAG);
    ASSERT_NE(trigger, nullptr);
    // Asked for TTT_FLAG, the slot still gets a base trigger, which reports TTT_UNKNOWN.
    EXPECT_EQ(trigger->GetKind(), TTT_UNKNOWN);
    EXPECT_EQ(transition->GetTrigger(0), trigger);
    EXPECT_EQ(transition->GetTriggerCount(), 2u);

    // A step of 0 leaves "A" as it was; the base trigger's update makes it 0.
    GetExpressionParser()->SetVariable(ExpressionVariable::A, 5.0f);
    // With A left at 5, the link fires; with the step of 0.1 below, A becomes 0 and it doesn't.
    instance->Update(0.0f);
    EXPECT_EQ(instance->GetCurrentState(), next);
    instance->SetCurrentState(start);
    instance->Update(0.1f);
    EXPECT_EQ(instance->GetCurrentState(), start);
    EXPECT_EQ(GetExpressionParser()->GetVariable(ExpressionVariable::A), 0.0f);

    transition->RemoveTrigger(1);
    transition->RemoveTrigger(1);
    EXPECT_EQ(transition->GetTriggerCount(), 1u);
    EXPECT_EQ(start->GetTriggerVariableMask(), 1u);
}

TEST_F(StateMachineRuntimeTest, DescribesTheKeptFormula)
{
    StateNode* next = AddState(machine, 1, "NEXT");
    StateTransition* transition = LinkWith(*start, *next, "A + B * A");
    EXPECT_STREQ(transition->DescribeExpression("a", "b")->CStr(), "A + B * A");
    // The base trigger describes itself as nothing; a slot without object is left alone.
    transition->AddTrigger(0, TTT_UNKNOWN);
    transition->AddTrigger(1, TTT_MANUAL);
    // The base trigger's empty text replaces both A's, while B, whose slot has no object, keeps
    // its letter.
    EXPECT_STREQ(transition->DescribeExpression("a", "b")->CStr(), " + B * ");

    transition->SetExpression("sin(A)");
    EXPECT_EQ(GetExpressionErrorSlot().code, 6);
    // A formula that fails to parse leaves the kept text at the last good one.
    EXPECT_STREQ(machine.GetExpressionText(&transition->GetExpression()), "A + B * A");

    StateMachineTemplate plain(false);
    StateNode* from = AddState(plain, 0, "FROM");
    StateNode* to = AddState(plain, 1, "TO");
    EXPECT_FALSE(Link(*from, *to)->DescribeExpression("a", "b").has_value());
}

TEST_F(StateMachineRuntimeTest, ResetReturnsToTheStartWithNothingPending)
{
    StateNode* next = AddState(machine, 1, "NEXT");
    StateNode* alarm = AddState(machine, 5, "ALARM", SNT_INTERRUPT);
    machine.SetInterruptState(0, alarm);
    machine.SetFlagState(0, alarm);
    LinkWith(*start, *next, "1");
    instance->Update(0.1f);
    instance->SetInterruptNumber(0, true);
    instance->SetFlag(5, 1.0f);

    instance->Reset();
    EXPECT_EQ(instance->GetCurrentState(), start);
    EXPECT_EQ(instance->GetPreviousState(), start);
    EXPECT_EQ(instance->GetPendingInterrupts(), 0u);
    EXPECT_FALSE(instance->IsFlagSet("ALARM"));
    EXPECT_FALSE(instance->Update(0.1f));
    EXPECT_EQ(instance->GetCurrentState(), next);

    // An empty signature is answered with false but stored all the same.
    EXPECT_FALSE(instance->SetSignature({}));
    EXPECT_TRUE(instance->GetSignature().empty());
    EXPECT_TRUE(instance->SetSignature({1}));
    // Replaces the {1} just set with one built from the states: NEXT is 1, START is 0.
    instance->SetPreviousState(start);
    EXPECT_EQ(instance->GetSignature(), (StateSignature{1, 0}));
    EXPECT_FALSE(instance->MatchSignature());
}

TEST(StateMachineInstance, WithoutTemplateDoesNothing)
{
    // Made without a template: the calls give their empty answers, and the signature has a 0 for
    // each missing state.
    StateMachineInstance instance;
    EXPECT_EQ(instance.GetOwnerId(), -1);
    EXPECT_FALSE(instance.Update(0.1f));
    EXPECT_EQ(instance.PeekNextState(), nullptr);
    EXPECT_FALSE(instance.SetInterrupt("X", true));
    EXPECT_EQ(instance.SetFlag("X", 1.0f), -1);
    EXPECT_EQ(instance.GetSignature(), (StateSignature{0, 0}));
}
