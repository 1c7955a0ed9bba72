#include "scene/ModelManager.h"

#include "dal/DAL_ShedulerJob.h"

#include "support/ModelFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class ModelCacheThreads : public ModelFolder
{
protected:
    void SetUp() override
    {
        ModelFolder::SetUp();
        WriteModel("Ship.mod", ModelSamples::MakeLodModel());
    }
};

// Holds the loader thread until it is opened, or destroyed.
class LoaderGate final : public DAL_ShedulerJob
{
public:
    ~LoaderGate() override
    {
        open.store(true);
        WaitUntilDone();
    }

    void Execute(std::uint32_t) override
    {
        entered.store(true);
        while (!open.load())
            std::this_thread::yield();
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
};
} // namespace

// Models queued on the loader thread are complete for whoever waits, and a
// rename variant asked for at once waits for its queued template.
TEST_F(ModelCacheThreads, QueuedLoadsAndVariantsOfAQueuedTemplateAreCompleteAfterTheWait)
{
    ModelManager& manager = *GetModelManager();
    const RefHolder<ModelResource> ship = manager.GetModel("Ship.mod", true, false);
    const RefHolder<ModelResource> red = manager.GetModel("Ship.mod:cube.dds|red.dds", false, false);
    ASSERT_TRUE(red->IsLoaded());
    EXPECT_EQ(red->GetParts().size(), 2u);
    EXPECT_TRUE(ship->WaitLoaded());
    EXPECT_EQ(ship->GetParts().size(), 2u);
    EXPECT_TRUE(ship->HasLod(2));
}

// A variant queued behind its template and made more urgent runs first on
// the loader thread: it loads its template there and then, since waiting
// for it would be the loader waiting for itself, and every load finishes.
TEST_F(ModelCacheThreads, AVariantRaisedAheadOfItsQueuedTemplateLoadsTheTemplateOnTheLoader)
{
    ModelManager& manager = *GetModelManager();
    LoaderGate gate;
    gate.Schedule(0);
    while (!gate.entered.load())
        std::this_thread::yield();
    const RefHolder<ModelResource> ship = manager.GetModel("Ship.mod", true, false);
    const RefHolder<ModelResource> red = manager.GetModel("Ship.mod:cube.dds|red.dds", true, false);
    red->RaisePriority();
    ASSERT_LT(red->GetTicket().GetPriority(), ship->GetTicket().GetPriority());
    gate.open.store(true);

    ASSERT_TRUE(red->WaitLoaded());
    EXPECT_EQ(red->GetParts().size(), 2u);
    EXPECT_TRUE(red->HasLod(2));
    ASSERT_TRUE(ship->WaitLoaded());
    EXPECT_EQ(ship->GetParts().size(), 2u);
    // The loader goes on with later jobs.
    const RefHolder<ModelResource> blue = manager.GetModel("Ship.mod:cube.dds|blue.dds", true, false);
    EXPECT_TRUE(blue->WaitLoaded());
}

// Last releases move models to the released map while other threads revive
// them and a purge deletes what it finds there: a request never gets a
// model that is being deleted.
TEST_F(ModelCacheThreads, ReleasesRevivalsAndPurgesRaceOverOneName)
{
    ModelManager& manager = *GetModelManager();
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    std::atomic<bool> done{false};
    std::thread purger([&] {
        while (!done.load())
        {
            manager.PurgeUnused(0, 0);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> users;
    for (int thread = 0; thread < kThreads; ++thread)
        users.emplace_back([&manager, thread] {
            for (int round = 0; round < kRounds; ++round)
            {
                const RefHolder<ModelResource> ship = manager.GetModel("Ship.mod", (round + thread) % 2 == 0, false);
                ASSERT_TRUE(ship->WaitLoaded());
                EXPECT_EQ(ship->GetParts().size(), 2u);
            }
        });
    for (std::thread& user : users)
        user.join();
    done.store(true);
    purger.join();
    manager.PurgeUnused(0, 0);
    EXPECT_EQ(manager.GetLiveCount(), 0u);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
}
