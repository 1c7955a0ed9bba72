#include "scene/SceneRegistry.h"

#include "core/CriticalSection.h"
#include "scene/SceneObject.h"

#include <vector>

namespace
{
    struct SceneRegistryState
    {
        SceneRegistryState() { lock.Create(); }

        CriticalSection lock;
        std::vector<SceneObject*> objects;
    };

    // Made on first use and never destroyed: objects freed by exit-time
    // destructors still find their lock.
    SceneRegistryState& SceneRegistryInstance()
    {
        static SceneRegistryState* const state = new SceneRegistryState();
        return *state;
    }

    // The first registered object of the kind, or null.
    SceneObject* FirstSceneObjectOfType(std::int32_t type)
    {
        const SceneLockGuard guard;
        for (SceneObject* object : SceneRegistryInstance().objects)
            if (object->GetType() == type)
                return object;
        return nullptr;
    }

    SceneObject* FirstSceneObject()
    {
        const SceneLockGuard guard;
        const std::vector<SceneObject*>& objects = SceneRegistryInstance().objects;
        return objects.empty() ? nullptr : objects.front();
    }
}

CriticalSection& GetSceneLock()
{
    return SceneRegistryInstance().lock;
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
    return SceneRegistryInstance().objects.size();
}

SceneObject* GetSceneObject(std::size_t index)
{
    const std::vector<SceneObject*>& objects = SceneRegistryInstance().objects;
    return index < objects.size() ? objects[index] : nullptr;
}

void AppendSceneObject(SceneObject* object)
{
    SceneRegistryInstance().objects.push_back(object);
}

void RemoveSceneObjectAt(std::size_t index)
{
    std::vector<SceneObject*>& objects = SceneRegistryInstance().objects;
    if (index < objects.size())
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void DeleteEffectObjects()
{
    // Each deletion may take other objects with it, so the search starts
    // over every time.
    while (SceneObject* effect = FirstSceneObjectOfType(SceneObject::kVisualEffectObject))
        delete effect;
}

void DeleteAllSceneObjects()
{
    DeleteEffectObjects();
    while (SceneObject* object = FirstSceneObject())
        delete object;
}

void NotifySceneObjectsReloaded()
{
    const SceneLockGuard guard;
    for (std::size_t index = 0; index < GetSceneObjectCount(); ++index)
        GetSceneObject(index)->OnResourceReloaded();
}

void SceneObject::InitRegistryLock()
{
    GetSceneLock();
}
