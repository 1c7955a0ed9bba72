/*
 * Implements the shared description that instances run. It owns the states, groups, instances and
 * editor layout, and keeps plain pointers to states as the start state and in the interrupt and
 * flag tables. File readers fill it, CreateInstance gives an owner its instance, and Update takes
 * one instance through a step. Instances, tables and layout refer to states or groups, so they are
 * deleted or cleared before the things they refer to. Instances that end here release a reference
 * at the manager by machine name, except through RemoveInstanceOfOwner.
 */
#include "script/StateMachineTemplate.h"

#include "script/StateGroup.h"
#include "script/StateMachineDefinitionsReader.h"
#include "script/StateLink.h"
#include "script/StateMachineInstance.h"
#include "script/StateMachineLayout.h"
#include "script/StateMachineManager.h"
#include "script/StateMachineMemoryUse.h"
#include "script/StateMachineTemplateReader.h"
#include "script/StateMachineTemplateWriter.h"
#include "script/StateNode.h"
#include "script/StateUpdateScope.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
    // Gives the first match in list order, still owned by the list. Items are dereferenced
    // unchecked, which holds because AddState and AppendGroup turn null away.
    template <typename Item, typename Match>
    Item* FindIn(const std::vector<std::unique_ptr<Item>>& items, Match match)
    {
        const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return match(*item); });
        return found != items.end() ? found->get() : nullptr;
    }

    // A null or empty search text matches nothing, so an item with an empty text is not found by
    // "". Case matters here, unlike in the manager's look-ups. held must not be null.
    bool SameText(const char* held, const char* text)
    {
        return text && *text && std::strcmp(held, text) == 0;
    }

    // The lowest empty number, gaps included: with 0, 1 and 3 taken it gives 2.
    template <std::size_t Count>
    std::int32_t FirstFree(StateNode* const (&table)[Count])
    {
        const auto free = std::find(std::begin(table), std::end(table), nullptr);
        return free != std::end(table) ? static_cast<std::int32_t>(free - std::begin(table)) : -1;
    }

    // An instance's end releases the reference that creating it through the
    // manager took; without a manager there is nothing to release.
    void ReleaseReference(const char* machineName)
    {
        if (StateMachineManager* manager = ExistingStateMachineManager())
            manager->ReleaseInstance(machineName);
    }
}

// The layout receives this pointer before the members declared after layout_, among them the state
// tables and keepsTexts_, are initialised. Its constructor may keep the pointer but must not read
// those members.
StateMachineTemplate::StateMachineTemplate(bool keepsTexts)
    : label_(-1, kDefaultTextId, nullptr), layout_(std::make_unique<StateMachineLayout>(this)),
      keepsTexts_(keepsTexts)
{
}

StateMachineTemplate::StateMachineTemplate(const char* definitionsPath, std::int32_t id, const char* textId,
                                           const char* name, bool keepsTexts)
    : StateMachineTemplate(keepsTexts)
{
    // Set before the file is read, because a file that reads names the machine itself; setting the
    // label afterwards would undo that.
    label_ = ObjectLabel(id, textId, name);
    LoadDefinitions(definitionsPath);
}

// Instances go first because they may stand in the states. expressionTexts_ is declared last and
// would be destroyed before the other members, so groups and states are emptied here, while
// ForgetExpressionText can still reach the map for formulas that go with them.
StateMachineTemplate::~StateMachineTemplate()
{
    DeleteAllInstances();
    groups_.clear();
    states_.clear();
    expressionTexts_.clear();
}

void StateMachineTemplate::Clear()
{
    DeleteAllInstances();
    // The layout's entries point at the groups and their states.
    layout_ = std::make_unique<StateMachineLayout>(this);
    // Walks the states to compare their addresses with the tables, so it has to run before the
    // groups are deleted.
    ForgetStatesOfGroups();
    groups_.clear();
    // The start state may belong to the state list, which the walk over the groups does not reach.
    // Table entries for such states stay, as the states do.
    startState_ = nullptr;
}

void StateMachineTemplate::ForgetStatesOfGroups()
{
    ForEachGroupState([this](StateNode& state) { ForgetState(state); });
}

// A state can stand under several numbers, and std::replace empties each of them. Instances are
// not looked at here, so both callers delete them beforehand.
void StateMachineTemplate::ForgetState(StateNode& state)
{
    // The tables must not keep states that are about to go.
    std::replace(std::begin(interruptStates_), std::end(interruptStates_), &state, static_cast<StateNode*>(nullptr));
    std::replace(std::begin(flagStates_), std::end(flagStates_), &state, static_cast<StateNode*>(nullptr));
    if (startState_ == &state)
        startState_ = nullptr;
}

void StateMachineTemplate::ClearStateList()
{
    // Instances may stand in these states.
    DeleteAllInstances();
    for (const auto& state : states_)
        ForgetState(*state);
    states_.clear();
}

bool StateMachineTemplate::Load(const char* path)
{
    return StateMachineTemplateReader(*this).Read(path);
}

bool StateMachineTemplate::Save(const char* path)
{
    return StateMachineTemplateWriter(*this).Write(path);
}

bool StateMachineTemplate::LoadDefinitions(const char* path)
{
    return StateMachineDefinitionsReader(*this).Read(path);
}

StateMachineInstance* StateMachineTemplate::CreateInstance(std::int32_t ownerId)
{
    if (HasInstance(ownerId))
        return nullptr;
    // The vector holds pointers, so the instance keeps its address when the vector grows or other
    // instances are removed.
    instances_.push_back(std::make_unique<StateMachineInstance>(ownerId, this, nullptr));
    return instances_.back().get();
}

bool StateMachineTemplate::RemoveInstance(StateMachineInstance* instance)
{
    // Only addresses are compared, so an instance of another template is turned away without being
    // read.
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [instance](const auto& held) { return instance && held.get() == instance; });
    if (found == instances_.end())
        return false;
    ReleaseReference(GetTextId());
    instances_.erase(found);
    return true;
}

bool StateMachineTemplate::RemoveInstanceOfOwner(std::int32_t ownerId)
{
    // CreateInstance allows one instance per owner, so the first match is the only one.
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [ownerId](const auto& held) { return held->GetOwnerId() == ownerId; });
    if (found == instances_.end())
        return false;
    instances_.erase(found);
    return true;
}

void StateMachineTemplate::DeleteAllInstances()
{
    // The manager looks the name up among its entries, so a template it holds must still be in its
    // map when this runs with instances left. The releases come before the instances are deleted.
    for (std::size_t i = 0; i < instances_.size(); ++i)
        ReleaseReference(GetTextId());
    instances_.clear();
}

StateMachineInstance* StateMachineTemplate::FindInstance(std::int32_t ownerId) const
{
    return FindIn(instances_, [ownerId](const StateMachineInstance& held) { return held.GetOwnerId() == ownerId; });
}

// The order decides which change wins the step. A pending interrupt comes first and ends the step
// before flags are consumed or links are tried. Then come the flags, then a transition, and only
// when none fires the possible return from an interrupt. The result tells of the pending interrupt
// alone: a step in which a transition fires gives false as well. The total time has no name
// because this step does not use it.
bool StateMachineTemplate::Update(float, float timeStep, StateMachineInstance* instance)
{
    if (!instance)
        return false;
    // A local object, so it ends on every return below, the early ones included.
    const StateUpdateScope scope(*this, *instance);
    instance->MatchSignature();
    if (instance->SwitchToPendingInterrupt(*this))
        return true;
    instance->ConsumeFlags(*this);
    // A step of 0 serves to peek at the next state, so it leaves the flag group states uncleared.
    if (timeStep != 0.0f)
        instance->ClearFlagGroupStates();
    if (!instance->AreTransitionsEnabled())
        return false;
    if (!instance->FollowTransition(timeStep))
        instance->ReturnFromInterrupt();
    // The early returns skip this, so the signature is rebuilt only in steps that tried the
    // transitions.
    instance->RebuildSignature();
    return false;
}

bool StateMachineTemplate::SetStartState(StateNode* state)
{
    if (!state)
        return false;
    // Stored before the loop, so that a Reset that asks for the start state gets the new one. The
    // pointer does not own the state; ForgetState drops it when the state is about to go.
    startState_ = state;
    for (const auto& instance : instances_)
        instance->Reset();
    return true;
}

bool StateMachineTemplate::AddGroup(std::int32_t id, const char* textId, const char* name, std::uint8_t red,
                                    std::uint8_t green, std::uint8_t blue)
{
    if (FindGroupById(id) || !textId || !name)
        return false;
    // The layout entry points at the group, so the group is appended first. Its address holds when
    // groups_ grows, because the vector stores pointers.
    layout_->AddGroupEntry(AppendGroup(std::make_unique<StateGroup>(id, textId, name)),
                           LayoutEntry::MakeColour(red, green, blue));
    return true;
}

StateGroup* StateMachineTemplate::AppendGroup(std::unique_ptr<StateGroup> group)
{
    if (!group)
        return nullptr;
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

StateGroup* StateMachineTemplate::GetGroup(std::uint32_t index) const
{
    return index < groups_.size() ? groups_[index].get() : nullptr;
}

std::int32_t StateMachineTemplate::IndexOfGroup(const StateGroup* group) const
{
    for (std::size_t i = 0; i < groups_.size(); ++i)
    {
        if (group && groups_[i].get() == group)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

StateGroup* StateMachineTemplate::FindGroupById(std::int32_t id) const
{
    return FindIn(groups_, [id](const StateGroup& group) { return group.GetId() == id; });
}

StateGroup* StateMachineTemplate::FindGroupByTextId(const char* textId) const
{
    return FindIn(groups_, [textId](const StateGroup& group) { return SameText(group.GetTextId(), textId); });
}

StateGroup* StateMachineTemplate::FindGroupByName(const char* name) const
{
    return FindIn(groups_, [name](const StateGroup& group) { return SameText(group.GetName(), name); });
}

void StateMachineTemplate::AddState(std::unique_ptr<StateNode> state)
{
    if (state)
        states_.push_back(std::move(state));
}

// FindSortedStateById searches by halves and relies on this order, so sort again after adding
// states. The sort is stable: of states with equal ids, the one added first stays first and is the
// one found.
void StateMachineTemplate::SortStates()
{
    std::stable_sort(states_.begin(), states_.end(),
                     [](const auto& left, const auto& right) { return left->GetId() < right->GetId(); });
}

// One index runs through the state list and then the groups. With 3 listed states and groups of 2
// and 4, index 6 becomes 3 after the list and 1 after the first group, which is the second state
// of the second group. Each subtraction follows a failed "less than" test, so the unsigned index
// cannot wrap. An index past the last state runs out of groups and gives null.
StateNode* StateMachineTemplate::GetState(std::uint32_t index) const
{
    if (index < states_.size())
        return states_[index].get();
    index -= static_cast<std::uint32_t>(states_.size());
    for (const auto& group : groups_)
    {
        if (index < group->GetStateCount())
            return group->GetState(index);
        index -= group->GetStateCount();
    }
    return nullptr;
}

// Counts in the same order as GetState, so an index from here leads back to the same state there.
// A change to the order has to be made in both.
std::int32_t StateMachineTemplate::IndexOfState(const StateNode* state) const
{
    if (!state)
        return -1;
    std::int32_t index = 0;
    for (const auto& held : states_)
    {
        if (held.get() == state)
            return index;
        ++index;
    }
    for (const auto& group : groups_)
    {
        for (std::uint32_t i = 0; i < group->GetStateCount(); ++i, ++index)
        {
            if (group->GetState(i) == state)
                return index;
        }
    }
    return -1;
}

StateNode* StateMachineTemplate::FindStateByTextId(const char* textId) const
{
    if (StateNode* state = FindIn(states_, [textId](const StateNode& held) { return SameText(held.GetTextId(), textId); }))
        return state;
    for (const auto& group : groups_)
    {
        if (StateNode* state = group->FindStateByTextId(textId))
            return state;
    }
    return nullptr;
}

StateNode* StateMachineTemplate::FindStateByName(const char* name) const
{
    if (StateNode* state = FindIn(states_, [name](const StateNode& held) { return SameText(held.GetName(), name); }))
        return state;
    for (const auto& group : groups_)
    {
        if (StateNode* state = group->FindStateByName(name))
            return state;
    }
    return nullptr;
}

StateNode* StateMachineTemplate::FindStateById(std::int32_t id) const
{
    for (const auto& group : groups_)
    {
        if (StateNode* state = group->FindStateById(id))
            return state;
    }
    return nullptr;
}

StateNode* StateMachineTemplate::FindSortedStateById(std::int32_t id) const
{
    // lower_bound stops at the first id that is not below the wanted one, which may be a larger
    // id. Among 2, 5 and 9, a search for 6 stops at 9, and the comparison of ids turns that into
    // null.
    const auto found = std::lower_bound(states_.begin(), states_.end(), id,
                                        [](const auto& state, std::int32_t wanted) { return state->GetId() < wanted; });
    return found != states_.end() && (*found)->GetId() == id ? found->get() : nullptr;
}

// Hands out modifiable states although the method is const, so that queries and changes such as
// RemoveLinksTo can share it. visit must not add or remove groups or states, since the loops are
// running over those lists.
template <typename Visit>
void StateMachineTemplate::ForEachGroupState(Visit visit) const
{
    for (const auto& group : groups_)
    {
        for (std::uint32_t i = 0; i < group->GetStateCount(); ++i)
            visit(*group->GetState(i));
    }
}

std::uint32_t StateMachineTemplate::GetGroupStateCount() const
{
    std::uint32_t count = 0;
    for (const auto& group : groups_)
        count += group->GetStateCount();
    return count;
}

std::uint32_t StateMachineTemplate::GetLinkCount() const
{
    std::uint32_t count = 0;
    ForEachGroupState([&count](const StateNode& state) { count += state.GetLinkCount(); });
    return count;
}

// With 3 group states and listed ids 3 and 4, it tries 3, 4 and then 5, which is the answer. The
// state list has to be sorted, as the look-up relies on it.
std::int32_t StateMachineTemplate::GetSpareStateId() const
{
    auto id = static_cast<std::int32_t>(GetGroupStateCount());
    while (FindSortedStateById(id))
        ++id;
    return id;
}

std::uint32_t StateMachineTemplate::RemoveLinksTo(const StateNode* state)
{
    std::uint32_t removed = 0;
    ForEachGroupState([&](StateNode& source) {
        // Each group state is asked once and adds at most one to the result.
        if (source.RemoveLink(state))
            ++removed;
    });
    return removed;
}

void StateMachineTemplate::CollectLinkSources(const StateNode* state, std::vector<StateNode*>& sources) const
{
    // Emptied first, so results of an earlier call do not mix with these. The pointers collected
    // stay owned by the groups.
    sources.clear();
    ForEachGroupState([&](StateNode& source) {
        if (source.HasLinkTo(state))
            sources.push_back(&source);
    });
}

// A bit is set in the result when at least one group state has it set; states of the state list
// take no part.
std::uint64_t StateMachineTemplate::GetUsedSlots() const
{
    std::uint64_t mask = 0;
    ForEachGroupState([&mask](const StateNode& state) { mask |= state.GetSlotMask(); });
    return mask;
}

std::uint64_t StateMachineTemplate::GetUsedTriggerVariables() const
{
    std::uint64_t mask = 0;
    ForEachGroupState([&mask](const StateNode& state) { mask |= state.GetTriggerVariableMask(); });
    return mask;
}

StateNode* StateMachineTemplate::GetInterruptState(std::uint32_t index) const
{
    return index < kInterruptCount ? interruptStates_[index] : nullptr;
}

bool StateMachineTemplate::SetInterruptState(std::uint32_t index, StateNode* state)
{
    if (index >= kInterruptCount)
        return false;
    // The table does not own the state. Storing null empties the entry, and GetFirstFreeInterrupt
    // can then offer its number again.
    interruptStates_[index] = state;
    return true;
}

StateNode* StateMachineTemplate::GetFlagState(std::uint32_t index) const
{
    return index < kFlagCount ? flagStates_[index] : nullptr;
}

bool StateMachineTemplate::SetFlagState(std::uint32_t index, StateNode* state)
{
    if (index >= kFlagCount)
        return false;
    flagStates_[index] = state;
    return true;
}

std::int32_t StateMachineTemplate::GetFirstFreeInterrupt() const
{
    return FirstFree(interruptStates_);
}

std::int32_t StateMachineTemplate::GetFirstFreeFlag() const
{
    return FirstFree(flagStates_);
}

// Multiplies counts by fixed object sizes, so memory that texts and containers allocate for
// themselves is not included. States and links are those of the groups' lists, and each link is
// reckoned with one transition.
void StateMachineTemplate::GetMemoryUse(StateMachineMemoryUse& out) const
{
    out.templateBytes = sizeof(StateMachineTemplate);
    out.instanceBytes = instances_.size() * sizeof(StateMachineInstance);
    out.groupBytes = groups_.size() * sizeof(StateGroup);
    out.stateBytes = GetGroupStateCount() * sizeof(StateNode);
    out.linkBytes = GetLinkCount() * (sizeof(StateLink) + sizeof(StateTransition));
    out.totalBytes = out.templateBytes + out.instanceBytes + out.groupBytes + out.stateBytes + out.linkBytes;
}

void StateMachineTemplate::StoreExpressionText(const Expression* expression, const char* text)
{
    // The key is the formula's address; the formula itself is not read. Without kept texts nothing
    // is stored and the map stays empty.
    if (keepsTexts_ && expression)
        expressionTexts_[expression] = String(text);
}

const char* StateMachineTemplate::GetExpressionText(const Expression* expression) const
{
    if (!keepsTexts_)
        return "";
    const auto found = expressionTexts_.find(expression);
    return found != expressionTexts_.end() ? found->second.CStr() : "0";
}
