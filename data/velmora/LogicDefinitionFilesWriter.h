#pragma once

// Writes the logic editor's definition documents,
// "Parameters/Editor-Logic-Conditions.tml" and
// "Parameters/Editor-Logic-Actions.tml": every condition and action type the
// mission logic knows, in menu groups, with its parameters' names, kinds and
// lists of choices.

class DemoSetFolder;

class LogicDefinitionFilesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
