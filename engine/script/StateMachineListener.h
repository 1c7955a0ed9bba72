#pragma once

#include <cstdint>

// How the owner of a state machine instance takes part in its updates.
class StateMachineListener
{
public:
    virtual ~StateMachineListener() = default;

    // At the start of every update, and with 0 when the next state is peeked.
    virtual void OnUpdate(float timeStep) = 0;
    // Asked when no transition fired and the current state is an interrupt
    // state; setting decision to true returns to the previous state.
    virtual void ShouldReturnFromInterrupt(std::int32_t previousStateId, std::int32_t currentStateId,
                                           bool& decision) = 0;
    // After every change of the current state made by an update; byInterrupt
    // is 1 for a switch into an interrupt state.
    virtual void OnStateChanged(std::int32_t fromStateId, std::int32_t toStateId, std::int32_t ownerId,
                                std::int32_t byInterrupt) = 0;
    // Before a link's transition is evaluated in an update; false skips the link.
    virtual bool CanFollowLink(std::int32_t sourceStateId, std::int32_t destinationStateId,
                               std::int32_t sourceGroupId, std::int32_t destinationGroupId) = 0;
};
