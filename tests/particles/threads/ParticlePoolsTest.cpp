/*
 * Tests the paged object pools behind the particle classes: how pages are created, filled and
 * reused, that the pooled classes draw on separate pools, and that slots stay exclusive between
 * threads. The page tests use a local pool and compare its statistics exactly. The class test goes
 * through new and delete on the shared pools, so it compares against counts taken beforehand.
 */
#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticlePools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// One allocation more than this forces a second page, which the page tests rely on.
constexpr std::uint32_t kSlotsPerPage = 256;

// Returns the slots in the order the pool gave them, null ones included; the tests use the index
// to tell which page a slot is on.
std::vector<void*> AllocateMany(LockedObjectPool& pool, std::size_t count)
{
    std::vector<void*> slots;
    for (std::size_t i = 0; i < count; ++i)
        slots.push_back(pool.Allocate());
    return slots;
}
} // namespace

TEST(ParticlePools, PagesAreCreatedOnDemandAndKeptForReuse)
{
    LockedObjectPool pool(sizeof(Particle), kSlotsPerPage);
    // 257 slots fill the first page and put one on the second: two pages created, one of them
    // full.
    std::vector<void*> slots = AllocateMany(pool, kSlotsPerPage + 1);
    ASSERT_TRUE(std::none_of(slots.begin(), slots.end(), [](void* slot) { return slot == nullptr; }));
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 2u);
    EXPECT_EQ(pool.GetStatistics().fullPages, 1u);

    // A new page hands its slots out in ascending order.
    for (std::size_t i = 1; i < kSlotsPerPage; ++i)
        EXPECT_EQ(static_cast<char*>(slots[i]) - static_cast<char*>(slots[i - 1]),
                  static_cast<std::ptrdiff_t>(sizeof(Particle)));

    // Emptied pages stay with the pool, so both now count as empty and none is live.
    for (void* slot : slots)
        pool.Free(slot);
    EXPECT_EQ(pool.GetStatistics().emptyPages, 2u);
    EXPECT_EQ(pool.GetStatistics().liveObjects, 0u);

    // The same 257 slots fit in the two kept pages, so the number of pages created must stay 2.
    slots = AllocateMany(pool, kSlotsPerPage + 1);
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 2u);
    for (void* slot : slots)
        pool.Free(slot);
}

TEST(ParticlePools, PartialPagesAreUsedBeforeEmptyOnes)
{
    LockedObjectPool pool(sizeof(EmitterState), kSlotsPerPage);
    std::vector<void*> slots = AllocateMany(pool, kSlotsPerPage + 1);
    void* onFirstPage = slots[10];
    void* aloneOnSecondPage = slots[kSlotsPerPage];
    // The first page now has 255 slots in use and is partial; the second has none and is empty.
    // The second page's slot is freed last, so a pool that simply reused the latest freed slot
    // would fail the next check.
    pool.Free(onFirstPage);
    pool.Free(aloneOnSecondPage);
    ASSERT_EQ(pool.GetStatistics().emptyPages, 1u);

    EXPECT_EQ(pool.Allocate(), onFirstPage);
    // The first page is full again after the previous call, so only now is the empty page used.
    EXPECT_EQ(pool.Allocate(), aloneOnSecondPage);
    EXPECT_EQ(pool.GetStatistics().pagesCreated, 2u);
    // Both freed slots were handed out again, so each pointer in the list is freed exactly once.
    for (void* slot : slots)
        pool.Free(slot);
}

TEST(ParticlePools, PooledClassesComeFromTheirOwnPools)
{
    // The pools are shared by the whole process and may already hold objects, so only differences
    // from these counts are checked.
    const std::uint32_t particlesBefore = ParticlePool().GetStatistics().liveObjects;
    const std::uint32_t statesBefore = EmitterStatePool().GetStatistics().liveObjects;
    const std::uint32_t runtimesBefore = EffectRuntimePool().GetStatistics().liveObjects;

    auto* particle = new Particle;
    auto* runtime = new ParticleEffectRuntime;
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(ParticlePool().GetStatistics().liveObjects, particlesBefore + 1);
    EXPECT_EQ(EffectRuntimePool().GetStatistics().liveObjects, runtimesBefore + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(runtime) % 16, 0u);
    EXPECT_EQ(particle->age, -1);
    EXPECT_EQ(particle->maskColour, 0xFFFFFFFFu);
    delete particle;
    EXPECT_EQ(ParticlePool().GetStatistics().liveObjects, particlesBefore);

    // Deleting a runtime deletes its emitter states and their particles,
    // which an emitter holds in its own list, with their matrices.
    auto* state = new EmitterState;
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->AddParticle(), nullptr);
    state->particles.Front().Matrix();
    runtime->emitters.push_back(state);
    EXPECT_EQ(EmitterStatePool().GetStatistics().liveObjects, statesBefore + 1);
    // The state belongs to the runtime once it is in emitters, so it must not be deleted here as
    // well.
    delete runtime;
    EXPECT_EQ(ParticlePool().GetStatistics().liveObjects, particlesBefore);
    EXPECT_EQ(EmitterStatePool().GetStatistics().liveObjects, statesBefore);
    EXPECT_EQ(EffectRuntimePool().GetStatistics().liveObjects, runtimesBefore);
}

TEST(ParticlePools, ThreadsNeverShareASlot)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // More than a page's 256 slots, so each thread's holdings span pages.
    constexpr std::size_t kHeld = 300;
    LockedObjectPool pool(sizeof(Particle), kSlotsPerPage);
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int id = 0; id < kThreads; ++id)
        threads.emplace_back([&pool, &faults, id] {
            std::vector<void*> held;
            for (int round = 0; round < kRounds; ++round)
            {
                for (std::size_t i = 0; i < kHeld; ++i)
                {
                    void* slot = pool.Allocate();
                    // Unique to thread and round: thread 2 in round 17 writes 2000017. Rounds stay
                    // below 1000000, so the marks of two threads cannot meet.
                    const int mark = id * 1000000 + round;
                    std::memcpy(static_cast<char*>(slot) + 8, &mark, sizeof mark);
                    held.push_back(slot);
                }
                // Read back only after all 300 slots are marked, which gives another thread
                // holding the same slot time to overwrite it. Each slot is checked before it is
                // freed, as afterwards it may be handed to another thread.
                for (void* slot : held)
                {
                    int mark = 0;
                    std::memcpy(&mark, static_cast<char*>(slot) + 8, sizeof mark);
                    // Each thread adds only to its own element, and the vector was sized before
                    // the threads started, so no lock is needed.
                    faults[id] += mark != id * 1000000 + round;
                    pool.Free(slot);
                }
                held.clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    const ObjectPool::Statistics statistics = pool.GetStatistics();
    EXPECT_EQ(statistics.liveObjects, 0u);
    // At most 4 * 300 = 1200 slots are held at once. 1200 / 256 is 4 in whole numbers, plus 1
    // makes 5 pages, enough for 1280 slots.
    EXPECT_LE(statistics.pagesCreated, static_cast<std::uint32_t>((kThreads * kHeld) / kSlotsPerPage + 1));
}
