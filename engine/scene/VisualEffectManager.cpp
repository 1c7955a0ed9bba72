/*
 * Finds or makes shared visual effects by name and passes time and camera to the particle runtime
 * through the registered hooks. GetEffect searches the cache under its lock and, on a miss, has
 * CreateEffect call one of two registered makers, so SetEffectMakers must come before the first
 * request. Update and PrepareCamera do nothing with the runtime until hooks are set. The manager
 * is a singleton behind an atomic pointer, made and deleted under a mutex of its own.
 */
#include "scene/VisualEffectManager.h"

#include "core/HashId.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/EffectCameraAngles.h"
#include "scene/EffectRuntimeHooks.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectObject.h"
#include "vfs/Path.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace
{
    std::mutex g_visualEffectManagerLock;
    std::atomic<VisualEffectManager*> g_visualEffectManager{nullptr};

    // Deletes a manager the application's teardown did not.
    struct VisualEffectManagerAtExit
    {
        ~VisualEffectManagerAtExit() { DestroyVisualEffectManager(); }
    } g_visualEffectManagerAtExit;

    bool HasEffectName(const char* name)
    {
        return name != nullptr && name[0] != '\0';
    }

    // Calls visit for every registered visual-effect object.
    template <typename Visit>
    void ForEachVisualEffectObject(Visit visit)
    {
        ForEachSceneObject([&visit](SceneObject& object) {
            if (object.GetType() == SceneObject::kVisualEffectObject)
                visit(static_cast<VisualEffectObject&>(object));
        });
    }
}

VisualEffectManager::VisualEffectManager() = default;

VisualEffectManager::~VisualEffectManager()
{
    // Calls the hooks as well, so they must outlive the manager or be taken away first with
    // SetRuntimeHooks(nullptr).
    ReleaseAll();
}

RefHolder<VisualEffect> VisualEffectManager::GetEffect(const char* name, bool screenSpace, bool asynchronous,
                                                        bool alwaysNew)
{
    // An alwaysNew effect is cached as unnamed even when it has a name, so a later request for
    // that name does not share it.
    if (!HasEffectName(name) || alwaysNew)
    {
        VisualEffect* effect = CreateEffect(name, screenSpace);
        if (effect == nullptr)
            return {};
        cache_.AddUnnamed(effect);
        effect->Load();
        return RefHolder<VisualEffect>::Adopt(effect);
    }
    const std::uint64_t key = HashIdPath(name);
    const CriticalSectionGuard guard(GetLock());
    // The flags play no part in a hit: the effect keeps the screen-space setting it was made with,
    // and its load may still be queued even when asynchronous is false.
    if (RefHolder<VisualEffect> found = cache_.FindNamed(key))
        return found;
    VisualEffect* created = CreateEffect(name, screenSpace);
    if (created == nullptr)
        return {};
    cache_.AddNamed(key, created);
    // Still under the lock: another thread that finds the effect must see
    // its load either done or queued, which is what its wait waits for.
    if (asynchronous)
        created->Schedule(0);
    else
        created->Load();
    return RefHolder<VisualEffect>::Adopt(created);
}

VisualEffect* VisualEffectManager::CreateEffect(const char* name, bool screenSpace)
{
    // A null name is tested as empty text and so selects the emitter list, but the maker still
    // receives the null itself.
    const bool particles = Path::ExtensionEquals(String(name != nullptr ? name : ""), String("prt"));
    const EffectMaker maker = particles ? particleEffectMaker_ : emitterListMaker_;
    if (maker == nullptr)
    {
        std::fprintf(stderr, "Visual effect \"%s\" not made: no %s kind is available\n", name != nullptr ? name : "",
                     particles ? "particle effect" : "emitter list");
        return nullptr;
    }
    return maker(name, screenSpace);
}

void VisualEffectManager::SetEffectMakers(EffectMaker particleEffects, EffectMaker emitterLists)
{
    particleEffectMaker_ = particleEffects;
    emitterListMaker_ = emitterLists;
}

void VisualEffectManager::RemoveEffect(VisualEffect* effect)
{
    cache_.Remove(effect);
}

std::int32_t VisualEffectManager::ReleaseReference(VisualEffect* effect)
{
    return cache_.Release(effect);
}

bool VisualEffectManager::HoldsName(const char* name)
{
    return HasEffectName(name) && cache_.HoldsNamed(HashIdPath(name));
}

void VisualEffectManager::Update()
{
    const Renderer* renderer = PeekRenderer();
    const std::int64_t now = renderer != nullptr ? static_cast<std::int64_t>(renderer->clock * 1000.0) : 0;
    // Advanced even without hooks, so that hooks registered late do not get all the time before
    // them as a burst of ticks.
    const std::int32_t ticks = AdvanceTickClock(now);
    if (hooks_ == nullptr)
        return;
    hooks_->SetClock(now);
    if (ticks > 0)
        hooks_->AgeCaches(ticks);
    hooks_->EndFrame();
}

std::int32_t VisualEffectManager::AdvanceTickClock(std::int64_t now)
{
    const std::int64_t elapsed = now - tickClock_;
    if (elapsed < 0)
    {
        tickClock_ = now;
        return 0;
    }
    if (elapsed < kTickMilliseconds)
        return 0;
    // Below 1152 ms (nine ticks) the remainder is carried over: 300 ms moves the clock by 300 - 44
    // = 256 and returns 2, leaving 44 ms for the next call. From 1152 ms on, 8 is returned and the
    // rest is dropped.
    if (elapsed < kTickMilliseconds * (kMostTicksPerFrame + 1))
    {
        tickClock_ += elapsed - elapsed % kTickMilliseconds;
        return static_cast<std::int32_t>(elapsed / kTickMilliseconds);
    }
    tickClock_ = now;
    return kMostTicksPerFrame;
}

void VisualEffectManager::PrepareCamera(std::int32_t batch)
{
    drawBatch_ = batch;
    Renderer* renderer = PeekRenderer();
    if (hooks_ == nullptr || renderer == nullptr || renderer->camera == nullptr)
        return;
    Camera& camera = *renderer->camera;
    EffectCameraSetup setup;
    Matrix4 view;
    camera.GetViewMatrix(view);
    for (int side = 0; side < 4; ++side)
        setup.viewport[side] = renderer->screenRect[side];
    const EffectCameraAngles angles = ComputeEffectCameraAngles(camera.direction);
    setup.yaw = angles.yaw;
    setup.pitch = angles.pitch;
    setup.orientation = ComputeEffectOrientation(view);
    setup.position = camera.position;
    setup.camera = &camera;
    // The background batch faces the sky dome's sun, the others the light
    // that shades the scene.
    if (const Sky* sky = renderer->GetSky())
    {
        const SkyParameters& parameters = sky->GetParameters();
        const EffectSunAngles sun = ComputeEffectSunAngles(batch == kBackgroundBatch ? parameters.skySunDirection
                                                                                     : parameters.sunDirection);
        setup.sunAzimuth = sun.azimuth;
        setup.sunElevation = sun.elevation;
    }
    hooks_->SetCamera(setup);
}

void VisualEffectManager::PurgeCaches()
{
    if (hooks_ != nullptr)
        hooks_->PurgeCaches();
}

void VisualEffectManager::ReleaseAll()
{
    const CriticalSectionGuard guard(GetLock());
    cache_.Abandon();
    if (hooks_ != nullptr)
    {
        hooks_->ResetStatistics();
        hooks_->PurgeCaches();
    }
}

void VisualEffectManager::ReloadAll()
{
    const SceneLockGuard guard;
    // Every object lets go before any reloads. In a single pass, an object not yet reached would
    // still hold a shared effect, and the first one to reload would get that old effect back from
    // the cache. The scene lock covers both passes.
    ForEachVisualEffectObject([](VisualEffectObject& object) { object.ReleaseEffect(); });
    // The effects nobody holds now are dropped with their particle data, so
    // the objects read their files afresh.
    if (Renderer* renderer = PeekRenderer())
        renderer->FlushCaches();
    else
        PurgeCaches();
    ForEachVisualEffectObject([](VisualEffectObject& object) { object.ReloadEffect(); });
}

VisualEffectManager* GetVisualEffectManager()
{
    if (VisualEffectManager* existing = g_visualEffectManager.load(std::memory_order_acquire))
        return existing;
    const std::lock_guard<std::mutex> guard(g_visualEffectManagerLock);
    // Tested again because another thread may have made the manager while this one waited for the
    // mutex. The release store pairs with the acquire load above, so a thread that skips the mutex
    // sees a fully built manager.
    if (g_visualEffectManager.load(std::memory_order_relaxed) == nullptr)
        g_visualEffectManager.store(new VisualEffectManager, std::memory_order_release);
    return g_visualEffectManager.load(std::memory_order_relaxed);
}

VisualEffectManager* ExistingVisualEffectManager()
{
    return g_visualEffectManager.load(std::memory_order_acquire);
}

void DestroyVisualEffectManager()
{
    const std::lock_guard<std::mutex> guard(g_visualEffectManagerLock);
    // The pointer is cleared before the destructor runs, so ExistingVisualEffectManager already
    // answers null. Nothing the destructor reaches may call GetVisualEffectManager, which would
    // lock the mutex this thread holds.
    delete g_visualEffectManager.exchange(nullptr, std::memory_order_acq_rel);
}
