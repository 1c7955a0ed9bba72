#pragma once

#include "script/ActionFlag.h"
#include "script/blocks/BlockActionObject.h"

#include <memory>
#include <vector>

// The process's action objects and flags, each list in registration order.
// The registry owns what it holds and knows entries by identity: removing
// one deletes it. Main thread only.
class ActionFlagRegistry
{
public:
    ActionFlagRegistry() = default;
    ActionFlagRegistry(const ActionFlagRegistry&) = delete;
    ActionFlagRegistry& operator=(const ActionFlagRegistry&) = delete;
    ~ActionFlagRegistry() { Clear(); }

    // Takes the object; false, leaving it with the caller, for null or an
    // object already held.
    bool Add(BlockActionObject* action);
    // Deletes the object and closes the gap; false for null or an object not
    // held, which is left alone.
    bool Remove(BlockActionObject* action);
    bool AddFlag(ActionFlag* flag);
    bool RemoveFlag(ActionFlag* flag);
    // Deletes every action object, then every flag.
    void Clear();

    const std::vector<std::unique_ptr<BlockActionObject>>& GetActions() const { return actions_; }
    const std::vector<std::unique_ptr<ActionFlag>>& GetFlags() const { return flags_; }

private:
    std::vector<std::unique_ptr<BlockActionObject>> actions_;
    std::vector<std::unique_ptr<ActionFlag>> flags_;
};

// Made on first use; deleted by the application's teardown or at exit.
ActionFlagRegistry* GetActionFlagRegistry();
// Null while none exists; never makes one.
ActionFlagRegistry* ExistingActionFlagRegistry();
void DestroyActionFlagRegistry();
