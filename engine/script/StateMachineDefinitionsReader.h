#pragma once

class StateMachineTemplate;
class XmlNode;

// Reads a definitions file, the groups with their colours and the states an
// editor starts a template from, into the groups' own lists. A template read
// this way is named "SM_DEFAULT".
class StateMachineDefinitionsReader
{
public:
    static constexpr const char* kType = "StatesMachine_Definitions";
    static constexpr const char* kMachineName = "SM_DEFAULT";

    explicit StateMachineDefinitionsReader(StateMachineTemplate& machine) : machine_(machine) {}

    // False when the file cannot be read or its root is not one of a
    // definitions file.
    bool Read(const char* path);

private:
    void ReadGroup(const XmlNode& element);
    void ReadState(const XmlNode& element);

    StateMachineTemplate& machine_;
};
