/*
 * Compares the generators with known reference sequences and checks how ranges, floats and seeds
 * are derived from the raw output. Several tests run two generators from one seed: the first
 * supplies raw values, the second calls the method under test. Both must advance by the same
 * number of draws, so an extra or missing draw shows up as a mismatch in a later step.
 */
#include "core/Random.h"
#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    // Advances the caller's generator, so a second call continues the sequence unless it is seeded
    // again in between.
    std::vector<std::uint32_t> Draw(Random& random, std::size_t count)
    {
        std::vector<std::uint32_t> values;
        for (std::size_t i = 0; i < count; ++i)
            values.push_back(random.NextU32());
        return values;
    }
}

TEST(Random, MatchesThePublishedTinyMt32OutputForSeedOne)
{
    const std::vector<std::uint32_t> expected = {
        2545341989u, 981918433u,  3715302833u, 2387538352u, 3591001365u,
        3820442102u, 2114400566u, 2196103051u, 2783359912u, 764534509u,
        643179475u,  1822416315u, 881558334u,  4207026366u, 3690273640u,
        3240535687u, 2921447122u, 3984931427u, 4092394160u, 44209675u,
    };
    Random random(1);
    EXPECT_EQ(Draw(random, expected.size()), expected);
}

TEST(Random, DefaultSeedGivesItsReferenceSequence)
{
    const std::vector<std::uint32_t> expected = {
        0x42D03562, 0x304C670A, 0x4E684317, 0x5C166913,
        0xDF468274, 0x22C3E676, 0xBFFEABB7, 0xFA6E4E2A,
    };
    Random random;
    EXPECT_EQ(Draw(random, expected.size()), expected);
}

TEST(Random, SameSeedSameSequenceAndSeedRestarts)
{
    Random first(12345);
    Random second(12345);
    const std::vector<std::uint32_t> sequence = Draw(first, 64);
    EXPECT_EQ(Draw(second, 64), sequence);

    first.Seed(12345);
    EXPECT_EQ(Draw(first, 64), sequence);
}

TEST(Random, IntegerRangesFollowTheRawOutput)
{
    Random reference(77);
    Random random(77);
    for (int i = 0; i < 200; ++i)
    {
        const std::uint32_t raw = reference.NextU32();
        switch (i % 3)
        {
            case 0: EXPECT_EQ(random.NextBelow(10), raw % 10); break;
            // The upper bound is exclusive: the width is 10, so results run from 100 to 109.
            case 1: EXPECT_EQ(random.NextInRange(100, 110), 100 + raw % 10); break;
            // The result can only be 0, yet a raw value is still used up. If it were not, the next
            // round would be one draw behind the reference.
            default: EXPECT_EQ(random.NextBelow(1), 0u); break;
        }
    }
}

TEST(Random, EmptyRangesGiveTheirStartWithoutDrawing)
{
    Random reference(5);
    Random random(5);
    EXPECT_EQ(random.NextBelow(0), 0u);
    EXPECT_EQ(random.NextInRange(7, 7), 7u);
    EXPECT_EQ(random.NextInRange(9, 3), 9u);
    // Equal next outputs prove that the three calls above left the state untouched.
    EXPECT_EQ(random.NextU32(), reference.NextU32());
}

TEST(Random, FloatsStayBelowOneInDoubleButMayRoundUpInFloat)
{
    EXPECT_EQ(Random::ToUnitInterval(0), 0.0);
    EXPECT_EQ(Random::ToUnitInterval(0x80000000u), 0.5);
    // This is 1 - 2^-32, which a double holds exactly. A float has 24 significant bits and rounds
    // it to 1.0, so callers that narrow the result can get 1.
    const double largest = Random::ToUnitInterval(0xFFFFFFFFu);
    EXPECT_LT(largest, 1.0);
    EXPECT_EQ(static_cast<float>(largest), 1.0f);

    Random reference(9);
    Random random(9);
    for (int i = 0; i < 100; ++i)
    {
        const double unit = Random::ToUnitInterval(reference.NextU32());
        switch (i % 3)
        {
            case 0: EXPECT_EQ(random.NextFloat(), unit); break;
            case 1: EXPECT_EQ(random.NextFloatScaled(4.0), unit * 4.0); break;
            // The range is 8 wide, from -2 to 6, so a raw fraction of 0.5 gives 2.
            default: EXPECT_EQ(random.NextFloatInRange(-2.0, 6.0), -2.0 + unit * 8.0); break;
        }
    }
}

TEST(Random, SeedingFromAnArrayMatchesThePublishedTinyMt32Output)
{
    // The reference prints each output's top 24 bits as a fraction, to seven
    // decimals. Its first eight values come from the state before the
    // warm-up transitions that seeding ends with, so the list starts at its
    // ninth, as for the single seed.
    const std::vector<double> expected = {
        0.0132459, 0.2083900, 0.1457998, 0.1144078, 0.6173239,
        0.0522397, 0.9873815, 0.1503185, 0.4039059, 0.6909349,
    };
    const std::uint32_t keys[] = {1};
    Random random;
    random.SeedFromArray(keys, 1);
    // Shifting by 8 leaves the top 24 bits, and 16777216 is 2^24. The tolerance covers the
    // rounding of the printed values, at most half of the seventh decimal.
    for (double fraction : expected)
        EXPECT_NEAR((random.NextU32() >> 8) / 16777216.0, fraction, 1e-7);
}

TEST(Random, SeedingFromAnArrayUsesEveryKeyAndRestarts)
{
    std::vector<std::uint32_t> keys(12);
    for (std::uint32_t i = 0; i < keys.size(); ++i)
        keys[i] = 1000 + i;
    Random random;
    random.SeedFromArray(keys.data(), 12);
    const std::vector<std::uint32_t> sequence = Draw(random, 16);
    random.SeedFromArray(keys.data(), 12);
    EXPECT_EQ(Draw(random, 16), sequence);

    // Keys past the minimum number of rounds still change the state.
    keys.back() += 1;
    random.SeedFromArray(keys.data(), 12);
    EXPECT_NE(Draw(random, 16), sequence);

    Random empty;
    // A null array counts as having no keys, whatever the count says, and seeds the same state as
    // a count of 0.
    empty.SeedFromArray(nullptr, 5);
    Random none;
    none.SeedFromArray(keys.data(), 0);
    EXPECT_EQ(Draw(empty, 16), Draw(none, 16));
}

TEST(RuntimeRandom, GivesTheRuntimeSequenceAndRestartsOnSeeding)
{
    // The well-known first outputs of the runtime's rand() after srand(1).
    RuntimeRandom random;
    const std::uint32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (std::uint32_t value : expected)
        EXPECT_EQ(random.Next(), value);

    // Seeding with the default value returns to the start of the sequence that a newly made
    // generator gives.
    random.Seed(RuntimeRandom::kDefaultSeed);
    EXPECT_EQ(random.Next(), 41u);
}
