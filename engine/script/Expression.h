#pragma once

#include <cstdint>
#include <memory>

class StateTransition;
class StateTrigger;
struct ExpressionResult;

// The compiled formula of one transition in the global parser: its id, its
// last value and the two trigger slots that feed "A" (slot 0) and "B"
// (slot 1). A slot can hold a declared trigger without an object, for the
// kinds that have none.
class Expression
{
public:
    static constexpr std::uint32_t kTriggerSlots = 2;

    explicit Expression(StateTransition* owner = nullptr);
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    // Null or "" changes nothing, as does a missing global parser; otherwise
    // the id becomes the parser's id of the text (0 when it fails, and the
    // error slot tells why).
    void Compile(const char* text);
    // With a time step other than 0 the triggers are updated first and their
    // values become "A" and "B"; then the formula is evaluated into the value.
    float Evaluate(float timeStep);
    // Evaluates without a step and reports the error slot's text, or "Empty
    // expression.." while the id is 0.
    void GetResult(ExpressionResult& out);

    StateTransition* GetOwner() const { return owner_; }
    std::int32_t GetId() const { return id_; }
    float GetValue() const { return value_; }
    void ClearValue() { value_ = 0.0f; }

    // Null for a slot past the end or without an object.
    StateTrigger* GetTrigger(std::uint32_t slot) const;
    // Replaces what the slot held; the trigger may be null.
    void DeclareTrigger(std::uint32_t slot, std::unique_ptr<StateTrigger> trigger);
    // Deletes the slot's trigger and its declaration.
    void RemoveTrigger(std::uint32_t slot);
    // The declared slots, with or without an object.
    std::uint32_t GetTriggerCount() const;

private:
    StateTransition* owner_;
    std::int32_t id_ = 0;
    float value_ = 0.0f;
    std::unique_ptr<StateTrigger> triggers_[kTriggerSlots];
    bool declared_[kTriggerSlots] = {};
};
