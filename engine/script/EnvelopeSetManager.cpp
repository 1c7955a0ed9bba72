/*
 * Holds a process-wide registry that maps a path to the one envelope set made for it. Load returns
 * the registered set or adds an empty one, the finders only look, and the manager keeps ownership,
 * so a returned pointer ends with Clear or with the manager.
 */
#include "script/EnvelopeSetManager.h"

#include <cstring>

namespace
{
    EnvelopeSetManager* g_envelopeSetManager = nullptr;

    // Deletes a manager still alive at exit.
    struct EnvelopeSetManagerExitHolder
    {
        // Does nothing after an earlier teardown, because that leaves the pointer null.
        ~EnvelopeSetManagerExitHolder() { DestroyEnvelopeSetManager(); }
    } s_envelopeSetManagerExitHolder;
}

EnvelopeSet* EnvelopeSetManager::Load(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (EnvelopeSet* held = Find(path))
        return held;
    auto set = std::make_unique<EnvelopeSet>();
    // Tested before the set enters the map, so a path that does not fit is never registered.
    if (!set->SetPath(path))
        return nullptr;
    // Taken before the move below, which leaves the local pointer empty.
    EnvelopeSet* made = set.get();
    sets_.emplace(path, std::move(set));
    return made;
}

EnvelopeSet* EnvelopeSetManager::Find(const char* path) const
{
    if (!path)
        return nullptr;
    const auto found = sets_.find(path);
    return found != sets_.end() ? found->second.get() : nullptr;
}

EnvelopeSet* EnvelopeSetManager::FindById(std::int32_t id) const
{
    for (const auto& [path, set] : sets_)
    {
        if (set->GetLabel().GetOwner() == id)
            return set.get();
    }
    return nullptr;
}

EnvelopeSet* EnvelopeSetManager::FindByName(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    for (const auto& [path, set] : sets_)
    {
        if (std::strcmp(set->GetLabel().GetName(), name) == 0)
            return set.get();
    }
    return nullptr;
}

bool EnvelopeSetManager::Clear()
{
    if (sets_.empty())
        return false;
    sets_.clear();
    return true;
}

EnvelopeSetManager* GetEnvelopeSetManager()
{
    if (!g_envelopeSetManager)
        g_envelopeSetManager = new EnvelopeSetManager;
    return g_envelopeSetManager;
}

EnvelopeSetManager* ExistingEnvelopeSetManager()
{
    return g_envelopeSetManager;
}

void DestroyEnvelopeSetManager()
{
    delete g_envelopeSetManager;
    // Lets a later GetEnvelopeSetManager make a new manager instead of returning a deleted one.
    g_envelopeSetManager = nullptr;
}
