/*
 * Runs the material manager from two threads at once and checks its results and counts. Both tests
 * reach it through one helper, which turns an effect name into a descriptor and asks for its
 * binding. The first lines two threads up so that they request the same name together; the second
 * lets one thread bind and release while the main thread runs frames and evicts. What counts as
 * live at the end follows from the holders that still exist.
 */
#include "support/MaterialFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace EffectXml;

class MaterialManagerThreadsTest : public MaterialFolder
{
protected:
    static RefHolder<MaterialBinding> Bind(const std::string& effect)
    {
        MaterialDesc desc(effect.c_str(), 1, 0.0f);
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, false);
    }
};

// Both threads miss the same new name at once; only one may make its
// effect.
TEST_F(MaterialManagerThreadsTest, TwoThreadsAskingForOneNewNameShareOneEffect)
{
    constexpr int kNames = 40;
    for (int index = 0; index < kNames; ++index)
        WriteEffect("Race" + std::to_string(index) + ".efo", Document(Parameter("IN_Value", 1, 4)));
    std::vector<RefHolder<MaterialBinding>> first(kNames);
    std::vector<RefHolder<MaterialBinding>> second(kNames);
    std::barrier start(2);
    const auto ask = [&start](std::vector<RefHolder<MaterialBinding>>& results) {
        for (int index = 0; index < kNames; ++index)
        {
            // Both threads must arrive for each index, so the loops need equal lengths or one
            // thread would wait for ever.
            start.arrive_and_wait();
            results[index] = Bind("Race" + std::to_string(index) + ".efo");
        }
    };
    std::thread other(ask, std::ref(second));
    ask(first);
    other.join();
    for (int index = 0; index < kNames; ++index)
        EXPECT_EQ(first[index]->GetMaterialEffect(), second[index]->GetMaterialEffect()) << index;
    // Both lists still hold their bindings here, so 80 bindings on 40 names must count as 40.
    EXPECT_EQ(MaterialManager::Instance().GetLiveCount(), static_cast<std::size_t>(kNames));
}

// Requests on a loader thread while the render thread runs frames and
// evicts: a released effect is either revived whole or deleted, never
// both.
TEST_F(MaterialManagerThreadsTest, RequestsReleasesAndEvictionsRunTogether)
{
    WriteEffect("Hull.efo", Document(Parameter("IN_Value", 1, 4)));
    WriteEffect("Deck.efo", Document(Parameter("IN_Value", 1, 4)));
    MaterialManager& manager = MaterialManager::Instance();
    std::atomic<bool> done{false};
    std::thread loader([&done] {
        for (int round = 0; round < 400; ++round)
        {
            RefHolder<MaterialBinding> hull = Bind("Hull.efo");
            RefHolder<MaterialBinding> deck = Bind("Deck.efo");
            EXPECT_TRUE(hull->GetMaterialEffect() != nullptr && deck->GetMaterialEffect() != nullptr);
            hull.Release();
        }
        done = true;
    });
    while (!done)
    {
        manager.BeginFrame();
        manager.SortItems();
        manager.EndFrame();
        manager.Evict(0);
    }
    loader.join();
    // After the join nothing can be requested any more, so this pass clears what the loader
    // released after the loop's last eviction.
    manager.Evict(0);
    EXPECT_EQ(manager.GetLiveCount(), 0u);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
}
} // namespace
