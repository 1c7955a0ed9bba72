#pragma once

#include "core/CriticalSection.h"

#include <cstddef>
#include <vector>

class SceneObject;

// The process-wide list of scene objects in order of construction and the
// re-entrant scene lock that guards it. The lock lives as long as the
// process, so objects may be made and destroyed before the renderer starts
// and after it has shut down.
CriticalSection& GetSceneLock();
void LockSceneObjects();
void UnlockSceneObjects();

// Holds the scene lock for a scope.
class SceneLockGuard
{
public:
    SceneLockGuard() { LockSceneObjects(); }
    ~SceneLockGuard() { UnlockSceneObjects(); }
    SceneLockGuard(const SceneLockGuard&) = delete;
    SceneLockGuard& operator=(const SceneLockGuard&) = delete;
};

// The list itself, for the base constructor and destructor and the walks.
// An object leaves it in constant time: its slot is emptied and the slots
// are closed up, keeping the order of the others, once the empty ones are
// the majority and no walk holds a place in the list. Callers hold the
// scene lock.
class SceneRegistry
{
public:
    static SceneRegistry& Instance();

    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    CriticalSection& GetLock() { return lock_; }
    // Registered objects, not counting emptied slots.
    std::size_t GetCount() const { return slots_.size() - emptySlots_; }
    // The slots in order of construction; an emptied one is null.
    std::size_t GetSlotCount() const { return slots_.size(); }
    SceneObject* GetSlot(std::size_t index) const { return index < slots_.size() ? slots_[index] : nullptr; }

    void Append(SceneObject& object);
    void Remove(SceneObject& object);
    // While pinned, slot indices stay as they are: a walk may go on from
    // its index whatever was destroyed meanwhile.
    void Pin() { ++pins_; }
    void Unpin();

private:
    SceneRegistry();

    void CloseUpIfSparse();

    CriticalSection lock_;
    std::vector<SceneObject*> slots_;
    std::size_t emptySlots_ = 0;
    std::size_t pins_ = 0;
};

// Holds the scene lock and the slot indices for a scope.
class SceneWalkGuard
{
public:
    SceneWalkGuard();
    ~SceneWalkGuard();
    SceneWalkGuard(const SceneWalkGuard&) = delete;
    SceneWalkGuard& operator=(const SceneWalkGuard&) = delete;
};

// Calls visit(object) for every registered object in order of
// construction, under the scene lock. A visit may make and destroy objects:
// one destroyed before its turn is passed over, one made is visited in its
// turn at the end.
template <typename Visit>
void ForEachSceneObject(Visit visit)
{
    const SceneWalkGuard walk;
    const SceneRegistry& registry = SceneRegistry::Instance();
    for (std::size_t index = 0; index < registry.GetSlotCount(); ++index)
    {
        if (SceneObject* object = registry.GetSlot(index))
            visit(*object);
    }
}

// Registered objects; the caller holds the scene lock.
std::size_t GetSceneObjectCount();

// Deletes every registered visual-effect object.
void DeleteEffectObjects();
// Deletes every registered object, visual-effect objects first. Neither
// holds the lock while it deletes: each destructor takes it.
void DeleteAllSceneObjects();
// Tells every registered object, in order, that a model was reloaded.
void NotifySceneObjectsReloaded();
