#pragma once

#include "script/StateSignature.h"

#include <cstdint>

class StateMachineListener;
class StateMachineTemplate;
class StateNode;

// One owner's run of a template: its current state, pending interrupts and
// flags, and the 64 slot values its formulas read. The owner advances it
// once per frame with Update; its listener hears of every change of state.
class StateMachineInstance
{
public:
    static constexpr std::uint32_t kSlotCount = 64;
    static constexpr std::uint32_t kInterruptCount = 20;
    static constexpr std::uint32_t kFlagCount = 64;
    static constexpr std::uint32_t kFlagGroupCount = 2;
    // Updates of any instances nested deeper than this answer false at once.
    static constexpr int kMaxNestedUpdates = 5;

    // No template, no states, owner -1.
    StateMachineInstance();
    // Starts in the template's start state.
    StateMachineInstance(std::int32_t ownerId, StateMachineTemplate* machine, StateMachineListener* listener);
    StateMachineInstance(const StateMachineInstance&) = delete;
    StateMachineInstance& operator=(const StateMachineInstance&) = delete;

    // One step: pending interrupts, then pending flags, then the current
    // state's transitions. True only when an interrupt switched the state.
    bool Update(float timeStep);
    // Back to the template's start state with nothing pending.
    void Reset();
    // The state the transitions would lead to now, without changing anything
    // but the triggers' values.
    StateNode* PeekNextState();

    // Null is ignored.
    void SetListener(StateMachineListener* listener);
    StateMachineListener* GetListener() const { return listener_; }
    std::int32_t GetOwnerId() const { return ownerId_; }
    StateMachineTemplate* GetTemplate() const { return template_; }
    StateNode* GetCurrentState() const { return current_; }
    StateNode* GetPreviousState() const { return previous_; }
    float GetTotalTime() const { return totalTime_; }
    float GetLastStep() const { return lastStep_; }

    // The slot whose value must be non-zero for transitions to be tried;
    // indexes past the last slot take the last.
    void SetActiveSlot(std::uint32_t index);
    std::uint32_t GetActiveSlot() const { return activeSlot_; }
    // What the owner writes and slot variables read.
    float* GetSlotValues() { return slotValues_; }
    const float* GetSlotValues() const { return slotValues_; }

    // Interrupts name states of the template's interrupt table, by text id
    // (compared exactly), by state id or by number; false when the state is
    // not in the table or the number is past it.
    bool SetInterrupt(const char* textId, bool on);
    bool SetInterrupt(std::int32_t stateId, bool on);
    bool SetInterruptNumber(std::uint32_t number, bool on);
    bool IsInterruptPending(const char* textId) const;
    bool IsInterruptPending(std::int32_t stateId) const;
    void ClearInterrupts();
    std::uint32_t GetPendingInterrupts() const { return pendingInterrupts_; }

    // Flags weigh states of the template's flag table; the first entry of
    // the state takes the weight. The text id form answers the lowest
    // pending flag number, or -1 with nothing stored when no flag state has
    // the text id.
    std::int32_t SetFlag(const char* textId, float weight);
    void SetFlag(std::int32_t stateId, float weight);
    bool IsFlagSet(const char* textId) const;
    bool IsFlagSet(std::int32_t stateId) const;
    void ClearFlags();
    const float* GetFlagWeights() const { return flagWeights_; }
    // The flag state the last update chose for group 0 or 1.
    StateNode* GetFlagGroupState(std::uint32_t group) const;

    // Null is ignored; the state's id goes into the signature.
    void SetCurrentState(StateNode* state);
    void SetPreviousState(StateNode* state);
    const StateSignature& GetSignature() const { return signature_; }
    // The two state ids, then what the current state's triggers add.
    void RebuildSignature();
    // False, leaving the signature empty, for an empty list.
    bool SetSignature(const StateSignature& signature);
    // Whether the signature holds trigger data for the current state that
    // its triggers accept.
    bool MatchSignature() const;

private:
    friend class StateMachineTemplate;

    // The steps of the template's update, on the updating template's tables.
    bool SwitchToPendingInterrupt(const StateMachineTemplate& machine);
    void ConsumeFlags(const StateMachineTemplate& machine);
    void ClearFlagGroupStates();
    bool AreTransitionsEnabled() const { return slotValues_[activeSlot_] != 0.0f; }
    bool FollowTransition(float timeStep);
    void ReturnFromInterrupt();

    void ClearPending();
    void ResetSignature();
    std::int32_t FindInterrupt(const char* textId) const;
    std::int32_t FindInterrupt(std::int32_t stateId) const;
    std::int32_t FindFlag(const char* textId) const;
    std::int32_t FindFlag(std::int32_t stateId) const;
    void StoreFlag(std::int32_t number, float weight);

    StateMachineListener* listener_ = nullptr;
    float totalTime_ = 0.0f;
    float lastStep_ = 0.0f;
    StateNode* current_ = nullptr;
    StateNode* previous_ = nullptr;
    StateNode* start_ = nullptr;
    StateNode* flagGroupStates_[kFlagGroupCount] = {};
    std::int32_t ownerId_ = -1;
    StateMachineTemplate* template_ = nullptr;
    std::uint32_t activeSlot_ = 0;
    StateSignature signature_;
    std::int16_t lowestPendingFlag_ = -1;
    std::int16_t lowestPendingInterrupt_ = -1;
    float slotValues_[kSlotCount] = {};
    float flagWeights_[kFlagCount] = {};
    std::uint32_t pendingInterrupts_ = 0;
};
