#pragma once

#include <cstdint>

class Renderer;

// What the renderer asks of the scene above it: its frame's walks over the
// scene objects, and the model, animation and effect caches it purges and
// reloads. The scene library sets itself as the hooks when a program that
// links it starts; without one the renderer draws no scene.
class SceneHooks
{
public:
    // The hooks in place, or null.
    static SceneHooks* Get();
    static void Set(SceneHooks* hooks);

    // A renderer was made or is starting: the scene registry's lock is made
    // ready for its objects.
    virtual void OnRendererStart() = 0;
    // The unused models, animations and effect resources go.
    virtual void PurgeCaches() = 0;
    // Every scene object, effect resource and model goes.
    virtual void ReleaseAll() = 0;
    // The visual effects advance before the scene is walked.
    virtual void UpdateEffects() = 0;
    // The frame's walk: the held lock keeps objects made or destroyed on
    // other threads waiting until the frame's update ends.
    virtual void LockScene() = 0;
    virtual void UnlockScene() = 0;
    // Updates and renders the visible objects, collecting the effect
    // objects and the per-layer counts into the renderer; model objects
    // that gather lights take the frame's lights when collectLights.
    virtual void UpdateObjects(Renderer& renderer, bool collectLights) = 0;
    // The late draws of the frame's effect objects, as asked.
    virtual void DrawLateEffects(Renderer& renderer, bool drawOthers, bool drawBackground) = 0;
    // Morph results of the frame's draws, before any pass reads them.
    virtual void UpdateBlendShapes() = 0;
    // Models and animations unused for a while go after each frame.
    virtual void PurgeAgedCaches() = 0;
    // Before and after the device's resources are lost.
    virtual void OnDeviceLosing() = 0;
    virtual void OnDeviceResourcesReleased() = 0;
    virtual void Reload(bool models, bool animations, bool particles) = 0;
    virtual void ReloadModel(const char* name) = 0;
    virtual void ReloadAnimation(const char* name) = 0;

protected:
    ~SceneHooks() = default;
};
