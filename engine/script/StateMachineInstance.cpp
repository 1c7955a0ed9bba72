/*
 * Runs one owner through the states of a template. Update advances the clock, calls the listener
 * and hands over to the template, whose update uses the private steps for interrupts, flags and
 * transitions. Pending interrupts and flags are kept by table number: text ids and state ids are
 * first searched in the template's tables, and a lowest pending number tells the steps where to
 * start scanning. Listeners may call back into the instance, so a switch is complete before
 * OnStateChanged is sent.
 */
#include "script/StateMachineInstance.h"

#include "script/StateMachineListener.h"
#include "script/StateMachineTemplate.h"
#include "script/StateNode.h"
#include "script/StateUpdateScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr std::size_t kSignatureRoom = 64;
    constexpr std::size_t kCurrentEntry = 0;
    constexpr std::size_t kPreviousEntry = 1;

    // Updates of any instances under way, through listeners that update again.
    int s_nestedUpdates = 0;

    // An id of 0 stands for no state, both in listener calls and in the signature.
    std::int32_t IdOf(const StateNode* state)
    {
        return state ? state->GetId() : 0;
    }

    // The first number of a table whose state matches; -1 when none does.
    template <typename Match>
    std::int32_t FindIn(const StateMachineTemplate* machine, StateNode* (StateMachineTemplate::*entry)(std::uint32_t)
                                                                 const,
                        std::uint32_t count, Match match)
    {
        // A null machine ends the loop before its first test. Empty table entries are passed over,
        // so a gap does not hide later states, and of two matches the lower number wins.
        for (std::uint32_t i = 0; machine && i < count; ++i)
        {
            if (const StateNode* state = (machine->*entry)(i); state && match(*state))
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    auto HasTextId(const char* textId)
    {
        // The lambda keeps the pointer and not the text, which is enough because the search is
        // over before the caller returns. Null matches nothing.
        return [textId](const StateNode& state) { return textId && std::strcmp(state.GetTextId(), textId) == 0; };
    }

    auto HasId(std::int32_t id)
    {
        return [id](const StateNode& state) { return state.GetId() == id; };
    }

    // The flag group of a flag state; only 0 and 1 are groups.
    float FlagGroupOf(const StateNode& state)
    {
        // Truncation goes towards zero: 1.7 gives group 1, and -0.5 gives -0.0, which compares
        // equal to 0 and so falls into group 0.
        return std::trunc(state.GetValue());
    }
}

StateMachineInstance::StateMachineInstance()
{
    ResetSignature();
}

StateMachineInstance::StateMachineInstance(std::int32_t ownerId, StateMachineTemplate* machine,
                                           StateMachineListener* listener)
    : listener_(listener), ownerId_(ownerId), template_(machine)
{
    // The states must be in place before ResetSignature, which copies their ids.
    start_ = machine ? machine->GetStartState() : nullptr;
    current_ = previous_ = start_;
    ResetSignature();
}

bool StateMachineInstance::Update(float timeStep)
{
    // The counter is shared between instances, so it also bounds chains that run through several
    // of them. With five updates under way, a sixth returns before its time is added.
    if (s_nestedUpdates >= kMaxNestedUpdates)
        return false;
    ++s_nestedUpdates;
    totalTime_ += timeStep;
    if (listener_)
        listener_->OnUpdate(timeStep);
    const bool switched = template_ && template_->Update(totalTime_, timeStep, this);
    --s_nestedUpdates;
    // Stored last, so that GetLastStep still answers the previous step while the listener and the
    // template run.
    lastStep_ = timeStep;
    return switched;
}

void StateMachineInstance::Reset()
{
    // This has to happen while current_ still points to the state being left.
    if (current_)
        current_->ResetTriggers();
    // The start state is taken from the template first, so that a new start
    // state takes effect with the reset that announces it.
    start_ = template_ ? template_->GetStartState() : nullptr;
    current_ = previous_ = start_;
    // The clock, the slot values, the active slot and the chosen group states are kept across a
    // reset, and the listener is not called.
    ClearPending();
    ResetSignature();
}

StateNode* StateMachineInstance::PeekNextState()
{
    // The listener gets a step of zero, as no time passes. current_ is tested only afterwards, so
    // a state set by the listener is the one evaluated.
    if (listener_)
        listener_->OnUpdate(0.0f);
    if (!current_ || !template_)
        return nullptr;
    const StateUpdateScope scope(*template_, *this);
    return current_->EvaluateTransitions(-1.0f);
}

void StateMachineInstance::SetListener(StateMachineListener* listener)
{
    if (listener)
        listener_ = listener;
}

void StateMachineInstance::SetActiveSlot(std::uint32_t index)
{
    // An index of 64 or more becomes 63, which keeps the read in AreTransitionsEnabled inside
    // slotValues_.
    activeSlot_ = std::min(index, kSlotCount - 1);
}

bool StateMachineInstance::SetInterrupt(const char* textId, bool on)
{
    const std::int32_t number = FindInterrupt(textId);
    return number >= 0 && SetInterruptNumber(static_cast<std::uint32_t>(number), on);
}

bool StateMachineInstance::SetInterrupt(std::int32_t stateId, bool on)
{
    const std::int32_t number = FindInterrupt(stateId);
    return number >= 0 && SetInterruptNumber(static_cast<std::uint32_t>(number), on);
}

bool StateMachineInstance::SetInterruptNumber(std::uint32_t number, bool on)
{
    if (number >= kInterruptCount)
        return false;
    if (on)
        pendingInterrupts_ |= 1u << number;
    else
        pendingInterrupts_ &= ~(1u << number);
    // This is a starting point for the scan, not proof that the bit is set: clearing a bit can
    // lower it too, and SwitchToPendingInterrupt tests the mask itself. Setting 7 and then 3 gives
    // the mask 0x88 and the start 3.
    if (lowestPendingInterrupt_ < 0 || lowestPendingInterrupt_ > static_cast<std::int16_t>(number))
        lowestPendingInterrupt_ = static_cast<std::int16_t>(number);
    return true;
}

bool StateMachineInstance::IsInterruptPending(const char* textId) const
{
    const std::int32_t number = FindInterrupt(textId);
    return number >= 0 && (pendingInterrupts_ & (1u << number)) != 0;
}

bool StateMachineInstance::IsInterruptPending(std::int32_t stateId) const
{
    const std::int32_t number = FindInterrupt(stateId);
    return number >= 0 && (pendingInterrupts_ & (1u << number)) != 0;
}

void StateMachineInstance::ClearInterrupts()
{
    pendingInterrupts_ = 0;
    lowestPendingInterrupt_ = -1;
}

std::int32_t StateMachineInstance::SetFlag(const char* textId, float weight)
{
    const std::int32_t number = FindFlag(textId);
    if (number < 0)
        return -1;
    StoreFlag(number, weight);
    // The answer is not the number of the flag just set: with flag 2 pending, setting flag 5
    // answers 2.
    return lowestPendingFlag_;
}

void StateMachineInstance::SetFlag(std::int32_t stateId, float weight)
{
    if (const std::int32_t number = FindFlag(stateId); number >= 0)
        StoreFlag(number, weight);
}

void StateMachineInstance::StoreFlag(std::int32_t number, float weight)
{
    // A new weight replaces the old one and is not added to it.
    flagWeights_[number] = weight;
    if (lowestPendingFlag_ < 0 || lowestPendingFlag_ > number)
        lowestPendingFlag_ = static_cast<std::int16_t>(number);
}

bool StateMachineInstance::IsFlagSet(const char* textId) const
{
    const std::int32_t number = FindFlag(textId);
    // A negative weight counts as set here, while ConsumeFlags acts on weights above zero only.
    return number >= 0 && flagWeights_[number] != 0.0f;
}

bool StateMachineInstance::IsFlagSet(std::int32_t stateId) const
{
    const std::int32_t number = FindFlag(stateId);
    return number >= 0 && flagWeights_[number] != 0.0f;
}

void StateMachineInstance::ClearFlags()
{
    std::fill(std::begin(flagWeights_), std::end(flagWeights_), 0.0f);
    lowestPendingFlag_ = -1;
}

StateNode* StateMachineInstance::GetFlagGroupState(std::uint32_t group) const
{
    return group < kFlagGroupCount ? flagGroupStates_[group] : nullptr;
}

void StateMachineInstance::SetCurrentState(StateNode* state)
{
    if (!state)
        return;
    current_ = state;
    signature_[kCurrentEntry] = state->GetId();
}

void StateMachineInstance::SetPreviousState(StateNode* state)
{
    if (!state)
        return;
    previous_ = state;
    signature_[kPreviousEntry] = state->GetId();
}

void StateMachineInstance::RebuildSignature()
{
    // Cutting back to the two ids first removes the trigger data collected for an earlier state.
    ResetSignature();
    if (current_)
        current_->CollectSignature(signature_);
}

bool StateMachineInstance::SetSignature(const StateSignature& signature)
{
    if (signature.empty())
    {
        signature_.clear();
        return false;
    }
    signature_ = signature;
    // The two state ids always have their places.
    if (signature_.size() <= kPreviousEntry)
        signature_.resize(kPreviousEntry + 1, 0);
    return true;
}

bool StateMachineInstance::MatchSignature() const
{
    // A signature of just the two ids holds no trigger data and does not match. The size test must
    // stay first, since it also guards the index.
    return signature_.size() > kPreviousEntry + 1 && current_ && signature_[kCurrentEntry] == current_->GetId() &&
           current_->MatchSignature(signature_) > 0;
}

bool StateMachineInstance::SwitchToPendingInterrupt(const StateMachineTemplate& machine)
{
    if (lowestPendingInterrupt_ < 0)
        return false;
    // Lower numbers go first, and one call takes at most one interrupt. With 3 and 7 pending and
    // both in the table, the first call switches to 3 and the next to 7. The start number is given
    // up here only after a scan that finds nothing.
    for (auto number = static_cast<std::uint32_t>(lowestPendingInterrupt_); number < kInterruptCount; ++number)
    {
        StateNode* target = machine.GetInterruptState(number);
        if (!target || (pendingInterrupts_ & (1u << number)) == 0)
            continue;
        StateNode* left = current_;
        if (left)
            left->ResetTriggers();
        previous_ = left;
        current_ = target;
        // Must follow the change of current_, whose triggers it collects, and precede the
        // listener, which can then read the new state's signature.
        RebuildSignature();
        // Taken before the listener hears of it, so that an update it makes
        // does not switch again.
        pendingInterrupts_ &= ~(1u << number);
        if (listener_)
            listener_->OnStateChanged(IdOf(left), target->GetId(), ownerId_, 1);
        return true;
    }
    lowestPendingInterrupt_ = -1;
    return false;
}

void StateMachineInstance::ConsumeFlags(const StateMachineTemplate& machine)
{
    if (lowestPendingFlag_ < 0)
        return;
    // Unlike the interrupt scan, this one stops at the first empty table entry, so a flag state
    // behind a gap is not reached.
    for (auto number = static_cast<std::uint32_t>(lowestPendingFlag_);
         number < kFlagCount && machine.GetFlagState(number); ++number)
    {
        if (!(flagWeights_[number] > 0.0f))
            continue;
        StateNode* flag = machine.GetFlagState(number);
        const float group = FlagGroupOf(*flag);
        // Values outside the two groups choose nothing; their weights are
        // used up all the same.
        if (group == 0.0f || group == 1.0f)
        {
            // A choice already made is kept; another can be made for the group only after
            // ClearFlagGroupStates.
            StateNode*& chosen = flagGroupStates_[static_cast<std::size_t>(group)];
            if (!chosen)
                chosen = flag;
        }
        flagWeights_[number] = 0.0f;
        // The lowest weighted number wins its group. With flags 2 and 4 in group 0 and flag 5 in
        // group 1, all weighted, 2 and 5 are chosen and 4 loses its weight unused.
        for (std::uint32_t other = number + 1; other < kFlagCount && machine.GetFlagState(other); ++other)
        {
            if (FlagGroupOf(*machine.GetFlagState(other)) == group)
                flagWeights_[other] = 0.0f;
        }
    }
    lowestPendingFlag_ = -1;
}

void StateMachineInstance::ClearFlagGroupStates()
{
    std::fill(std::begin(flagGroupStates_), std::end(flagGroupStates_), nullptr);
}

bool StateMachineInstance::FollowTransition(float timeStep)
{
    if (!current_)
        return false;
    StateNode* next = current_->EvaluateTransitions(timeStep);
    if (!next)
        return false;
    StateNode* left = current_;
    // The triggers are reset and both pointers moved before the listener is called, so an update
    // it makes starts from the new state.
    left->ResetTriggers();
    previous_ = left;
    current_ = next;
    if (listener_)
        listener_->OnStateChanged(left->GetId(), next->GetId(), ownerId_, 0);
    return true;
}

void StateMachineInstance::ReturnFromInterrupt()
{
    if (!current_ || current_->GetType() != SNT_INTERRUPT || !listener_)
        return;
    // Starts as false, so a listener that leaves it alone keeps the instance in the interrupt
    // state.
    bool decision = false;
    listener_->ShouldReturnFromInterrupt(IdOf(previous_), current_->GetId(), decision);
    // Without a previous state there is nowhere to return to.
    if (!decision || !previous_)
        return;
    StateNode* interrupt = current_;
    interrupt->ResetTriggers();
    // The two states trade places: returning from interrupt 9 to state 4 leaves 4 as current and 9
    // as previous.
    current_ = previous_;
    previous_ = interrupt;
    listener_->OnStateChanged(interrupt->GetId(), current_->GetId(), ownerId_, 0);
}

void StateMachineInstance::ClearPending()
{
    ClearFlags();
    ClearInterrupts();
}

void StateMachineInstance::ResetSignature()
{
    signature_.clear();
    // Room is reserved up front so that collecting trigger data seldom has to reallocate; the size
    // is still just the two ids pushed below, in the order of kCurrentEntry and kPreviousEntry.
    signature_.reserve(kSignatureRoom);
    signature_.push_back(IdOf(current_));
    signature_.push_back(IdOf(previous_));
}

std::int32_t StateMachineInstance::FindInterrupt(const char* textId) const
{
    // The number found serves both as the table index and as the bit in pendingInterrupts_.
    return FindIn(template_, &StateMachineTemplate::GetInterruptState, kInterruptCount, HasTextId(textId));
}

std::int32_t StateMachineInstance::FindInterrupt(std::int32_t stateId) const
{
    return FindIn(template_, &StateMachineTemplate::GetInterruptState, kInterruptCount, HasId(stateId));
}

std::int32_t StateMachineInstance::FindFlag(const char* textId) const
{
    return FindIn(template_, &StateMachineTemplate::GetFlagState, kFlagCount, HasTextId(textId));
}

std::int32_t StateMachineInstance::FindFlag(std::int32_t stateId) const
{
    return FindIn(template_, &StateMachineTemplate::GetFlagState, kFlagCount, HasId(stateId));
}
