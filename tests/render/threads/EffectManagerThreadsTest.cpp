#include "render/Effect.h"
#include "render/EffectManager.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using EffectManagerThreadsTest = EffectFolder;

// Each release is likely the last, so the next request of another thread
// races the destructor of the effect it finds: it must get either that
// effect while it is still alive or a new one, never a dying one.
TEST_F(EffectManagerThreadsTest, RequestsRacingTheLastReleaseNeverGetADyingEffect)
{
    WriteEffect("Shared.efo", EffectXml::Document(EffectXml::Parameter("IN_Scale", 1, 4)));
    constexpr int kThreads = 4;
    constexpr int kRounds = 1000;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
    {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                RefHolder<Effect> effect = EffectManager::Instance().GetEffect("Shared.efo");
                if (!effect || effect->GetRefCount() < 1 || effect->FindParameter("IN_Scale") == nullptr)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(EffectManager::Instance().Peek(HashIdPath("Shared.efo")), nullptr);
}
} // namespace
