#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectSystem.h"

#include "core/CriticalSection.h"
#include "core/Event.h"
#include "scene/VisualEffectManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// An effect loading on another thread (the device's loader, say) must not
// wait for the manager's lock: the thread holding it may be waiting for
// that load.
TEST(ParticleEffectSystemThreadsTest, DefinitionsLoadWhileTheManagerLockIsHeld)
{
    VisualEffectManager* manager = GetVisualEffectManager();
    StartParticleEffects(*manager);
    Event loaded;
    loaded.Create("loaded", false, true);
    manager->GetLock().Enter();
    std::thread loader([&] {
        ParticleEffectData* data = GetParticleEffectData(String("never/there.prt"));
        EXPECT_EQ(data, nullptr);
        loaded.Set();
    });
    // Generous: the load itself is a failed file look-up. A loader that
    // waits for the lock gets it once the wait has failed.
    EXPECT_TRUE(loaded.WaitFor(20000));
    manager->GetLock().Leave();
    loader.join();
    StopParticleEffects();
    DestroyVisualEffectManager();
}
} // namespace
