#pragma once

#include <cstdint>
#include <vector>

class StateGroup;
class StateMachineTemplate;
class StateNode;
class StateTrigger;
class XmlNode;

// Writes a template as a template file: its groups, then group by group the
// states, then group by group the states' links in priority order with
// their transitions' formulas and triggers. A group's states are those of
// its own list followed by those of the template's state list that name it,
// so that a template read from a file is written whole.
class StateMachineTemplateWriter
{
public:
    explicit StateMachineTemplateWriter(StateMachineTemplate& machine) : machine_(machine) {}

    // False when the file cannot be written, and for a template that keeps
    // no formula texts: its formulas could not be written.
    bool Write(const char* path);

private:
    std::vector<StateNode*> StatesOf(const StateGroup& group) const;
    void WriteState(XmlNode& root, const StateNode& state) const;
    void WriteLinks(XmlNode& root, StateNode& state) const;
    static void WriteTrigger(XmlNode& transition, std::uint32_t slot, const StateTrigger& trigger);

    StateMachineTemplate& machine_;
};
