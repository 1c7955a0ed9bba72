/*
 * Checks half-float conversion, the averaging of four pixels and the reduction of a whole level to
 * the next smaller one. The tests build on each other: AverageFourPixels is first held to results
 * worked out by hand, then serves as the reference for DownsampleLevel over many sizes and
 * layouts. Levels are described first; a source gets its storage and bytes from the test, while
 * the destination is only described and DownsampleLevel supplies its data. Refused layouts must
 * leave the output as it was, and some of them are also recognised by their log message.
 */
#include "HalfPrecision.h"
#include "MipmapFilter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace d3d9;
using vitrel::TextureLevel;

// One pair of bit patterns, read from float to half by the narrowing test and from half to float
// by the widening test.
struct NarrowRow {
  uint32_t floatBits;
  uint16_t half;
};

TEST(HalfPrecisionTest, NarrowingRoundsToNearestEvenAndSaturatesAboveTheRange) {
  const NarrowRow rows[] = {
      {0x00000000, 0x0000},  // +0
      {0x80000000, 0x8000},  // -0
      {0x3F800000, 0x3C00},  // 1
      {0xC0000000, 0xC000},  // -2
      {0x3DCCCCCD, 0x2E66},  // 0.1
      {0x3F801000, 0x3C00},  // 1 + 2^-11: tie, stays even
      {0x3F803000, 0x3C02},  // 1 + 3 * 2^-11: tie, rounds up to even
      {0x3F801001, 0x3C01},  // just above the tie
      {0x477FE000, 0x7BFF},  // 65504, the largest finite half
      {0x477FEFFF, 0x7BFF},  // just below 65520
      {0x477FF000, 0x7C00},  // 65520 reaches the all-ones exponent
      {0x47FFE000, 0x7FFF},  // 131008
      {0x47FFEFFF, 0x7FFF},  // the last narrowed magnitude
      {0x47FFF000, 0x7FFF},  // above it: saturated
      {0xC7FFF000, 0xFFFF},  // with the sign kept
      {0x7F800000, 0x7FFF},  // infinity
      {0x7FC00000, 0x7FFF},  // NaN
      {0x38800000, 0x0400},  // 2^-14, the smallest normal half
      {0x387FC000, 0x03FF},  // the largest denormal half
      {0x33800000, 0x0001},  // 2^-24, the smallest denormal half
      {0x33000000, 0x0000},  // 2^-25: tie, to even zero
      {0x33400000, 0x0001},  // 1.5 * 2^-25
      {0x2EDBE6FF, 0x0000},  // 1e-10
      {0x00000001, 0x0000},  // a float denormal
      {0x80000001, 0x8000},
  };
  for (const NarrowRow& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.floatBits);
    // The float is built from its bits so that NaN, negative zero and denormals arrive exactly as
    // listed.
    EXPECT_EQ(vitrel::NarrowToHalf(std::bit_cast<float>(row.floatBits)), row.half);
  }
}

// Exponent 31 is an ordinary exponent here, not infinity or NaN: 0x7C00 widens to 65536
// (0x47800000) and 0x7FFF to 131008. Only the pairs that narrowing leaves exact can be shared with
// the table above; 0x2E66 returns as 0x3DCCC000, not 0x3DCCCCCD, because the low mantissa bits are
// gone.
TEST(HalfPrecisionTest, WideningNormalisesDenormalsAndReadsTheTopExponentAsANumber) {
  const NarrowRow rows[] = {
      {0x00000000, 0x0000}, {0x80000000, 0x8000}, {0x3F800000, 0x3C00},
      {0x33800000, 0x0001}, {0x387FC000, 0x03FF}, {0x38800000, 0x0400},
      {0x477FE000, 0x7BFF}, {0x47800000, 0x7C00}, {0xC7800000, 0xFC00},
      {0x47FFE000, 0x7FFF}, {0x3DCCC000, 0x2E66},
  };
  for (const NarrowRow& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.half);
    // Comparing bits keeps -0 apart from +0, which compare equal as floats.
    EXPECT_EQ(std::bit_cast<uint32_t>(vitrel::WidenHalf(row.half)), row.floatBits);
  }
}

// Copies the values in the host's byte order, the way the filter meets 16-bit and float pixels in
// memory.
template <class T>
std::vector<uint8_t> AsBytes(std::initializer_list<T> values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

struct AverageRow {
  D3DFORMAT layout;
  std::vector<uint8_t> pixels;  // four pixels, one after another
  std::vector<uint8_t> expected;
};

TEST(MipmapFilterTest, FourPixelsAverageByByteFieldOrComponent) {
  // Integer channels are summed and cut, not rounded: the first bytes of the A8R8G8B8 row give 1 +
  // 5 + 9 + 255 = 270, and 270 / 4 is 67. Packed formats do this per field: one white R5G6B5 pixel
  // among black ones gives 31 / 4 = 7, 63 / 4 = 15 and 7, packed as 0x39E7. One-bit alpha
  // therefore survives only when all four pixels have it. Half floats round instead: three times
  // 2^-24 over four is 0.75 * 2^-24, which becomes 0x0001.
  const AverageRow rows[] = {
      {D3DFMT_A8R8G8B8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255, 255, 255, 255},
       {67, 68, 69, 69}},
      {D3DFMT_R8G8B8, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 255}, {0, 0, 64}},
      {D3DFMT_A8L8, {3, 200, 3, 200, 3, 200, 2, 201}, {2, 200}},
      {D3DFMT_L8, {1, 2, 3, 4}, {2}},
      {D3DFMT_R5G6B5, AsBytes<uint16_t>({0xFFFF, 0, 0, 0}), AsBytes<uint16_t>({0x39E7})},
      {D3DFMT_A1R5G5B5, AsBytes<uint16_t>({0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF}),
       AsBytes<uint16_t>({0x7FFF})},
      {D3DFMT_A1R5G5B5, AsBytes<uint16_t>({0x8000, 0x8000, 0x8000, 0x8000}),
       AsBytes<uint16_t>({0x8000})},
      {D3DFMT_A4R4G4B4, AsBytes<uint16_t>({0xF000, 0x0F00, 0x00F0, 0x1234}),
       AsBytes<uint16_t>({0x4441})},
      {D3DFMT_R32F, AsBytes<float>({1.0f, 2.0f, 3.0f, 4.5f}), AsBytes<float>({2.625f})},
      {D3DFMT_G32R32F, AsBytes<float>({1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 1.0f}),
       AsBytes<float>({0.75f, -0.5f})},
      {D3DFMT_R16F, AsBytes<uint16_t>({0x3C00, 0x4000, 0x4200, 0x4400}),
       AsBytes<uint16_t>({0x4100})},
      {D3DFMT_R16F, AsBytes<uint16_t>({0x0001, 0x0001, 0x0001, 0x0000}),
       AsBytes<uint16_t>({0x0001})},
      {D3DFMT_G16R16F, AsBytes<uint16_t>({0x7BFF, 0x7C00, 0x7BFF, 0x7C00, 0x7BFF, 0x7C00, 0x7BFF,
                                          0x7C00}),
       AsBytes<uint16_t>({0x7BFF, 0x7C00})},
      {D3DFMT_A16B16G16R16F,
       AsBytes<uint16_t>({0x3C00, 0, 0, 0xBC00, 0x3C00, 0, 0, 0xBC00, 0x3C00, 0, 0, 0xBC00, 0x3C00,
                          0, 0, 0x3C00}),
       AsBytes<uint16_t>({0x3C00, 0, 0, 0xB800})},
  };
  for (const AverageRow& row : rows) {
    SCOPED_TRACE(row.layout);
    // The expected result is exactly one pixel, so its length gives the pixel size and the spacing
    // of the four inputs.
    const size_t pixelBytes = row.expected.size();
    ASSERT_EQ(row.pixels.size(), pixelBytes * 4);
    const uint8_t* const four[4] = {&row.pixels[0], &row.pixels[pixelBytes],
                                    &row.pixels[pixelBytes * 2], &row.pixels[pixelBytes * 3]};
    // The filler differs from the expected bytes, so a byte the filter fails to write shows up in
    // the comparison.
    std::vector<uint8_t> out(pixelBytes, 0xEE);
    EXPECT_TRUE(vitrel::AverageFourPixels(four, out.data(), row.layout));
    EXPECT_EQ(out, row.expected);
  }
}

TEST(MipmapFilterTest, LayoutsWithoutAFilterLogAndLeaveThePixel) {
  LogCapture log;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  const uint8_t* const four[4] = {pixel, pixel, pixel, pixel};
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_FALSE(vitrel::AverageFourPixels(four, out, D3DFMT_D24S8));
  EXPECT_EQ(out[0], 9);
  EXPECT_TRUE(log.Contains("Not supported !"));
}

// A fatal gtest assertion can only be used in a function returning void, hence the level is filled
// through a pointer. The byte count must match the described size exactly.
void Fill(TextureLevel* level, std::initializer_list<uint8_t> bytes) {
  ASSERT_TRUE(vitrel::AllocateLevel(level));
  ASSERT_EQ(level->byteSize, bytes.size());
  std::memcpy(level->data, bytes.begin(), bytes.size());
}

TEST(MipmapFilterTest, PositionsOutsideTheSourceReadItsFirstPixel) {
  TextureLevel source;
  TextureLevel next;
  vitrel::DescribeLevel(3, 1, &source, D3DFMT_A8);
  vitrel::DescribeLevel(1, 1, &next, D3DFMT_A8);
  Fill(&source, {1, 2, 3});
  // The source has a single row, so (0, 1) and (1, 1) lie outside and both read the value 1. The
  // third column is not used, as the destination has only one pixel.
  ASSERT_TRUE(vitrel::DownsampleLevel(&source, &next, D3DFMT_A8));
  EXPECT_EQ(next.data[0], 1);  // (1 + 2 + 1 + 1) >> 2

  // The odd column of a 3x3 level meets pixel (0, 0) too.
  TextureLevel square;
  TextureLevel half;
  vitrel::DescribeLevel(3, 3, &square, D3DFMT_L8);
  vitrel::DescribeLevel(2, 2, &half, D3DFMT_L8);
  Fill(&square, {100, 4, 8, 12, 16, 20, 24, 28, 32});
  ASSERT_TRUE(vitrel::DownsampleLevel(&square, &half, D3DFMT_L8));
  // The first result is wholly inside: (100 + 4 + 12 + 16) / 4 = 33. The right one has two
  // positions outside: (8 + 100 + 20 + 100) / 4 = 57. Below it is (24 + 28 + 100 + 100) / 4 = 63,
  // and the corner has three outside: (32 + 300) / 4 = 83.
  EXPECT_EQ(std::vector<uint8_t>(half.data, half.data + 4),
            (std::vector<uint8_t>{33, 57, 63, 83}));
}

// Every destination pixel is the average of its four source pixels, those
// outside the source read as pixel (0, 0), whatever the level's size: the
// runs inside the level, their ragged ends and the odd edges alike.
TEST(MipmapFilterTest, EveryPixelOfAnyLevelSizeIsTheAverageOfItsFourSourcePixels)
{
    // Both sizes are given because halving goes either way: 37 to 18 drops the last source column,
    // while 19 to 10 makes the last destination column read source columns 18 and 19, the latter
    // outside.
    struct SizeRow
    {
        uint32_t sourceWidth;
        uint32_t sourceHeight;
        uint32_t width;
        uint32_t height;
    };
    // Widths cover whole steps of sixteen and of eight pixels, what is left
    // after them, and a last column or row reaching outside the source.
    const SizeRow sizes[] = {{64, 32, 32, 16}, {37, 21, 18, 10}, {19, 7, 10, 4}, {2, 1, 1, 1},
                             {1, 5, 1, 3},     {31, 31, 16, 16}, {50, 7, 25, 4}, {33, 3, 17, 2}};
    const D3DFORMAT layouts[] = {D3DFMT_A8, D3DFMT_A8L8, D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R32F};
    for (const D3DFORMAT layout : layouts)
    {
        for (const SizeRow& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << layout << ": " << size.sourceWidth << "x" << size.sourceHeight << " to "
                                            << size.width << "x" << size.height);
            TextureLevel source;
            TextureLevel next;
            vitrel::DescribeLevel(size.sourceWidth, size.sourceHeight, &source, layout);
            vitrel::DescribeLevel(size.width, size.height, &next, layout);
            ASSERT_TRUE(vitrel::AllocateLevel(&source));
            // Float pixels get a high byte that keeps them finite numbers.
            const size_t pixelBytes = size_t(source.bytesPerPixel);
            for (size_t i = 0; i < source.byteSize; ++i)
            {
                // In a little-endian float, byte 3 holds the sign and the upper exponent bits;
                // 0x40 to 0x42 keep it positive and well below infinity. For the rest, i * 37
                // alone would repeat after 256 bytes, so i >> 5 shifts the pattern and a read from
                // a wrong row is less likely to match.
                source.data[i] =
                    layout == D3DFMT_R32F && i % 4 == 3 ? uint8_t(0x40 + i % 3) : uint8_t(i * 37 + (i >> 5));
            }
            ASSERT_TRUE(vitrel::DownsampleLevel(&source, &next, layout));
            // Rows are packed without padding. Both coordinates need the check: an x one past the
            // width would otherwise land on the first pixel of the next row.
            const auto at = [&](uint32_t x, uint32_t y) {
                return x < size.sourceWidth && y < size.sourceHeight
                           ? source.data + (size_t(y) * size.sourceWidth + x) * pixelBytes
                           : source.data;
            };
            std::vector<uint8_t> expected(pixelBytes);
            for (uint32_t y = 0; y < size.height; ++y)
            {
                for (uint32_t x = 0; x < size.width; ++x)
                {
                    const uint8_t* const four[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                                    at(2 * x + 1, 2 * y + 1)};
                    ASSERT_TRUE(vitrel::AverageFourPixels(four, expected.data(), layout));
                    const uint8_t* got = next.data + (size_t(y) * size.width + x) * pixelBytes;
                    // Stops at the first wrong pixel and reports its position, instead of
                    // repeating the failure across the level.
                    ASSERT_EQ(std::vector<uint8_t>(got, got + pixelBytes), expected) << x << "," << y;
                }
            }
        }
    }
}

// The source is described but never allocated or filled. Its pixels still count as opaque black:
// in A8R8G8B8 memory order byte 3 is alpha, expected 0xFF, and byte 0 is blue, expected 0.
TEST(MipmapFilterTest, AnUnwrittenSourceFiltersAsItsDefaultContents) {
  TextureLevel source;
  TextureLevel next;
  vitrel::DescribeLevel(4, 4, &source, D3DFMT_A8R8G8B8);
  vitrel::DescribeLevel(2, 2, &next, D3DFMT_A8R8G8B8);
  ASSERT_TRUE(vitrel::DownsampleLevel(&source, &next, D3DFMT_A8R8G8B8));
  for (size_t pixel = 0; pixel < 4; ++pixel) {
    EXPECT_EQ(next.data[pixel * 4 + 3], 0xFF);
    EXPECT_EQ(next.data[pixel * 4], 0);
  }
}

TEST(MipmapFilterTest, BlockAndMismatchedLevelsAreRefusedUntouched) {
  LogCapture log;
  TextureLevel block;
  TextureLevel nextBlock;
  vitrel::DescribeLevel(8, 8, &block, D3DFMT_DXT1);
  vitrel::DescribeLevel(4, 4, &nextBlock, D3DFMT_DXT1);
  EXPECT_FALSE(vitrel::DownsampleLevel(&block, &nextBlock, D3DFMT_DXT1));
  EXPECT_TRUE(log.Contains("TODO !"));
  // A null pointer shows that the refusal came before any storage was made for the destination.
  EXPECT_EQ(nextBlock.data, nullptr);

  TextureLevel colour;
  TextureLevel alpha;
  vitrel::DescribeLevel(2, 2, &colour, D3DFMT_A8R8G8B8);
  vitrel::DescribeLevel(1, 1, &alpha, D3DFMT_A8);
  // The layout argument fits the destination but not the source, whose pixels are four bytes
  // instead of one.
  EXPECT_FALSE(vitrel::DownsampleLevel(&colour, &alpha, D3DFMT_A8));

  TextureLevel depth;
  TextureLevel nextDepth;
  vitrel::DescribeLevel(2, 2, &depth, D3DFMT_D16);
  vitrel::DescribeLevel(1, 1, &nextDepth, D3DFMT_D16);
  EXPECT_FALSE(vitrel::DownsampleLevel(&depth, &nextDepth, D3DFMT_D16));
  EXPECT_TRUE(log.Contains("Not supported !"));
  EXPECT_EQ(nextDepth.data, nullptr);
}

}  // namespace
