/*
 * Checks that scene objects can be constructed and deleted on other threads while one thread walks
 * the registry. Construction needs the lock that a walk holds, so it waits until the walk ends,
 * while the holder itself may take the lock again.
 */
#include "scene/SceneRegistry.h"

#include "support/FakeSceneObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    class SceneLockTest : public ::testing::Test
    {
    protected:
        // The tests leave "late" and "root" behind; deleting them here lets the next test start
        // from an empty registry.
        ~SceneLockTest() override { DeleteAllSceneObjects(); }
    };
}

TEST_F(SceneLockTest, ConstructionWaitsForTheFrameWalk)
{
    std::atomic<bool> started{false};
    std::atomic<bool> constructed{false};
    LockSceneObjects();
    std::thread maker([&] {
        started = true;
        new FakeSceneObject("late");
        constructed = true;
    });
    while (!started)
        std::this_thread::yield();
    // Re-entering is the walk's own business and never blocks.
    {
        const SceneLockGuard nested;
        EXPECT_EQ(GetSceneObjectCount(), 0u);
    }
    EXPECT_FALSE(constructed);
    UnlockSceneObjects();
    maker.join();
    const SceneLockGuard guard;
    EXPECT_EQ(GetSceneObjectCount(), 1u);
}

TEST_F(SceneLockTest, ObjectsComeAndGoOnOtherThreadsDuringWalks)
{
    constexpr int kThreads = 4;
    constexpr int kObjectsPerThread = 200;
    auto* root = new FakeSceneObject("root");
    // One permanently visible object means that a single walk is enough to raise visibleSeen above
    // zero.
    root->flags |= SceneObject::kFlagVisible;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> makers;
    for (int thread = 0; thread < kThreads; ++thread)
        makers.emplace_back([&] {
            for (int made = 0; made < kObjectsPerThread; ++made)
                delete new FakeSceneObject("worker");
            // Counted down after the thread's last delete, so the walks go on until all makers are
            // through.
            --running;
        });
    int visibleSeen = 0;
    // At least one walk, even when the makers finish before the first.
    do
        ForEachSceneObject([&visibleSeen](const SceneObject& object) { visibleSeen += object.IsVisible() ? 1 : 0; });
    while (running > 0);
    for (std::thread& maker : makers)
        maker.join();
    EXPECT_GT(visibleSeen, 0);
    const SceneLockGuard guard;
    EXPECT_EQ(GetSceneObjectCount(), 1u);
}
