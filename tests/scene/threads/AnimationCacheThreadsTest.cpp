#include "scene/AnimationManager.h"

#include "core/Platform.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "support/AnimationDocuments.h"
#include "support/StandInMeshDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The arm on disk under a temporary resource root, and the stand-in device
// whose loader thread runs asynchronous loads.
class AnimationCacheThreads : public StandInMeshDevice
{
protected:
    void SetUp() override
    {
        StandInMeshDevice::SetUp();
        const AnimationSamples::Document arm = AnimationSamples::MakeArm(AnimationSamples::Precision::Half);
        folder_.Write("Walk.fbx", AnimationSamples::SaveDocument(arm, AnimationSamples::Form::Binary));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
    }

    void TearDown() override
    {
        DestroyAnimationManager();
        StandInMeshDevice::TearDown();
    }

    TempFolder folder_;
};
} // namespace

// Last releases move animations to the released map while other threads
// revive them and a purge frees what it finds there: a lookup never gets an
// animation that is being freed.
TEST_F(AnimationCacheThreads, ReleasesRevivalsAndPurgesRaceOverOneName)
{
    AnimationManager* manager = GetAnimationManager();
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    std::thread purger([&] {
        while (!done.load())
        {
            manager->PurgeUnused(0);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> users;
    for (int thread = 0; thread < kThreads; ++thread)
        users.emplace_back([manager, thread] {
            for (int round = 0; round < kRounds; ++round)
            {
                const RefHolder<Animation> walk = manager->GetAnimation("Walk.fbx", (round + thread) % 2 == 0);
                ASSERT_TRUE(walk);
                walk->WaitLoaded();
                EXPECT_EQ(walk->GetNodes().size(), 4u);
            }
        });
    for (std::thread& user : users)
        user.join();
    done.store(true);
    purger.join();
    manager->PurgeUnused(0);
    EXPECT_EQ(manager->GetLiveCount(), 0u);
    EXPECT_EQ(manager->GetReleasedCount(), 0u);
}

// An animation queued on the loader thread is complete for whoever waits.
TEST_F(AnimationCacheThreads, AQueuedLoadIsCompleteAfterTheWait)
{
    AnimationManager* manager = GetAnimationManager();
    std::vector<RefHolder<Animation>> takes;
    for (const char* name : {"Walk.fbx@1", "Walk.fbx@2", "Walk.fbx@3"})
        takes.push_back(manager->GetAnimation(name, true));
    for (const RefHolder<Animation>& take : takes)
    {
        ASSERT_TRUE(take);
        ASSERT_NE(take->FindNode("LowerArm"), nullptr);
        EXPECT_TRUE(take->IsLoaded());
        EXPECT_EQ(take->GetRoot()->GetInterpolator().GetKeyCount(Interpolator::kTranslation), 2u);
    }
}
