/*
 * Pins the tables and size rules that tie GL format names to Direct3D layouts, together with the
 * level records built on them. GL triples map to one layout for the texture and one for the
 * client's image; each layout in turn gives its pixel size, channel bits and GL names. Levels are
 * described first, which fixes their size, and allocated afterwards, which fills them with the
 * layout's default contents. Unknown layouts give zeros and a log line, so several tests capture
 * the log as well.
 */
#include "TextureFormats.h"
#include "TextureLevel.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using vitrel::ChannelBitCounts;
using vitrel::ClientFormatFor;
using vitrel::GlFormatTriple;
using vitrel::TextureFormatFor;
using vitrel::TextureLevel;

// The two layouts differ where the device stores more than the client supplies, as with 3-byte RGB
// kept in 4-byte X8R8G8B8.
struct TripleRow {
  GLenum format;
  GLenum internalFormat;
  GLenum type;
  D3DFORMAT texture;
  D3DFORMAT client;
};

TEST(TextureFormatsTest, GlTriplesMapToTextureAndClientLayouts) {
  // A sized internal format decides by itself: GL_RGB8_OES gives X8R8G8B8 even with a 5_6_5 type.
  // For an unsized one the type decides, so GL_RGB with 5_6_5 gives R5G6B5. Float luminance and
  // alpha widen to four channels in the texture while the client layout keeps its own kind.
  // Combinations without a layout give D3DFMT_UNKNOWN on both sides.
  const TripleRow rows[] = {
      {0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, D3DFMT_DXT1, D3DFMT_DXT1},
      {0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, D3DFMT_DXT1, D3DFMT_DXT1},
      {0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, D3DFMT_DXT5, D3DFMT_DXT5},
      {0, GL_RGBA, GL_UNSIGNED_BYTE, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_UNSIGNED_INT, D3DFMT_D16, D3DFMT_D16},
      {GL_DEPTH_STENCIL_OES, GL_DEPTH_COMPONENT24_OES, 0, D3DFMT_D24X8, D3DFMT_D24X8},
      {GL_DEPTH_COMPONENT, GL_DEPTH24_STENCIL8_OES, 0, D3DFMT_D24S8, D3DFMT_D24S8},
      {GL_DEPTH_STENCIL_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, D3DFMT_D24S8,
       D3DFMT_D24S8},
      {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, D3DFMT_D24X8, D3DFMT_D24X8},
      {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, D3DFMT_D16, D3DFMT_D16},
      {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, D3DFMT_A8, D3DFMT_A8},
      {GL_ALPHA, GL_ALPHA, GL_FLOAT, D3DFMT_A32B32G32R32F, vitrel::kClientAlphaFloat},
      {GL_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE, D3DFMT_DXT1, D3DFMT_DXT1},
      {GL_RGB, GL_RGB8_OES, GL_UNSIGNED_SHORT_5_6_5, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
      {GL_RGB, GL_RGB565, GL_UNSIGNED_BYTE, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
      {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
      {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
      {GL_RGB, GL_RGB, GL_FLOAT, D3DFMT_A32B32G32R32F, vitrel::kClientRgbFloat},
      {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, D3DFMT_DXT1, D3DFMT_DXT1},
      {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, D3DFMT_DXT5, D3DFMT_DXT5},
      {GL_RGBA, GL_RGBA8_OES, GL_UNSIGNED_SHORT_4_4_4_4, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_BYTE, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5},
      {GL_RGBA, GL_RGBA4, GL_UNSIGNED_BYTE, D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {GL_RGBA, GL_RGBA, GL_FLOAT, D3DFMT_A32B32G32R32F, D3DFMT_A32B32G32R32F},
      {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16F},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, D3DFMT_L8, D3DFMT_L8},
      {GL_LUMINANCE, GL_LUMINANCE, GL_FLOAT, D3DFMT_A32B32G32R32F, vitrel::kClientLuminanceFloat},
      {GL_LUMINANCE, GL_LUMINANCE, GL_HALF_FLOAT_OES, D3DFMT_A16B16G16R16F,
       vitrel::kClientLuminanceHalf},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, D3DFMT_A8L8, D3DFMT_A8L8},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_FLOAT, D3DFMT_A32B32G32R32F,
       vitrel::kClientLuminanceAlphaFloat},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_HALF_FLOAT_OES, D3DFMT_A16B16G16R16F,
       vitrel::kClientLuminanceAlphaHalf},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, D3DFMT_A8B8G8R8, D3DFMT_A8B8G8R8},
      {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_SHORT_4_4_4_4, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
      {GL_RED_BITS, GL_RGBA, GL_UNSIGNED_BYTE, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
  };
  for (const TripleRow& row : rows) {
    // GL names are listed in hexadecimal; std::hex stays in force for all three values.
    SCOPED_TRACE(testing::Message() << std::hex << row.format << " " << row.internalFormat
                                    << " " << row.type);
    EXPECT_EQ(TextureFormatFor(row.format, row.internalFormat, row.type), row.texture);
    EXPECT_EQ(ClientFormatFor(row.format, row.internalFormat, row.type), row.client);
  }
}

struct LayoutRow {
  D3DFORMAT layout;
  // Block-compressed layouts give -1, because their bytes belong to 4x4 blocks; callers must not
  // multiply by it.
  int32_t bytes;
  // Red, green, blue, alpha, depth, stencil. L8 counts its one byte for all three colours, whereas
  // R16F counts red alone although its GL name is luminance.
  ChannelBitCounts bits;
  GlFormatTriple gl;
};

TEST(TextureFormatsTest, LayoutsKnowTheirSizeChannelsAndGlNames) {
  const LayoutRow rows[] = {
      {D3DFMT_R8G8B8, 3, {8, 8, 8, 0, 0, 0}, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}},
      {D3DFMT_A8R8G8B8, 4, {8, 8, 8, 8, 0, 0}, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}},
      {D3DFMT_X8R8G8B8, 4, {8, 8, 8, 0, 0, 0}, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}},
      {D3DFMT_R5G6B5, 2, {5, 6, 5, 0, 0, 0}, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}},
      {D3DFMT_A1R5G5B5, 2, {5, 5, 5, 1, 0, 0}, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}},
      {D3DFMT_A4R4G4B4, 2, {4, 4, 4, 4, 0, 0}, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}},
      {D3DFMT_A8, 1, {0, 0, 0, 8, 0, 0}, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE}},
      {D3DFMT_A8B8G8R8, 4, {8, 8, 8, 8, 0, 0}, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE}},
      {D3DFMT_L8, 1, {8, 8, 8, 0, 0, 0}, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}},
      {D3DFMT_A8L8, 2, {8, 8, 8, 8, 0, 0},
       {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}},
      {D3DFMT_D24S8, 4, {0, 0, 0, 0, 24, 8},
       {GL_DEPTH_STENCIL_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES}},
      {D3DFMT_D24X8, 4, {0, 0, 0, 0, 24, 0},
       {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}},
      {D3DFMT_D16, 2, {0, 0, 0, 0, 16, 0},
       {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}},
      {D3DFMT_R16F, 2, {16, 0, 0, 0, 0, 0}, {GL_LUMINANCE, GL_LUMINANCE, GL_HALF_FLOAT_OES}},
      {D3DFMT_G16R16F, 4, {16, 16, 0, 0, 0, 0},
       {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_HALF_FLOAT_OES}},
      {D3DFMT_A16B16G16R16F, 8, {16, 16, 16, 16, 0, 0},
       {GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES}},
      {D3DFMT_R32F, 4, {32, 0, 0, 0, 0, 0}, {GL_LUMINANCE, GL_LUMINANCE, GL_FLOAT}},
      {D3DFMT_G32R32F, 8, {32, 32, 0, 0, 0, 0},
       {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_FLOAT}},
      {D3DFMT_A32B32G32R32F, 16, {32, 32, 32, 32, 0, 0}, {GL_RGBA, GL_RGBA, GL_FLOAT}},
      {D3DFMT_DXT1, -1, {8, 8, 8, 1, 0, 0},
       {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA, GL_UNSIGNED_BYTE}},
      {D3DFMT_DXT5, -1, {8, 8, 8, 8, 0, 0},
       {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE}},
  };
  // Captures across the whole loop, so a single layout missing from the library's tables fails the
  // check at the end.
  LogCapture log;
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.layout);
    EXPECT_EQ(vitrel::BytesPerPixel(row.layout), row.bytes);
    const ChannelBitCounts bits = vitrel::ChannelBits(row.layout);
    // Comparing raw bytes is sound as long as the struct holds nothing but its counts, with no
    // padding between them.
    EXPECT_EQ(std::memcmp(&bits, &row.bits, sizeof bits), 0);
    GlFormatTriple gl;
    EXPECT_TRUE(vitrel::GlFormatOf(row.layout, &gl));
    EXPECT_EQ(gl.internalFormat, row.gl.internalFormat);
    EXPECT_EQ(gl.format, row.gl.format);
    EXPECT_EQ(gl.type, row.gl.type);
  }
  EXPECT_FALSE(log.Contains("Unknown format !"));
}

TEST(TextureFormatsTest, UnknownLayoutsLogAndGiveNothing) {
  LogCapture log;
  // This layout has a known size but no channel entry, so the size query stays silent and the
  // channel query logs.
  EXPECT_EQ(vitrel::BytesPerPixel(D3DFMT_X8B8G8R8), 4);
  EXPECT_FALSE(log.Contains("Unknown format !"));
  const ChannelBitCounts bits = vitrel::ChannelBits(D3DFMT_X8B8G8R8);
  // The counts are unsigned, so a sum of zero means that each of them is zero.
  EXPECT_EQ(bits.red + bits.green + bits.blue + bits.alpha + bits.depth + bits.stencil, 0u);
  EXPECT_EQ(log.Count("Unknown format !"), 1u);

  EXPECT_EQ(vitrel::BytesPerPixel(D3DFMT_INDEX16), 0);
  // The non-zero start shows that a failed lookup clears the triple and does not leave it
  // untouched.
  GlFormatTriple gl{1, 2, 3};
  EXPECT_FALSE(vitrel::GlFormatOf(D3DFMT_UNKNOWN, &gl));
  EXPECT_EQ(gl.internalFormat + gl.format + gl.type, 0u);
  // One line each from the channel query, the size query for INDEX16 and the failed GL lookup.
  EXPECT_EQ(log.Count("Unknown format !"), 3u);
}

TEST(TextureFormatsTest, ImageSizeCountsWholeBlocks) {
  // Sizes round up to whole 4x4 blocks: 1x1 takes one 8-byte DXT1 block, and 5x5 takes 2x2 DXT5
  // blocks of 16 bytes, 64 in all. Uncompressed rows have no padding, so 3x2 pixels of 3 bytes
  // give 18.
  EXPECT_EQ(vitrel::ImageSize(D3DFMT_DXT1, 1, 1), 8u);
  EXPECT_EQ(vitrel::ImageSize(D3DFMT_DXT5, 5, 5), 64u);
  EXPECT_EQ(vitrel::ImageSize(D3DFMT_DXT1, 8, 4), 16u);
  EXPECT_EQ(vitrel::ImageSize(D3DFMT_R8G8B8, 3, 2), 18u);
  EXPECT_EQ(vitrel::ImageSize(D3DFMT_A32B32G32R32F, 4096, 4096), 268435456u);
}

TEST(TextureFormatsTest, DescribingKeepsTheSizeAndDropsTheData) {
  TextureLevel level;
  vitrel::DescribeLevel(5, 3, &level, D3DFMT_A8L8);
  // 5 * 3 pixels of 2 bytes each.
  EXPECT_EQ(level.byteSize, 30u);
  EXPECT_EQ(level.bytesPerPixel, 2);
  EXPECT_EQ(level.data, nullptr);
  ASSERT_TRUE(vitrel::AllocateLevel(&level));
  uint8_t* first = level.data;
  // The default first byte of this layout is 0, so 0x42 surviving the second AllocateLevel shows
  // that it neither reallocates nor refills.
  first[0] = 0x42;
  ASSERT_TRUE(vitrel::AllocateLevel(&level));
  EXPECT_EQ(level.data, first);
  EXPECT_EQ(level.data[0], 0x42);
  // Describing again detaches the old data, so the pointer in first must not be used from here on.
  vitrel::DescribeLevel(2, 2, &level, D3DFMT_DXT1);
  EXPECT_EQ(level.data, nullptr);
  EXPECT_EQ(level.bytesPerPixel, -1);
  EXPECT_EQ(level.byteSize, 8u);

  TextureLevel empty;
  // No pixels means zero bytes, and AllocateLevel reports that as failure.
  vitrel::DescribeLevel(0, 0, &empty, D3DFMT_A8);
  EXPECT_FALSE(vitrel::AllocateLevel(&empty));
}

struct DefaultRow {
  D3DFORMAT layout;
  // The bytes that repeat through a new level; their count serves as the step, which for DXT5 is a
  // 16-byte block.
  std::vector<uint8_t> firstPixel;
};

TEST(TextureFormatsTest, NewLevelsHoldTheirLayoutsDefaultContents) {
  // 1.0f is 0x3F800000, stored here with the low byte first.
  const uint8_t floatOne[4] = {0x00, 0x00, 0x80, 0x3F};
  // Byte layouts with alpha start opaque, and the packed ones set just the alpha bits: 0x8000 for
  // A1R5G5B5 and 0xF000 for A4R4G4B4, low byte first. The four-channel float layouts hold one in
  // the first channel and zero in the rest; 0x3C00 is 1.0 as a half float.
  const DefaultRow rows[] = {
      {D3DFMT_A8R8G8B8, {0, 0, 0, 0xFF}},
      {D3DFMT_X8R8G8B8, {0, 0, 0, 0xFF}},
      {D3DFMT_A8B8G8R8, {0, 0, 0, 0xFF}},
      {D3DFMT_A1R5G5B5, {0x00, 0x80}},
      {D3DFMT_A4R4G4B4, {0x00, 0xF0}},
      {D3DFMT_A8, {0xFF}},
      {D3DFMT_A8L8, {0x00, 0xFF}},
      {D3DFMT_R5G6B5, {0, 0}},
      {D3DFMT_L8, {0}},
      {D3DFMT_D24S8, {0, 0, 0, 0}},
      {D3DFMT_R16F, {0, 0}},
      {D3DFMT_G32R32F, {0, 0, 0, 0, 0, 0, 0, 0}},
      {D3DFMT_A16B16G16R16F, {0x00, 0x3C, 0, 0, 0, 0, 0, 0}},
      {D3DFMT_A32B32G32R32F,
       {floatOne[0], floatOne[1], floatOne[2], floatOne[3], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0}},
      {D3DFMT_DXT5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const DefaultRow& row : rows) {
    SCOPED_TRACE(row.layout);
    TextureLevel level;
    // Neither side is a multiple of 4, so DXT5 rounds up to 1x2 blocks, which is 32 bytes.
    vitrel::DescribeLevel(3, 5, &level, row.layout);
    ASSERT_TRUE(vitrel::AllocateLevel(&level));
    const size_t pixelBytes = row.firstPixel.size();
    // Without a whole number of steps, the last comparison would read past the end of the level.
    ASSERT_EQ(level.byteSize % pixelBytes, 0u);
    for (size_t offset = 0; offset < level.byteSize; offset += pixelBytes) {
      // Stops at the first mismatch, since a wrong fill would repeat the same failure at every
      // step.
      ASSERT_EQ(std::memcmp(level.data + offset, row.firstPixel.data(), pixelBytes), 0)
          << "at byte " << offset;
    }
  }
}

}  // namespace
