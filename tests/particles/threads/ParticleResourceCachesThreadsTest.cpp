#include "support/ParticleMaskImages.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleResourceCaches.h"

#include "core/CriticalSection.h"
#include "core/Event.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The first requester's read stops until released; a second requester for
// the same path must get the definition only once that read has ended.
TEST(ParticleResourceCachesThreadsTest, SecondRequesterWaitsForTheFirstRead)
{
    ReadyCriticalSection lock;
    Event reading;
    Event release;
    reading.Create("reading", false, true);
    release.Create("release", false, true);
    ParticleEffectData* beingRead = nullptr;
    ParticleResourceCaches caches(lock.lock, {}, [&](ParticleEffectData& data, const String& path) {
        beingRead = &data;
        reading.Set();
        release.Wait();
        data.name = path;
        return true;
    });

    ParticleEffectData* first = nullptr;
    std::thread reader([&] { first = caches.GetEffectData(String("slow.prt")); });
    reading.Wait();

    ParticleEffectData* second = nullptr;
    String secondName;
    std::thread waiter([&] {
        second = caches.GetEffectData(String("slow.prt"));
        secondName = second->name;
    });
    // The waiter has registered its use once the count is 2.
    for (bool registered = false; !registered; std::this_thread::yield())
    {
        const CriticalSectionGuard guard(caches.GetLock());
        registered = beingRead->useCount == 2;
    }
    release.Set();
    reader.join();
    waiter.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(secondName.CStr(), "slow.prt");
    EXPECT_EQ(first->useCount, 2);
}
} // namespace
