#pragma once

#include <cstddef>

class CriticalSection;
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

// The walk of the registry; callers hold the scene lock. Objects may be
// destroyed during a walk, so walkers go by index and read the count anew.
std::size_t GetSceneObjectCount();
SceneObject* GetSceneObject(std::size_t index);

// Deletes every registered visual-effect object.
void DeleteEffectObjects();
// Deletes every registered object, visual-effect objects first. Neither
// holds the lock itself: each destructor takes it.
void DeleteAllSceneObjects();
// Tells every registered object, in order, that a model was reloaded.
void NotifySceneObjectsReloaded();

// For the base constructor and destructor, under the scene lock; removal
// keeps the order of the others.
void AppendSceneObject(SceneObject* object);
void RemoveSceneObjectAt(std::size_t index);
