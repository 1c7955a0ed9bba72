#include "support/ParticleMaskImages.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectDataRef.h"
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

// Holders of a definition come and go on one thread while the cache ages
// on another: the use count they change is the one ageing reads.
TEST(ParticleResourceCachesThreadsTest, HoldersCountUsesUnderTheCacheLock)
{
    ReadyCriticalSection lock;
    ParticleResourceCaches caches(lock.lock, {}, [](ParticleEffectData&, const String&) { return true; });
    // The cache's own use keeps the definition from ageing out meanwhile.
    ParticleEffectData* data = caches.GetEffectData(String("held.prt"));
    ASSERT_NE(data, nullptr);

    std::thread holder([&] {
        for (int round = 0; round < 2000; ++round)
        {
            ParticleEffectDataRef ref;
            ref.Assign(data);
        }
    });
    for (int round = 0; round < 2000; ++round)
        caches.Age(1);
    holder.join();

    const CriticalSectionGuard guard(caches.GetLock());
    EXPECT_EQ(data->useCount, 1);
    EXPECT_EQ(caches.GetEffectDataCount(), 1u);
}
} // namespace
