/*
 * Pins down float-to-integer truncation and the byte-order helpers with fixed inputs and outputs.
 * Truncation is checked at the edges of the 32-bit range, and the byte helpers on small buffers
 * whose contents show where each byte went.
 */
#include "core/ByteOrder.h"
#include "core/TruncToInt32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>

TEST(NumberConversion, TruncToInt32GivesTheX86AnswerForWhatDoesNotFit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        std::int32_t expected;
    };
    // The float 2147483520 is the largest one below 2^31, since floats are 128 apart there; the
    // next, 2147483648, no longer fits and gives INT_MIN, as NaN and both infinities do.
    for (const Case c : {Case{2.9f, 2}, Case{-2.9f, -2}, Case{-0.5f, 0}, Case{2147483520.0f, 2147483520},
                         Case{2147483648.0f, INT_MIN}, Case{-2147483648.0f, INT_MIN}, Case{-3e9f, INT_MIN},
                         Case{nan, INT_MIN}, Case{inf, INT_MIN}, Case{-inf, INT_MIN}})
        EXPECT_EQ(TruncToInt32(c.value), c.expected) << c.value;
    // This needs double precision: as a float, 2147483647.9 would round up to 2^31 and give
    // INT_MIN instead.
    EXPECT_EQ(TruncToInt32(2147483647.9), INT_MAX);
    EXPECT_EQ(TruncToInt32(-2147483648.9), INT_MIN);
    EXPECT_EQ(TruncToInt32(2147483648.0), INT_MIN);
}

TEST(NumberConversion, LittleEndianLoadsAndStoresMirrorTheBigEndianOnes)
{
    const std::uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(ByteOrder::LoadLittleEndian<std::uint32_t>(bytes), 0x12345678u);
    EXPECT_EQ(ByteOrder::LoadLittleEndian<std::uint16_t>(bytes + 2), 0x1234u);
    EXPECT_EQ(ByteOrder::LoadBigEndian<std::uint32_t>(bytes), 0x78563412u);
    std::uint8_t out[8] = {};
    ByteOrder::StoreLittleEndian<std::uint64_t>(0x0102030405060708ull, out);
    EXPECT_EQ(out[0], 0x08);
    EXPECT_EQ(out[7], 0x01);
    EXPECT_EQ(ByteOrder::LoadLittleEndian<std::uint64_t>(out), 0x0102030405060708ull);
}

// Units of 2, 4 and 8 bytes take the whole-unit swap, others the byte loop;
// the block starts off any unit's alignment.
TEST(NumberConversion, SwapUnitsReversesEachUnitOfTheBlock)
{
    for (const std::size_t unit : {std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{8}})
    {
        SCOPED_TRACE(unit);
        std::uint8_t block[1 + 5 * 8];
        for (std::size_t i = 0; i < sizeof block; ++i)
            block[i] = static_cast<std::uint8_t>(i);
        ByteOrder::SwapUnits(block + 1, 5, unit);
        EXPECT_EQ(block[0], 0);
        // With unit 3 and i = 3 the expected value is 1 + 3 + 2 = 6: the second unit held 4, 5, 6
        // and now starts with its last byte.
        for (std::size_t i = 0; i < 5 * unit; ++i)
            EXPECT_EQ(block[1 + i], 1 + (i / unit) * unit + (unit - 1 - i % unit)) << i;
        // Bytes after the fifth unit must stay as they were; for unit 8 the units end exactly at
        // the block's end and nothing is left to check.
        for (std::size_t i = 1 + 5 * unit; i < sizeof block; ++i)
            EXPECT_EQ(block[i], i);
    }
}
