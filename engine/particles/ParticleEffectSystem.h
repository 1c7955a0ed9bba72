#pragma once

#include "particles/ParticleResourceCaches.h"

#include "core/CriticalSection.h"
#include "scene/EffectRuntimeHooks.h"

#include <cstdint>

class VisualEffectManager;

// What the particle code hands to the visual-effect manager: the clock
// every playing effect steps by, the ageing and purging of the shared
// particle caches, and the camera before each effect batch. The caches
// have a lock of their own rather than the manager's: an effect loading on
// the device's loader thread takes the caches' lock, and a thread that
// holds the manager's lock may be waiting for that loader thread.
class ParticleEffectSystem final : public EffectRuntimeHooks
{
public:
    // The clock keeps the low 28 bits of the renderer's milliseconds.
    static constexpr std::uint32_t kClockMask = 0x0FFFFFFF;

    // Mask images load from the renderer's device unless images is given.
    explicit ParticleEffectSystem(ParticleResourceCaches::ImageLoader images = {});
    ~ParticleEffectSystem() override;
    ParticleEffectSystem(const ParticleEffectSystem&) = delete;
    ParticleEffectSystem& operator=(const ParticleEffectSystem&) = delete;

    // The clock, and whether particles draw behind the deferred scene
    // renderer this frame.
    void SetClock(std::int64_t milliseconds) override;
    void AgeCaches(std::int32_t ticks) override;
    // Frees the light slots, clears the frame pulse and moves the load
    // level by the particles drawn in the frame before.
    void EndFrame() override;
    // The caches, then the particle lights under the manager's lock.
    void PurgeCaches() override;
    void ResetStatistics() override;
    void SetCamera(const EffectCameraSetup& setup) override;

    // Milliseconds as of the manager's last frame step; 0 before the first.
    std::uint32_t GetClock() const { return clock_; }
    ParticleResourceCaches& GetCaches() { return caches_; }

private:
    void ReleaseLights();

    // Made before the caches that take it, and gone after them.
    struct CachesLock
    {
        CachesLock() { lock.Create(); }
        CriticalSection lock;
    } cachesLock_;
    ParticleResourceCaches caches_;
    std::uint32_t clock_ = 0;
};

// Makes the particle system for the manager and registers it there, with
// the ".prt" effect kind and the emitter lists; a system made before is
// replaced.
ParticleEffectSystem& StartParticleEffects(VisualEffectManager& manager,
                                           ParticleResourceCaches::ImageLoader images = {});
// Takes the system out of its manager and deletes it; nothing when none was
// started. Every particle effect must be gone by then.
void StopParticleEffects();
// The started system, or null.
ParticleEffectSystem* GetParticleEffectSystem();

// The shared definition of a ".prt" path with one more user, or null when
// the file cannot be read or no system is started.
ParticleEffectData* GetParticleEffectData(const String& path);
void ReleaseParticleEffectData(ParticleEffectData& data);
// The clock of the started system; 0 without one.
std::uint32_t GetParticleClock();
