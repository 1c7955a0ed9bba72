/*
 * Carries out the scene's part of the renderer's work behind the SceneHooks interface: the
 * per-frame walks over the scene objects, and the purging, releasing and reloading of models,
 * animations and effects. UpdateObjects gathers the visible effect objects in
 * renderer.effectObjects and renders them; DrawLateEffects walks the same list, so it has to come
 * later in the frame. The purges check that a manager exists and skip it otherwise. The class
 * keeps no state of its own; what the steps share lives in the renderer and in the scene registry.
 */
#include "render/Renderer.h"
#include "render/SceneHooks.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "scene/ModelSceneObject.h"
#include "scene/SceneObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <iterator>

namespace
{
// The scene's side of the renderer's frame and maintenance.
class RendererSceneHooks final : public SceneHooks
{
public:
    // Runs during static initialisation, because the single instance below is a namespace-scope
    // object; its static lifetime keeps the registered pointer valid while the program runs.
    RendererSceneHooks() { SceneHooks::Set(this); }

    void OnRendererStart() override { SceneObject::InitRegistryLock(); }

    void PurgeCaches() override
    {
        if (ModelManager* models = ExistingModelManager())
            models->PurgeUnused(0, 0);
        if (AnimationManager* animations = ExistingAnimationManager())
            animations->PurgeUnused(0);
        if (VisualEffectManager* effects = ExistingVisualEffectManager())
            effects->PurgeCaches();
    }

    // Objects are deleted before the data behind them is emptied: effect objects before the effect
    // manager's release, and all remaining scene objects before the model cache is cleared.
    void ReleaseAll() override
    {
        DeleteEffectObjects();
        GetVisualEffectManager()->ReleaseAll();
        DeleteAllSceneObjects();
        if (ModelManager* models = ExistingModelManager())
            models->Clear();
    }

    void UpdateEffects() override { GetVisualEffectManager()->Update(); }
    void LockScene() override { LockSceneObjects(); }
    void UnlockScene() override { UnlockSceneObjects(); }

    // The lights are collected last, so they reflect what this frame's updates did to the objects.
    // With the scene disabled the effect and light steps still run; only the walks over the
    // objects are cut short.
    void UpdateObjects(Renderer& renderer, bool collectLights) override
    {
        UpdateSceneObjects(renderer);
        RenderEffectObjects(renderer);
        if (collectLights)
            ModelSceneObject::CollectSceneLights(renderer.lights);
    }

    // Relies on the list UpdateObjects filled: visibility was tested there and isn't tested again.
    // The casts hold because only objects of type kVisualEffectObject are put in that list.
    // Background effects are drawn first, and each group has its own PrepareCamera and EndDraw
    // pair.
    void DrawLateEffects(Renderer& renderer, bool drawOthers, bool drawBackground) override
    {
        VisualEffectManager* effects = GetVisualEffectManager();
        if (drawBackground)
        {
            effects->PrepareCamera(VisualEffectManager::kBackgroundBatch);
            for (SceneObject* object : renderer.effectObjects)
                if (object->renderLayer == SceneObject::kBackgroundLayer)
                    static_cast<VisualEffectObject*>(object)->DrawLate();
            effects->EndDraw();
        }
        if (drawOthers)
        {
            effects->PrepareCamera(VisualEffectManager::kMainBatch);
            for (SceneObject* object : renderer.effectObjects)
                if (object->renderLayer != SceneObject::kBackgroundLayer)
                    static_cast<VisualEffectObject*>(object)->DrawLate();
            effects->EndDraw();
        }
    }

    void UpdateBlendShapes() override
    {
        if (ModelManager* models = ExistingModelManager())
            models->UpdateBlendShapes();
    }

    // Unlike PurgeCaches, this passes age limits instead of 0 and leaves the effect manager alone.
    void PurgeAgedCaches() override
    {
        if (AnimationManager* animations = ExistingAnimationManager())
            animations->PurgeUnused(AnimationManager::kFramePurgeAge);
        if (ModelManager* models = ExistingModelManager())
            models->PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    }

    void OnDeviceLosing() override
    {
        if (ModelManager* models = ExistingModelManager())
            models->PurgeUnused(0, 0);
    }

    void OnDeviceResourcesReleased() override
    {
        if (ModelManager* models = ExistingModelManager())
            models->InvalidateBuffers();
    }

    void Reload(bool models, bool animations, bool particles) override
    {
        if (animations)
            GetAnimationManager()->ReloadAll();
        if (models)
            GetModelManager()->ReloadAll();
        if (particles)
            GetVisualEffectManager()->ReloadAll();
    }

    void ReloadModel(const char* name) override { GetModelManager()->Reload(name); }
    void ReloadAnimation(const char* name) override { GetAnimationManager()->Reload(name); }

private:
    // Each walk finishes for all objects before the next begins, so a transform finds its parents
    // already updated whatever their place in the registry, and rendering starts once the
    // transforms are done. Visibility is asked anew in each walk: an object hidden by another
    // one's update is then neither transformed nor rendered.
    static void UpdateSceneObjects(Renderer& renderer)
    {
        // What Render drew last frame no longer counts, visible now or not.
        ForEachSceneObject([](SceneObject& object) {
            if (object.GetType() == SceneObject::kVisualEffectObject)
                static_cast<VisualEffectObject&>(object).BeginFrame();
        });
        // Placed after the reset above, so effects start a new frame even while the scene is
        // disabled.
        if (!renderer.sceneEnabled)
            return;
        // An update may make and destroy objects; the walks see them.
        ForEachSceneObject([&renderer](SceneObject& object) {
            if (!object.IsVisible())
                return;
            object.Update();
            // Counted after its own update, so a render layer changed there is the one that
            // counts.
            CountSceneObject(renderer, object);
        });
        ForEachSceneObject([](SceneObject& object) {
            if (object.IsVisible())
                object.UpdateTransform();
        });
        ForEachSceneObject([&renderer](SceneObject& object) {
            if (!object.IsVisible())
                return;
            // Effects are only gathered here; RenderEffectObjects draws them afterwards, split
            // into background and main batches.
            if (object.GetType() == SceneObject::kVisualEffectObject)
                renderer.effectObjects.push_back(&object);
            else
                object.Render();
        });
    }

    // The range test keeps layer -1 from indexing layerCounts; background objects go to two
    // separate counters instead. Whatever matches no branch, such as a light on layer -1, isn't
    // counted.
    static void CountSceneObject(Renderer& renderer, const SceneObject& object)
    {
        const std::int32_t layer = object.renderLayer;
        const std::int32_t type = object.GetType();
        if (layer >= 0 && layer < Renderer::kRenderLayerCount)
            ++renderer.layerCounts[layer];
        else if (layer == SceneObject::kBackgroundLayer && type == SceneObject::kVisualEffectObject)
            ++renderer.backgroundEffectCount;
        else if (layer == SceneObject::kBackgroundLayer &&
                 (type == SceneObject::kModelInstance || type == SceneObject::kModelObject))
            ++renderer.backgroundModelCount;
    }

    static void RenderEffectObjects(Renderer& renderer)
    {
        VisualEffectManager* effects = GetVisualEffectManager();
        effects->PrepareCamera(VisualEffectManager::kBackgroundBatch);
        for (SceneObject* object : renderer.effectObjects)
            if (object->renderLayer == SceneObject::kBackgroundLayer)
                object->Render();
        effects->EndDraw();
        effects->PrepareCamera(VisualEffectManager::kMainBatch);
        for (SceneObject* object : renderer.effectObjects)
            if (object->renderLayer != SceneObject::kBackgroundLayer)
                object->Render();
        effects->EndDraw();
    }
};

RendererSceneHooks g_rendererSceneHooks;
} // namespace

// Named on every program's link line (engine/scene/CMakeLists.txt), so the
// hooks above are in place in any program that links the scene.
extern "C" const int tolv_scene_hooks_linked = 1;
