#pragma once

#include "core/ObjectLabel.h"
#include "core/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Expression;
class StateGroup;
class StateMachineInstance;
class StateMachineLayout;
class StateNode;
struct StateMachineMemoryUse;

// The shared description of one behaviour: groups of states, the links
// between states, the start state and the tables of interrupt and flag
// states. It owns the instances that run it, at most one per owner.
//
// A state belongs to exactly one list: the template's own state list
// (states read from a template file, sorted by id) or its group's list.
// Look-ups search the state list first, then the groups in order.
class StateMachineTemplate
{
public:
    static constexpr std::uint32_t kInterruptCount = 20;
    static constexpr std::uint32_t kFlagCount = 64;
    static constexpr const char* kDefaultTextId = "[default text id]";

    // keepsTexts: whether the source texts of formulas are kept, which
    // saving a template needs.
    explicit StateMachineTemplate(bool keepsTexts);
    // Labelled as given, then filled from the definitions file (which names
    // the machine "SM_DEFAULT" when it reads).
    StateMachineTemplate(const char* definitionsPath, std::int32_t id, const char* textId, const char* name,
                         bool keepsTexts);
    virtual ~StateMachineTemplate();
    StateMachineTemplate(const StateMachineTemplate&) = delete;
    StateMachineTemplate& operator=(const StateMachineTemplate&) = delete;

    // The text id is the machine name by which the manager counts references.
    ObjectLabel& GetLabel() { return label_; }
    std::int32_t GetId() const { return static_cast<std::int32_t>(label_.GetOwner()); }
    const char* GetTextId() const { return label_.GetName(); }
    const char* GetName() const { return label_.GetDescription(); }
    bool KeepsTexts() const { return keepsTexts_; }

    // Deletes the groups with their states, all instances and the editor
    // layout, and forgets the start state; the state list stays.
    void Clear();

    // Template files. Load empties the template first; a load that fails
    // leaves what was read up to there. Save needs the formula texts kept.
    bool Load(const char* path);
    bool Save(const char* path);
    // Adds the groups and states of a definitions file, the states in their
    // groups' lists.
    bool LoadDefinitions(const char* path);

    // How an editor draws the template; there is always one.
    StateMachineLayout& GetLayout() const { return *layout_; }

    // Instances. Null when the owner has one already.
    StateMachineInstance* CreateInstance(std::int32_t ownerId);
    // Releases a reference of the machine name; false for null or an
    // instance of another template.
    bool RemoveInstance(StateMachineInstance* instance);
    // Without releasing a reference.
    bool RemoveInstanceOfOwner(std::int32_t ownerId);
    // Releases one reference per instance.
    void DeleteAllInstances();
    bool HasInstance(std::int32_t ownerId) const { return FindInstance(ownerId) != nullptr; }
    StateMachineInstance* FindInstance(std::int32_t ownerId) const;
    std::uint32_t GetInstanceCount() const { return static_cast<std::uint32_t>(instances_.size()); }
    // The instance being updated; null outside an update.
    StateMachineInstance* GetCurrentInstance() const { return currentInstance_; }
    void SetCurrentInstance(StateMachineInstance* instance) { currentInstance_ = instance; }

    // One update step of the instance (see StateMachineInstance::Update);
    // true only when a pending interrupt switched its state. The total time
    // is there for trigger kinds that keep time.
    bool Update(float totalTime, float timeStep, StateMachineInstance* instance);

    // Resets every instance; false for null.
    bool SetStartState(StateNode* state);
    StateNode* GetStartState() const { return startState_; }

    // Groups. AddGroup answers true when it added the group, false when a
    // group of that id exists or a text is null; a group added gets a layout
    // entry of the colour.
    bool AddGroup(std::int32_t id, const char* textId, const char* name, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue);
    // Appends as the file readers do, whatever its id, without a layout
    // entry; null is ignored. The group appended.
    StateGroup* AppendGroup(std::unique_ptr<StateGroup> group);
    StateGroup* GetGroup(std::uint32_t index) const;
    // -1 when absent.
    std::int32_t IndexOfGroup(const StateGroup* group) const;
    std::uint32_t GetGroupCount() const { return static_cast<std::uint32_t>(groups_.size()); }
    StateGroup* FindGroupById(std::int32_t id) const;
    StateGroup* FindGroupByTextId(const char* textId) const;
    StateGroup* FindGroupByName(const char* name) const;

    // The state list, filled by the template reader: takes the state (null is
    // ignored); SortStates orders the list by id.
    void AddState(std::unique_ptr<StateNode> state);
    void SortStates();
    // Deletes the states of the state list and the instances that might
    // stand in them.
    void ClearStateList();
    std::uint32_t GetStateListCount() const { return static_cast<std::uint32_t>(states_.size()); }

    // States of the state list, then of each group's list.
    StateNode* GetState(std::uint32_t index) const;
    std::int32_t IndexOfState(const StateNode* state) const;
    StateNode* FindStateByTextId(const char* textId) const;
    StateNode* FindStateByName(const char* name) const;
    // In the groups' lists only.
    StateNode* FindStateById(std::int32_t id) const;
    // In the sorted state list only.
    StateNode* FindSortedStateById(std::int32_t id) const;

    // What an editor asks of the states in the groups' lists.
    std::uint32_t GetGroupStateCount() const;
    std::uint32_t GetLinkCount() const;
    // The first id from the group state count upward that no state of the
    // state list has.
    std::int32_t GetSpareStateId() const;
    // Deletes the links of group states to the state; answers how many.
    std::uint32_t RemoveLinksTo(const StateNode* state);
    // The group states that link to the state.
    void CollectLinkSources(const StateNode* state, std::vector<StateNode*>& sources) const;
    std::uint64_t GetUsedSlots() const;
    std::uint64_t GetUsedTriggerVariables() const;

    // Interrupt number i and flag number i name entries of these tables.
    // Null, or false from the setters, for numbers past the tables; the first
    // free numbers are -1 when a table is full.
    StateNode* GetInterruptState(std::uint32_t index) const;
    bool SetInterruptState(std::uint32_t index, StateNode* state);
    StateNode* GetFlagState(std::uint32_t index) const;
    bool SetFlagState(std::uint32_t index, StateNode* state);
    std::int32_t GetFirstFreeInterrupt() const;
    std::int32_t GetFirstFreeFlag() const;

    void GetMemoryUse(StateMachineMemoryUse& out) const;

    // Only when texts are kept; replaces an earlier text.
    void StoreExpressionText(const Expression* expression, const char* text);
    // With texts kept, the kept text or "0"; without, "".
    const char* GetExpressionText(const Expression* expression) const;
    // For a formula that goes, so that a later one at its address starts
    // without text.
    void ForgetExpressionText(const Expression* expression) { expressionTexts_.erase(expression); }

private:
    template <typename Visit>
    void ForEachGroupState(Visit visit) const;
    void ForgetStatesOfGroups();
    void ForgetState(StateNode& state);

    ObjectLabel label_;
    StateMachineInstance* currentInstance_ = nullptr;
    StateNode* startState_ = nullptr;
    std::vector<std::unique_ptr<StateNode>> states_;
    std::vector<std::unique_ptr<StateGroup>> groups_;
    std::vector<std::unique_ptr<StateMachineInstance>> instances_;
    std::unique_ptr<StateMachineLayout> layout_;
    StateNode* interruptStates_[kInterruptCount] = {};
    StateNode* flagStates_[kFlagCount] = {};
    bool keepsTexts_;
    std::map<const Expression*, String> expressionTexts_;
};
