/*
 * Keeps action objects and flags in two owning lists behind one lazily made registry. The public
 * add and remove calls go through shared templates that search a list by address, so each call
 * takes time in proportion to the list's length. An added entry must come from new, since the
 * list's unique_ptr deletes it.
 */
#include "script/ActionFlagRegistry.h"

#include <algorithm>

namespace
{
    ActionFlagRegistry* g_actionFlagRegistry = nullptr;

    // Deletes a registry still alive at exit.
    struct ActionFlagRegistryExitHolder
    {
        ~ActionFlagRegistryExitHolder() { DestroyActionFlagRegistry(); }
    } s_actionFlagRegistryExitHolder;

    template <typename T>
    auto FindRegistryEntry(std::vector<std::unique_ptr<T>>& list, const T* entry)
    {
        // Compares addresses only and never reads through entry, so a pointer that is not in the
        // list is simply not found.
        return std::find_if(list.begin(), list.end(),
                            [entry](const std::unique_ptr<T>& item) { return item.get() == entry; });
    }

    template <typename T>
    bool AdoptRegistryEntry(std::vector<std::unique_ptr<T>>& list, T* entry)
    {
        // A second unique_ptr to the same object would delete it twice, hence the search before
        // taking it.
        if (!entry || FindRegistryEntry(list, entry) != list.end())
            return false;
        list.emplace_back(entry);
        return true;
    }

    template <typename T>
    bool DeleteRegistryEntry(std::vector<std::unique_ptr<T>>& list, T* entry)
    {
        if (!entry)
            return false;
        const auto found = FindRegistryEntry(list, entry);
        if (found == list.end())
            return false;
        list.erase(found);
        return true;
    }
}

bool ActionFlagRegistry::Add(BlockActionObject* action)
{
    return AdoptRegistryEntry(actions_, action);
}

bool ActionFlagRegistry::Remove(BlockActionObject* action)
{
    return DeleteRegistryEntry(actions_, action);
}

bool ActionFlagRegistry::AddFlag(ActionFlag* flag)
{
    return AdoptRegistryEntry(flags_, flag);
}

bool ActionFlagRegistry::RemoveFlag(ActionFlag* flag)
{
    return DeleteRegistryEntry(flags_, flag);
}

void ActionFlagRegistry::Clear()
{
    actions_.clear();
    flags_.clear();
}

ActionFlagRegistry* GetActionFlagRegistry()
{
    if (!g_actionFlagRegistry)
        g_actionFlagRegistry = new ActionFlagRegistry;
    return g_actionFlagRegistry;
}

ActionFlagRegistry* ExistingActionFlagRegistry()
{
    return g_actionFlagRegistry;
}

void DestroyActionFlagRegistry()
{
    delete g_actionFlagRegistry;
    // Cleared so that the exit holder deletes nothing after an earlier teardown, and a later
    // GetActionFlagRegistry starts with an empty registry.
    g_actionFlagRegistry = nullptr;
}
