#pragma once

class ExpressionParser;
class StateMachineInstance;
class StateMachineTemplate;

// While it lives, the instance is its template's current instance and its
// slot values are what the global parser's slot variables read. Both are
// put back as they were when it ends, so that an update nested in a listener
// leaves the outer one as it found it.
class StateUpdateScope
{
public:
    StateUpdateScope(StateMachineTemplate& machine, StateMachineInstance& instance);
    ~StateUpdateScope();
    StateUpdateScope(const StateUpdateScope&) = delete;
    StateUpdateScope& operator=(const StateUpdateScope&) = delete;

private:
    StateMachineTemplate& machine_;
    StateMachineInstance* outerInstance_;
    ExpressionParser* parser_;
    float* outerSlotValues_ = nullptr;
};
