/*
 * Takes serials from one shared source on four threads at once, each into its own list, then
 * checks each list for a strict rise and pools them to catch a number handed out twice.
 */
#include "render/MaterialTweakOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

TEST(MaterialTweakOverride, SerialsRiseStrictlyOnEveryThreadAndNeverRepeat)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<std::int32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index)
    {
        threads.emplace_back([&taken, index] {
            for (int i = 0; i < kPerThread; ++i)
                taken[index].push_back(MaterialTweakOverride::NextSerial());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::int32_t> all;
    for (const std::vector<std::int32_t>& serials : taken)
    {
        EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end(), std::less_equal<>()) &&
                    std::adjacent_find(serials.begin(), serials.end()) == serials.end());
        EXPECT_GE(serials.front(), 2);
        all.insert(serials.begin(), serials.end());
    }
    // The set drops duplicates, so only 4 * 2000 = 8000 different serials reach this size.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}
