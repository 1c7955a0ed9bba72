#pragma once

struct LogicCommand;
class LogicNode;

// The editor's arrow from an action that names a node to that node. Links
// are rebuilt from the nodes and never stored.
struct LogicLink
{
    const LogicCommand* action = nullptr;
    LogicNode* holder = nullptr;
    LogicNode* named = nullptr;
};
