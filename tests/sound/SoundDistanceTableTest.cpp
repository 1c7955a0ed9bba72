/*
 * Checks the table that turns a distance into a gain. Build spreads curve points over the entries,
 * low entries standing for far away and high ones for near, and GetGain picks an entry from where
 * a distance lies between a minimum and a maximum.
 */
#include "sound/SoundDistanceTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SoundDistanceTable, TheCurveRunsFromSilenceFarAwayToFullGainNear)
{
    const SoundDistanceTable table;
    EXPECT_FLOAT_EQ(table.GetEntry(0), 0.0f);
    EXPECT_FLOAT_EQ(table.GetEntry(1023), 1.0f);
    EXPECT_FLOAT_EQ(table.GetEntry(1024), 1.0f);
    for (std::size_t i = 1; i < SoundDistanceTable::kEntries; ++i)
        ASSERT_GE(table.GetEntry(i), table.GetEntry(i - 1)) << i;
    // A point's own entry (x 0.884501 -> 905) and one between the first two
    // points (0 -> 0 and 127 -> 0.024006).
    EXPECT_FLOAT_EQ(table.GetEntry(905), 0.367549f);
    // Entry 64 is 64/127 of the way along the first segment, which makes about 0.0121.
    EXPECT_NEAR(table.GetEntry(64), 0.024006f * 64 / 127, 1e-7f);
}

TEST(SoundDistanceTable, BuildsAStraightLineAndNothingFromOnePoint)
{
    SoundDistanceTable table;
    const SoundDistanceTable::Point line[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    table.Build(line, 2);
    EXPECT_FLOAT_EQ(table.GetEntry(256), 0.25f);
    // Entry i of this line holds i / 1024, but the last entry stops at the value for 1023 and does
    // not reach 1.
    EXPECT_FLOAT_EQ(table.GetEntry(1024), 1023.0f / 1024.0f);

    const SoundDistanceTable::Point single[] = {{0.5f, 0.7f}};
    // One point spans no segment, so the call leaves the earlier line in place.
    table.Build(single, 1);
    EXPECT_FLOAT_EQ(table.GetEntry(256), 0.25f);
}

TEST(SoundDistanceTable, GainByDistanceBetweenTheMinimumAndTheMaximum)
{
    const SoundDistanceTable table;
    struct Case
    {
        float distance;
        float gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both limits are inclusive: 50 is still full gain and 500 is already silent. For 275 the
    // nearness is (500 - 275) / (500 - 50) = 0.5, which leads to entry 512.
    const Case cases[] = {
        {0.0f, 1.0f}, {50.0f, 1.0f}, {500.0f, 0.0f}, {900.0f, 0.0f},
        // Halfway falls just short of the middle entry's span.
        {275.0f, table.GetEntry(512)},
        // Bad positions are silent rather than read outside the table.
        {nan, 0.0f},
    };
    for (const Case& test : cases)
        EXPECT_FLOAT_EQ(table.GetGain(test.distance, 50.0f, 500.0f), test.gain) << test.distance;
}
