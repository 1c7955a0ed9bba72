#pragma once

#include "script/StateSignature.h"

#include <cstdint>

class StateMachineListener;
class StateMachineTemplate;
class StateNode;

// One owner's run of a template: its current state, pending interrupts and
// flags, and the 64 slot values its formulas read.
class StateMachineInstance
{
public:
    static constexpr std::uint32_t kSlotCount = 64;
    static constexpr std::uint32_t kInterruptCount = 20;
    static constexpr std::uint32_t kFlagCount = 64;

    // No template, no states, owner -1.
    StateMachineInstance();
    // Starts in the template's start state.
    StateMachineInstance(std::int32_t ownerId, StateMachineTemplate* machine, StateMachineListener* listener);
    StateMachineInstance(const StateMachineInstance&) = delete;
    StateMachineInstance& operator=(const StateMachineInstance&) = delete;

    // Back to the template's start state with nothing pending.
    void Reset();

    // Null is ignored.
    void SetListener(StateMachineListener* listener);
    StateMachineListener* GetListener() const { return listener_; }
    std::int32_t GetOwnerId() const { return ownerId_; }
    StateMachineTemplate* GetTemplate() const { return template_; }
    StateNode* GetCurrentState() const { return current_; }
    StateNode* GetPreviousState() const { return previous_; }
    const StateSignature& GetSignature() const { return signature_; }
    const float* GetFlagWeights() const { return flagWeights_; }
    std::uint32_t GetPendingInterrupts() const { return pendingInterrupts_; }

    // What the owner writes and slot variables read.
    float* GetSlotValues() { return slotValues_; }
    const float* GetSlotValues() const { return slotValues_; }

private:
    void ClearPending();
    void ResetSignature();

    StateMachineListener* listener_ = nullptr;
    float totalTime_ = 0.0f;
    float lastStep_ = 0.0f;
    StateNode* current_ = nullptr;
    StateNode* previous_ = nullptr;
    StateNode* start_ = nullptr;
    StateNode* flagGroupStates_[2] = {};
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
