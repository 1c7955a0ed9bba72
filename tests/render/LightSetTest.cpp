/*
 * Checks how lights are gathered into sets of four and how equal sets are stored once. The builder
 * takes pairs of a sort key and a light and finishes with a sorted set; the table gives each
 * different set an index and returns the same index when an equal set comes again. Light addresses
 * are part of what is compared, so the tests need distinct pointers but no real lights.
 */
#include "render/LightSet.h"
#include "render/LightSetTable.h"
#include "render/RenderLight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    // Stand-ins for lights: only their addresses are kept and compared.
    alignas(8) char g_lightSetTestLights[8][8];

    // The pointer must never be followed; the index runs from 0 to 7.
    RenderLight* TestLight(int index)
    {
        return reinterpret_cast<RenderLight*>(g_lightSetTestLights[index]);
    }

    // Takes at most four entries. Places not filled keep the defaults of LightSet, which is also
    // what the builder must leave in them.
    LightSet MakeLightSet(std::vector<std::pair<float, int>> entries)
    {
        LightSet set;
        for (std::size_t entry = 0; entry < entries.size(); ++entry)
        {
            set.keys[entry] = entries[entry].first;
            set.lights[entry] = TestLight(entries[entry].second);
        }
        return set;
    }
}

TEST(LightSetBuilder, KeepsTheFourNearestLightsNearestFirst)
{
    // In the last case 2.5 goes in before 3 and pushes out 4; then 3.5 lies behind the new fourth
    // key, 3, and is dropped. A negative key marks a light out of reach.
    const struct
    {
        const char* what;
        std::vector<std::pair<float, int>> offered;
        std::vector<std::pair<float, int>> kept;
    } cases[] = {
        {"fewer than four, unsorted", {{5, 0}, {2, 1}}, {{2, 1}, {5, 0}}},
        {"a light out of reach", {{3, 0}, {-1, 1}, {1, 2}}, {{1, 2}, {3, 0}}},
        {"five lights", {{4, 0}, {9, 1}, {2, 2}, {7, 3}, {1, 4}}, {{1, 4}, {2, 2}, {4, 0}, {7, 3}}},
        {"a fifth behind the fourth", {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {8, 4}}, {{1, 3}, {2, 2}, {3, 1}, {4, 0}}},
        {"a fifth between", {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {2.5f, 4}, {3.5f, 5}},
         {{1, 3}, {2, 2}, {2.5f, 4}, {3, 1}}},
    };
    for (const auto& c : cases)
    {
        LightSetBuilder builder;
        for (const auto& [key, light] : c.offered)
            builder.Offer(key, TestLight(light));
        EXPECT_TRUE(builder.Finish() == MakeLightSet(c.kept)) << c.what;
    }
    LightSetBuilder none;
    EXPECT_TRUE(none.Finish() == LightSet{});
    EXPECT_EQ(LightSet{}.keys[3], LightSet::kEmptyKey);
}

TEST(LightSetTable, EqualRecordsShareASetAndEveryByteOfTheRecordCounts)
{
    LightSetTable table(16);
    const LightSet empty;
    // With eight-byte pointers the keys fill 16 bytes and the last light starts at byte 40.
    const LightSet four = MakeLightSet({{1, 0}, {2, 1}, {3, 2}, {4, 3}});
    // Differs from four only in the last light, past the first 32 bytes.
    const LightSet otherLast = MakeLightSet({{1, 0}, {2, 1}, {3, 2}, {4, 4}});
    EXPECT_EQ(table.FindOrAdd(empty), 0);
    EXPECT_EQ(table.FindOrAdd(four), 1);
    EXPECT_EQ(table.FindOrAdd(otherLast), 2);
    EXPECT_EQ(table.FindOrAdd(MakeLightSet({{1, 0}, {2, 1}, {3, 2}, {4, 3}})), 1);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_TRUE(table.Get(2) == otherLast);
    // Clearing starts the indices again at 0, so those handed out before no longer hold.
    table.Clear();
    EXPECT_EQ(table.FindOrAdd(otherLast), 0);
}

TEST(LightSetTable, RecordsWhoseHashesCollideKeepTheirOwnSets)
{
    // Every record hashes alike; the hash is given the whole native record,
    // pointers at their full width.
    static std::size_t hashedBytes = 0;
    // The byte count is static because a lambda without captures can still write to it.
    LightSetTable table(4, [](const void*, std::size_t length) {
        hashedBytes = length;
        return std::uint64_t{42};
    });
    const LightSet near = MakeLightSet({{1, 0}});
    const LightSet far = MakeLightSet({{9, 1}});
    EXPECT_EQ(table.FindOrAdd(LightSet{}), 0);
    EXPECT_EQ(table.FindOrAdd(near), 1);
    EXPECT_EQ(table.FindOrAdd(far), 2);
    // With equal hashes only comparing the contents can lead back to set 1.
    EXPECT_EQ(table.FindOrAdd(near), 1);
    EXPECT_TRUE(table.Get(2) == far);
    EXPECT_EQ(hashedBytes, 4 * sizeof(float) + 4 * sizeof(RenderLight*));
}
