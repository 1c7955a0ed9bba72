/*
 * Checks the effect cache with several threads: lookups of one name against releases of it, and a
 * load finished on another thread than the one polling it. Recording effects stand in for real
 * ones and count how many are alive.
 */
#include "scene/VisualEffectManager.h"

#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    class VisualEffectCacheThreadsTest : public ::testing::Test
    {
    protected:
        VisualEffectCacheThreadsTest() : manager_(UseRecordingEffects()) {}
        ~VisualEffectCacheThreadsTest() override
        {
            // The manager goes first, so the count afterwards covers effects it was still holding
            // as well.
            DestroyVisualEffectManager();
            EXPECT_EQ(RecordingEffect::alive.load(), 0);
        }

        VisualEffectManager* manager_;
    };
}

TEST_F(VisualEffectCacheThreadsTest, LastReleasesRaceLookupsOfTheSameName)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::vector<std::thread> users;
    for (int thread = 0; thread < kThreads; ++thread)
        users.emplace_back([this] {
            for (int round = 0; round < kRounds; ++round)
            {
                // This holder lasts one round, so whenever no other thread has the effect, the end
                // of the round is its last release.
                RefHolder<VisualEffect> effect = manager_->GetEffect("Shared.prt", false, false, false);
                ASSERT_TRUE(effect);
                EXPECT_TRUE(effect->IsLoaded());
                delete effect->CreateInstance(nullptr, 0);
            }
        });
    for (std::thread& user : users)
        user.join();
    EXPECT_FALSE(manager_->HoldsName("Shared.prt"));
    EXPECT_EQ(manager_->GetNamedCount(), 0u);
}

TEST_F(VisualEffectCacheThreadsTest, TheLoadedFlagPublishesTheLoad)
{
    RecordingEffect::holdLoads = true;
    RefHolder<VisualEffect> effect = manager_->GetEffect("Slow.prt", false, true, false);
    ASSERT_FALSE(effect->IsLoaded());
    auto* recording = static_cast<RecordingEffect*>(effect.Get());
    std::thread loader([recording] { recording->FinishLoad(42); });
    while (!effect->IsLoaded())
        std::this_thread::yield();
    // Read before the join, so only the loaded flag can order this read after the loader's write.
    EXPECT_EQ(recording->payload, 42);
    loader.join();
}
