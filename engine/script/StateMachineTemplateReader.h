#pragma once

#include <cstdint>

class StateMachineTemplate;
class StateTransition;
class XmlNode;

// Reads a template file into a template: groups, then the states that name
// them, then the links between states read before, each with its
// transition's formula, priority and triggers. References are resolved in
// document order; what names nothing read before is skipped.
class StateMachineTemplateReader
{
public:
    static constexpr const char* kType = "StatesMachine_Template";
    // A machine name that marks a template not meant to load.
    static constexpr const char* kUnloadableName = "SM_TEMP_DEFAULT";
    // Interrupt and flag states beyond these counts are in no table.
    static constexpr std::uint32_t kTableStates = 20;

    explicit StateMachineTemplateReader(StateMachineTemplate& machine) : machine_(machine) {}

    // False when the file cannot be read, its root or machine name is not
    // one of a template, or a formula does not compile; the template then
    // keeps what was read up to there.
    bool Read(const char* path);

private:
    void ReadGroup(const XmlNode& element);
    void ReadState(const XmlNode& element);
    // False when a formula does not compile.
    bool ReadLink(const XmlNode& element);
    void ReadTriggers(StateTransition& transition, const XmlNode& element);

    StateMachineTemplate& machine_;
    std::uint32_t interrupts_ = 0;
    std::uint32_t flags_ = 0;
};
