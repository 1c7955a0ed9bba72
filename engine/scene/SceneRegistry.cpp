#include "scene/SceneRegistry.h"

#include "scene/SceneObject.h"

namespace
{
    // The next registered object from index on that pick accepts, or null;
    // index moves past it.
    template <typename Pick>
    SceneObject* NextSceneObjectWhere(std::size_t& index, Pick pick)
    {
        const SceneLockGuard guard;
        const SceneRegistry& registry = SceneRegistry::Instance();
        while (index < registry.GetSlotCount())
        {
            SceneObject* object = registry.GetSlot(index++);
            if (object != nullptr && pick(*object))
                return object;
        }
        return nullptr;
    }

    // Deletes, in order of construction, every registered object that pick
    // accepts, objects made meanwhile included. The lock is held only while
    // looking: each destructor takes it, and may delete others with it.
    template <typename Pick>
    void DeleteSceneObjectsWhere(Pick pick)
    {
        SceneRegistry& registry = SceneRegistry::Instance();
        {
            const SceneLockGuard guard;
            registry.Pin();
        }
        std::size_t index = 0;
        while (SceneObject* doomed = NextSceneObjectWhere(index, pick))
            delete doomed;
        const SceneLockGuard guard;
        registry.Unpin();
    }
}

SceneRegistry& SceneRegistry::Instance()
{
    // Made on first use and never destroyed: objects freed by exit-time
    // destructors still find their lock.
    static SceneRegistry* const registry = new SceneRegistry();
    return *registry;
}

SceneRegistry::SceneRegistry()
{
    lock_.Create();
}

void SceneRegistry::Append(SceneObject& object)
{
    object.registrySlot_ = slots_.size();
    slots_.push_back(&object);
}

void SceneRegistry::Remove(SceneObject& object)
{
    const std::size_t slot = object.registrySlot_;
    if (slot >= slots_.size() || slots_[slot] != &object)
        return;
    slots_[slot] = nullptr;
    ++emptySlots_;
    CloseUpIfSparse();
}

void SceneRegistry::Unpin()
{
    if (pins_ > 0)
        --pins_;
    CloseUpIfSparse();
}

void SceneRegistry::CloseUpIfSparse()
{
    // Empty slots at the end move nothing when they go.
    while (!slots_.empty() && slots_.back() == nullptr)
    {
        slots_.pop_back();
        --emptySlots_;
    }
    // Closing up only once half the slots are empty keeps a removal's
    // share of the work constant.
    if (pins_ > 0 || emptySlots_ * 2 <= slots_.size())
        return;
    std::size_t kept = 0;
    for (SceneObject* object : slots_)
    {
        if (object == nullptr)
            continue;
        object->registrySlot_ = kept;
        slots_[kept++] = object;
    }
    slots_.resize(kept);
    emptySlots_ = 0;
}

SceneWalkGuard::SceneWalkGuard()
{
    LockSceneObjects();
    SceneRegistry::Instance().Pin();
}

SceneWalkGuard::~SceneWalkGuard()
{
    SceneRegistry::Instance().Unpin();
    UnlockSceneObjects();
}

CriticalSection& GetSceneLock()
{
    return SceneRegistry::Instance().GetLock();
}

void LockSceneObjects()
{
    GetSceneLock().Enter();
}

void UnlockSceneObjects()
{
    GetSceneLock().Leave();
}

std::size_t GetSceneObjectCount()
{
    return SceneRegistry::Instance().GetCount();
}

void DeleteEffectObjects()
{
    DeleteSceneObjectsWhere(
        [](const SceneObject& object) { return object.GetType() == SceneObject::kVisualEffectObject; });
}

void DeleteAllSceneObjects()
{
    DeleteEffectObjects();
    DeleteSceneObjectsWhere([](const SceneObject&) { return true; });
}

void NotifySceneObjectsReloaded()
{
    ForEachSceneObject([](SceneObject& object) { object.OnResourceReloaded(); });
}

void SceneObject::InitRegistryLock()
{
    GetSceneLock();
}
