/*
 * Keeps one process-wide particle system and connects it to a visual-effect manager.
 * StartParticleEffects builds the system and registers the two effect makers and the runtime
 * hooks; the manager then drives it through the hook methods, which pass the clock, camera and
 * cache ageing on to the shared particle state and the caches. The free functions at the end reach
 * the started system through a global and answer null or 0 when there is none. The manager is
 * given a plain pointer to the system, so StopParticleEffects unhooks before it deletes.
 */
#include "particles/ParticleEffectSystem.h"

#include "particles/EmitterListEffect.h"
#include "particles/ParticleCamera.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleLights.h"
#include "particles/ParticleLoadLevel.h"
#include "particles/SceneParticleModel.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_TextureHandle.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "scene/VisualEffectManager.h"

#include <memory>
#include <utility>

namespace
{
std::unique_ptr<ParticleEffectSystem> g_particleEffectSystem;
// Not owned. Set and cleared together with g_particleEffectSystem.
VisualEffectManager* g_particleEffectManager = nullptr;

// Unhooks a system the application's teardown did not stop.
struct ParticleEffectSystemAtExit
{
    // This object is defined after g_particleEffectSystem, so it is destroyed first and the
    // pointer is still usable here.
    ~ParticleEffectSystemAtExit() { StopParticleEffects(); }
} g_particleEffectSystemAtExit;

// Gives an empty holder when there is no renderer or device, or when the image does not become
// ready.
RefHolder<DAL_TextureHandle> LoadParticleMaskImage(const String& path)
{
    RefHolder<DAL_TextureHandle> image;
    const Renderer* renderer = PeekRenderer();
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
        return image;
    renderer->GetDevice()->GetTextureHandle(&image, path.CStr(), false);
    if (image && !image->WaitReady())
        image.Release();
    return image;
}

VisualEffect* MakeParticleEffect(const char* name, bool screenSpace)
{
    return new ParticleEffect(name, screenSpace);
}

VisualEffect* MakeEmitterListEffect(const char* name, bool)
{
    return new EmitterListEffect(name);
}
} // namespace

ParticleEffectSystem::ParticleEffectSystem(ParticleResourceCaches::ImageLoader images)
    : caches_(cachesLock_.lock, images ? std::move(images) : ParticleResourceCaches::ImageLoader(LoadParticleMaskImage))
{
    caches_.SetModelMaker(&SceneParticleModel::Make);
}

ParticleEffectSystem::~ParticleEffectSystem()
{
    // The lights are scene objects: none may outlive the system into the
    // scene's teardown.
    ReleaseLights();
}

void ParticleEffectSystem::SetClock(std::int64_t milliseconds)
{
    // The clock wraps to 0 after 268,435,456 ms, about 3.1 days, so a later reading can be smaller
    // than an earlier one.
    clock_ = static_cast<std::uint32_t>(milliseconds) & kClockMask;
    const Renderer* renderer = PeekRenderer();
    BeginParticleFrame(renderer != nullptr ? renderer->GetRendererType() : 0);
}

void ParticleEffectSystem::EndFrame()
{
    ResetParticleFrame(true);
    UpdateParticleLoadLevel();
}

void ParticleEffectSystem::ResetStatistics()
{
    ResetParticleLoadLevel();
    ResetFramePulse();
}

void ParticleEffectSystem::AgeCaches(std::int32_t ticks)
{
    caches_.Age(ticks);
}

void ParticleEffectSystem::PurgeCaches()
{
    caches_.Purge();
    ReleaseLights();
}

void ParticleEffectSystem::ReleaseLights()
{
    // The destructor run by StopParticleEffects finds this pointer already null and takes the path
    // without the lock, so it never touches a manager that may be gone.
    VisualEffectManager* manager = g_particleEffectManager;
    if (manager == nullptr)
    {
        ReleaseParticleLights();
        return;
    }
    const CriticalSectionGuard guard(manager->GetLock());
    ReleaseParticleLights();
}

void ParticleEffectSystem::SetCamera(const EffectCameraSetup& setup)
{
    const ParticleViewport viewport{setup.viewport[0], setup.viewport[1], setup.viewport[2], setup.viewport[3]};
    // Without a camera the particles look along +z.
    const Vector4 forward = setup.camera != nullptr ? setup.camera->direction : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    SetParticleCamera(viewport, setup.yaw, setup.pitch, setup.orientation, setup.position.x, setup.position.y,
                      setup.position.z, forward);
    SetParticleSunAngles(setup.sunAzimuth, setup.sunElevation);
}

ParticleEffectSystem& StartParticleEffects(VisualEffectManager& manager, ParticleResourceCaches::ImageLoader images)
{
    // The old system must leave its manager before the globals are overwritten, or that manager
    // would keep hooks to a deleted object.
    StopParticleEffects();
    g_particleEffectSystem = std::make_unique<ParticleEffectSystem>(std::move(images));
    g_particleEffectManager = &manager;
    manager.SetEffectMakers(&MakeParticleEffect, &MakeEmitterListEffect);
    manager.SetRuntimeHooks(g_particleEffectSystem.get());
    return *g_particleEffectSystem;
}

void StopParticleEffects()
{
    if (!g_particleEffectSystem)
        return;
    // A manager made anew since the start never saw this system.
    if (g_particleEffectManager == ExistingVisualEffectManager())
    {
        g_particleEffectManager->SetRuntimeHooks(nullptr);
        g_particleEffectManager->SetEffectMakers(nullptr, nullptr);
    }
    g_particleEffectManager = nullptr;
    g_particleEffectSystem.reset();
}

ParticleEffectSystem* GetParticleEffectSystem()
{
    return g_particleEffectSystem.get();
}

ParticleEffectData* GetParticleEffectData(const String& path)
{
    return g_particleEffectSystem ? g_particleEffectSystem->GetCaches().GetEffectData(path) : nullptr;
}

void ReleaseParticleEffectData(ParticleEffectData& data)
{
    data.ReleaseUse();
}

std::uint32_t GetParticleClock()
{
    return g_particleEffectSystem ? g_particleEffectSystem->GetClock() : 0;
}
