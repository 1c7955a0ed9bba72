#pragma once

#include "core/String.h"
#include "script/StateSignature.h"

#include <array>
#include <cstddef>
#include <cstdint>

class StateTransition;

// Trigger kinds as the state machine files name them.
enum TriggerType : std::int32_t
{
    TTT_UNKNOWN = 0,
    TTT_MANUAL = 1,
    TTT_EVENT = 2,
    TTT_TIMEBASED = 3,
    TTT_STATE = 4,
    TTT_FLAG = 5,
    TTT_COMMAND = 6,
    TTT_SCRIPT = 7,
};

// What a trigger argument holds.
enum TriggerArgumentType : std::int32_t
{
    kTriggerArgumentNone = 0,
    kTriggerArgumentFloat = 1,
    kTriggerArgumentInteger = 2,
};

// What feeds a transition's formula as "A" (slot 0) or "B" (slot 1). The
// base kind holds a value that every update and reset returns to 0; kinds
// with behaviour of their own derive from it and keep the order of these
// operations.
class StateTrigger
{
public:
    StateTrigger(StateTransition* owner, std::uint32_t slot, std::int32_t kind = TTT_UNKNOWN);
    virtual ~StateTrigger();
    StateTrigger(const StateTrigger&) = delete;
    StateTrigger& operator=(const StateTrigger&) = delete;

    virtual float GetValue() const;
    virtual void Update(float timeStep);
    virtual void Reset();
    // Adds the trigger's state to an instance's signature; false when it adds nothing.
    virtual bool AppendState(StateSignature& signature) const;
    // Reads back what AppendState added, from position on, and moves position
    // past it; false when the data does not fit.
    virtual bool ReadState(const StateSignature& signature, std::size_t& position);
    static constexpr std::uint32_t kMaxArguments = 4;

    // Up to kMaxArguments arguments, each of a TriggerArgumentType.
    virtual std::uint32_t GetArgumentCount() const;
    virtual std::int32_t GetArgumentType(std::uint32_t index) const;
    virtual std::array<std::int32_t, 3> GetArgumentInfo(std::uint32_t index) const;
    virtual void SetArgument(std::uint32_t index, float floatValue, std::int32_t intValue);
    virtual float GetFloatArgument(std::uint32_t index) const;
    virtual std::int32_t GetIntArgument(std::uint32_t index) const;
    virtual const char* GetName() const;
    // Text that stands for the trigger's letter when a formula is described.
    virtual String Describe(const char* a, const char* b) const;

    StateTransition* GetOwner() const { return owner_; }
    std::uint32_t GetSlot() const { return slot_; }
    std::int32_t GetKind() const { return kind_; }

protected:
    float value_ = 0.0f;

private:
    StateTransition* owner_;
    std::uint32_t slot_;
    std::int32_t kind_;
};
