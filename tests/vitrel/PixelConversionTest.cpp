/*
 * Checks vitrel::ConvertPixels, which copies a rectangle of pixels from one layout to another, and
 * the PackA8L8 helper. Each side of a copy is described by a pointer, a D3DFORMAT, a width and
 * height, a pitch in bytes and a flag telling client (GL) byte order from texture order. A table
 * fixes the exact bytes of one-pixel conversions, run through ConvertOnePixel. Later tests reuse
 * that helper as their reference or lay out small rectangles by hand, to cover pitches, clipping,
 * long rows and null pixels. Destinations are usually pre-filled with 0xEE, so a stray write shows
 * up.
 */
#include "PixelConversion.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using Bytes = std::vector<uint8_t>;

// One conversion with its expected outcome. The layout alone does not fix the byte order: the same
// D3DFORMAT with a different client flag is a different arrangement, so each side carries both.
struct PairRow {
  D3DFORMAT from;
  bool fromClient;
  Bytes pixel;
  D3DFORMAT to;
  bool toClient;
  // Emptiness is the refusal marker, so a row that should succeed must list at least one byte.
  Bytes expected;  // empty: the pair is refused and nothing is written
};

// In client order the four-byte colour is R, G, B, A in memory, and the packed formats keep alpha
// in the lowest bits. Client A4R4G4B4 bytes {0x34, 0x12} form 0x1234, so r=1, g=2, b=3, a=4; the
// texture form puts alpha on top, 0x4123, stored as {0x23, 0x41}.
constexpr bool kClient = true;
// In texture order A8R8G8B8 lies in memory as B, G, R, A, and the packed formats hold alpha in the
// highest bits. R8G8B8 is stored red first on both sides, so its client row needs no exchange of
// its own.
constexpr bool kTexture = false;

// Runs one row as a 1x1 image and returns what ConvertPixels returns. It never looks at
// row.expected, so callers can leave that empty and judge the output themselves. The caller must
// size *out beforehand, since nothing here grows it.
bool ConvertOnePixel(const PairRow& row, Bytes* out) {
  // With a single row the pitch has no next row to reach, so the length of the pixel's own bytes
  // serves as the pitch.
  const vitrel::PixelSource source{row.pixel.data(), row.from, 1, 1, row.pixel.size(),
                                   row.fromClient};
  const vitrel::PixelDestination destination{out->data(), row.to, 1, 1, out->size(),
                                             row.toClient};
  return vitrel::ConvertPixels(source, destination);
}

// Pins down both which pairs are allowed and the bytes they give. Equal layouts are not enough to
// be accepted: DXT1 to DXT1 and X8B8G8R8 to itself are refused. Direction matters too: R8G8B8 to
// A8R8G8B8 is refused between textures but accepted into client memory, with alpha 255. A
// same-layout texture copy is verbatim, so X8R8G8B8 to itself keeps its X byte 0x33, while
// conversion to A8R8G8B8 writes 0xFF there.
TEST(PixelConversionTest, EachLayoutPairConvertsByteExactlyOrIsRefused) {
  // Narrowing drops low bits and widening fills with zeros, without rounding or bit replication.
  // For r=0x12, g=0x84, b=0xF7, R5G6B5 keeps 0x12>>3=2, 0x84>>2=33 and 0xF7>>3=30, giving 0x143E,
  // stored low byte first as {0x3E, 0x14}. Back in 8 bits that is 0x10, 0x84, 0xF0. Luminance is
  // the truncated mean: (18+132+247)/3=132, or 0x84. One-bit alpha is the top bit, so 0x6C becomes
  // 0. D24X8 to D16 keeps the upper 16 bits, 0xABCD1200 to 0xABCD.
  const PairRow rows[] = {
      // Opaque colour sources.
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_X8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0xFF}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_L8, kTexture, {0x84}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_A8R8G8B8, kTexture, {}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_A8L8, kTexture, {}},
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_R16F, kTexture, {}},
      {D3DFMT_R5G6B5, kTexture, {0x00, 0xF8}, D3DFMT_R8G8B8, kTexture, {0xF8, 0x00, 0x00}},
      {D3DFMT_R5G6B5, kTexture, {0x00, 0xF8}, D3DFMT_L8, kTexture, {82}},
      {D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}, D3DFMT_R8G8B8, kTexture, {0x10, 0x84, 0xF0}},
      {D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}, D3DFMT_X8R8G8B8, kTexture,
       {0xF0, 0x84, 0x10, 0xFF}},
      {D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}, D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}},
      {D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}, D3DFMT_L8, kTexture, {0x81}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_R8G8B8, kTexture, {0x5A, 0x5A, 0x5A}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_X8R8G8B8, kTexture, {0x5A, 0x5A, 0x5A, 0xFF}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_R5G6B5, kTexture, {0xCB, 0x5A}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_L8, kTexture, {0x5A}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_A8L8, kTexture, {}},
      // X8R8G8B8 reaches every 8-bit and packed layout; its X byte is dropped.
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_R8G8B8, kTexture,
       {0x12, 0x84, 0xF7}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0xFF}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_X8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0x33}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_R5G6B5, kTexture,
       {0x3E, 0x14}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A1R5G5B5, kTexture,
       {0x1E, 0x8A}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A4R4G4B4, kTexture,
       {0x8F, 0xF1}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A8B8G8R8, kTexture,
       {0x12, 0x84, 0xF7, 0xFF}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_L8, kTexture, {0x84}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A8L8, kTexture,
       {0x84, 0xFF}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_G32R32F, kTexture, {}},
      // Sources with alpha.
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0x6C}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_X8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0xFF}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A1R5G5B5, kTexture,
       {0x1E, 0x0A}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A4R4G4B4, kTexture,
       {0x8F, 0x61}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A8B8G8R8, kTexture,
       {0x12, 0x84, 0xF7, 0x6C}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A8L8, kTexture,
       {0x84, 0x6C}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_L8, kTexture, {}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_R8G8B8, kTexture, {}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A16B16G16R16F, kTexture, {}},
      {D3DFMT_A1R5G5B5, kTexture, {0x00, 0x80}, D3DFMT_A8R8G8B8, kTexture,
       {0x00, 0x00, 0x00, 0xFF}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_A8R8G8B8, kTexture,
       {0xF0, 0x80, 0x10, 0xFF}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_X8R8G8B8, kTexture,
       {0xF0, 0x80, 0x10, 0xFF}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_A4R4G4B4, kTexture, {0x8F, 0xF1}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_A8B8G8R8, kTexture,
       {0x10, 0x80, 0xF0, 0xFF}},
      {D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}, D3DFMT_A8L8, kTexture, {0x80, 0xFF}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A8R8G8B8, kTexture,
       {0x40, 0x30, 0x20, 0x10}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_X8R8G8B8, kTexture,
       {0x40, 0x30, 0x20, 0xFF}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A1R5G5B5, kTexture, {0xC8, 0x10}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A8B8G8R8, kTexture,
       {0x20, 0x30, 0x40, 0x10}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A8L8, kTexture, {0x30, 0x10}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0x6C}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_X8R8G8B8, kTexture,
       {0xF7, 0x84, 0x12, 0xFF}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A1R5G5B5, kTexture,
       {0x1E, 0x0A}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A4R4G4B4, kTexture,
       {0x8F, 0x61}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A8B8G8R8, kTexture,
       {0x12, 0x84, 0xF7, 0x6C}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A8L8, kTexture,
       {0x84, 0x6C}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_A4R4G4B4, kTexture, {0xAA, 0x1A}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_A8R8G8B8, kTexture, {0xAB, 0xAB, 0xAB, 0x12}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_X8R8G8B8, kTexture, {0xAB, 0xAB, 0xAB, 0xFF}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_A1R5G5B5, kTexture, {0xB5, 0x56}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_A8B8G8R8, kTexture, {0xAB, 0xAB, 0xAB, 0x12}},
      {D3DFMT_A8L8, kTexture, {0xAB, 0x12}, D3DFMT_A8L8, kTexture, {0xAB, 0x12}},
      // Alpha, depth, float and block layouts.
      {D3DFMT_A8, kTexture, {0x7F}, D3DFMT_A8, kTexture, {0x7F}},
      {D3DFMT_A8, kTexture, {0x7F}, D3DFMT_L8, kTexture, {}},
      {D3DFMT_D24S8, kTexture, {1, 2, 3, 4}, D3DFMT_D24S8, kTexture, {1, 2, 3, 4}},
      {D3DFMT_D24S8, kTexture, {1, 2, 3, 4}, D3DFMT_D24X8, kTexture, {}},
      {D3DFMT_D24X8, kTexture, {0x00, 0x12, 0xCD, 0xAB}, D3DFMT_D16, kTexture, {0xCD, 0xAB}},
      {D3DFMT_D24X8, kTexture, {0x00, 0x12, 0xCD, 0xAB}, D3DFMT_D24X8, kTexture,
       {0x00, 0x12, 0xCD, 0xAB}},
      {D3DFMT_D16, kTexture, {0xCD, 0xAB}, D3DFMT_D24X8, kTexture, {0x00, 0x00, 0xCD, 0xAB}},
      {D3DFMT_D16, kTexture, {0xCD, 0xAB}, D3DFMT_D16, kTexture, {0xCD, 0xAB}},
      {D3DFMT_R16F, kTexture, {0x00, 0x3C}, D3DFMT_R16F, kTexture, {0x00, 0x3C}},
      {D3DFMT_R16F, kTexture, {0x00, 0x3C}, D3DFMT_L8, kTexture, {}},
      {D3DFMT_R16F, kTexture, {0x00, 0x3C}, D3DFMT_A8, kTexture, {}},
      {D3DFMT_R32F, kTexture, {0, 0, 0x80, 0x3F}, D3DFMT_R32F, kTexture, {0, 0, 0x80, 0x3F}},
      {D3DFMT_R32F, kTexture, {0, 0, 0x80, 0x3F}, D3DFMT_R16F, kTexture, {}},
      {D3DFMT_G16R16F, kTexture, {1, 2, 3, 4}, D3DFMT_G16R16F, kTexture, {1, 2, 3, 4}},
      {D3DFMT_A16B16G16R16F, kTexture, {1, 2, 3, 4, 5, 6, 7, 8}, D3DFMT_A16B16G16R16F, kTexture,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {D3DFMT_A16B16G16R16F, kTexture, {1, 2, 3, 4, 5, 6, 7, 8}, D3DFMT_D16, kTexture, {}},
      {D3DFMT_A32B32G32R32F, kTexture, Bytes(16, 7), D3DFMT_A32B32G32R32F, kTexture,
       Bytes(16, 7)},
      {D3DFMT_A32B32G32R32F, kTexture, Bytes(16, 7), D3DFMT_A8R8G8B8, kTexture, {}},
      {D3DFMT_DXT1, kTexture, Bytes(8, 1), D3DFMT_DXT1, kTexture, {}},
      {D3DFMT_X8B8G8R8, kTexture, {1, 2, 3, 4}, D3DFMT_X8B8G8R8, kTexture, {}},
      // Client memory in GL's byte orders.
      {D3DFMT_A8R8G8B8, kClient, {1, 2, 3, 4}, D3DFMT_A8R8G8B8, kTexture, {3, 2, 1, 4}},
      {D3DFMT_R8G8B8, kClient, {0x10, 0x20, 0x30}, D3DFMT_X8R8G8B8, kTexture,
       {0x30, 0x20, 0x10, 0xFF}},
      {D3DFMT_A4R4G4B4, kClient, {0x34, 0x12}, D3DFMT_A4R4G4B4, kTexture, {0x23, 0x41}},
      {D3DFMT_A4R4G4B4, kTexture, {0x23, 0x41}, D3DFMT_A4R4G4B4, kClient, {0x34, 0x12}},
      {D3DFMT_A4R4G4B4, kClient, {0x34, 0x12}, D3DFMT_A8R8G8B8, kTexture,
       {0x30, 0x20, 0x10, 0x40}},
      {D3DFMT_A4R4G4B4, kTexture, {0x34, 0x12}, D3DFMT_A8R8G8B8, kClient,
       {0x20, 0x30, 0x40, 0x10}},
      {D3DFMT_A1R5G5B5, kClient, {0x3D, 0x14}, D3DFMT_A1R5G5B5, kTexture, {0x1E, 0x8A}},
      {D3DFMT_A1R5G5B5, kClient, {0x3D, 0x14}, D3DFMT_A8R8G8B8, kTexture,
       {0xF0, 0x80, 0x10, 0xFF}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A1R5G5B5, kClient,
       {0x3C, 0x14}},
      {D3DFMT_A8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A8R8G8B8, kClient,
       {0x12, 0x84, 0xF7, 0x6C}},
      {D3DFMT_X8R8G8B8, kTexture, {0xF7, 0x84, 0x12, 0x33}, D3DFMT_A8R8G8B8, kClient,
       {0x12, 0x84, 0xF7, 0xFF}},
      // Every colour buffer reads back as client RGBA bytes, opaque ones with
      // alpha 255 (only into client memory: the texture pairs above stay refused).
      {D3DFMT_R8G8B8, kTexture, {0x12, 0x84, 0xF7}, D3DFMT_A8R8G8B8, kClient,
       {0x12, 0x84, 0xF7, 0xFF}},
      {D3DFMT_R5G6B5, kTexture, {0x3E, 0x14}, D3DFMT_A8R8G8B8, kClient, {0x10, 0x84, 0xF0, 0xFF}},
      {D3DFMT_L8, kTexture, {0x5A}, D3DFMT_A8R8G8B8, kClient, {0x5A, 0x5A, 0x5A, 0xFF}},
      {D3DFMT_A8B8G8R8, kClient, {0xF7, 0x84, 0x12, 0x6C}, D3DFMT_A8B8G8R8, kTexture,
       {0x12, 0x84, 0xF7, 0x6C}},
      {D3DFMT_A8B8G8R8, kTexture, {0x12, 0x84, 0xF7, 0x6C}, D3DFMT_A8B8G8R8, kClient,
       {0xF7, 0x84, 0x12, 0x6C}},
      {D3DFMT_A8R8G8B8, kClient, {1, 2, 3, 4}, D3DFMT_A8R8G8B8, kClient, {1, 2, 3, 4}},
  };
  LogCapture log;
  for (const PairRow& row : rows) {
    // Adds the row's formats, printed as numbers, and its client flags to any failure message;
    // without it, failures in this loop would all point at the same lines.
    SCOPED_TRACE(testing::Message() << row.from << (row.fromClient ? " client" : "") << " -> "
                                    << row.to << (row.toClient ? " client" : ""));
    // A refused row gives no output size, so 16 bytes are offered, enough for the widest pixel in
    // the table, A32B32G32R32F. An accepted row gets exactly its expected size, which also becomes
    // the destination pitch.
    const size_t outBytes = row.expected.empty() ? 16 : row.expected.size();
    // None of the expected outputs contains 0xEE, so a byte that was not written cannot pass for a
    // converted one.
    Bytes out(outBytes, 0xEE);
    const bool converted = ConvertOnePixel(row, &out);
    if (row.expected.empty()) {
      EXPECT_FALSE(converted);
      // A refusal must be decided before the first write: returning false after a partial
      // conversion would fail here.
      EXPECT_EQ(out, Bytes(outBytes, 0xEE));
    } else {
      EXPECT_TRUE(converted);
      EXPECT_EQ(out, row.expected);
    }
  }
}

TEST(PixelConversionTest, PairsStillToBeDoneLogAndReportFailure) {
  LogCapture log;
  const Bytes pixel = {1, 2, 3};
  Bytes out(4, 0xEE);
  const PairRow toFloat{D3DFMT_R8G8B8, kTexture, pixel, D3DFMT_R32F, kTexture, {}};
  EXPECT_FALSE(ConvertOnePixel(toFloat, &out));
  EXPECT_EQ(log.Count("TODO !"), 1u);
  const PairRow unsupported{D3DFMT_R8G8B8, kTexture, pixel, D3DFMT_A8, kTexture, {}};
  EXPECT_FALSE(ConvertOnePixel(unsupported, &out));
  // The count runs on from the first conversion, so a value still at 1 shows that the second
  // refusal added no such message.
  EXPECT_EQ(log.Count("TODO !"), 1u);
  // Checked once for both calls, since neither may touch the shared buffer.
  EXPECT_EQ(out, Bytes(4, 0xEE));
}

// The copied area is the smaller width by the smaller height. Source 2x3 and destination 3x2 share
// 2x2, so the third source row and the third destination column stay out of the copy. Each side
// steps by its own pitch, 12 and 16 bytes, neither of which equals its width times four.
TEST(PixelConversionTest, OnlyTheCommonRegionIsWrittenRowByRowAtEachPitch) {
  // 2x3 client RGBA rows padded to 12 bytes into a 3x2 texture padded to 16.
  Bytes source(12 * 3, 0);
  for (uint8_t y = 0; y < 3; ++y) {
    for (uint8_t x = 0; x < 2; ++x) {
      // Gives each channel of each pixel its own value, so a swapped channel, pixel or row can be
      // told apart. Pixel x=1, y=1 starts at 0x10*2+4=0x24 and holds 0x24 to 0x27 as R, G, B, A;
      // in texture order it reads 0x26, 0x25, 0x24, 0x27.
      const uint8_t base = uint8_t(0x10 * (y + 1) + 4 * x);
      const uint8_t pixel[4] = {base, uint8_t(base + 1), uint8_t(base + 2), uint8_t(base + 3)};
      std::memcpy(&source[y * 12 + x * 4], pixel, 4);
    }
  }
  Bytes destination(16 * 2, 0xEE);
  const vitrel::PixelSource from{source.data(), D3DFMT_A8R8G8B8, 2, 3, 12, true};
  const vitrel::PixelDestination to{destination.data(), D3DFMT_A8R8G8B8, 3, 2, 16, false};
  // Fatal on failure, because the read-back further down takes its input from this destination
  // buffer.
  ASSERT_TRUE(vitrel::ConvertPixels(from, to));
  const Bytes expected = {
      0x12, 0x11, 0x10, 0x13, 0x16, 0x15, 0x14, 0x17,  // row 0
      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // untouched
      0x22, 0x21, 0x20, 0x23, 0x26, 0x25, 0x24, 0x27,  // row 1
      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // untouched
  };
  EXPECT_EQ(destination, expected);

  // Read back into a larger client rectangle: pixels outside the copied
  // region keep their bytes, not exchanged ones.
  Bytes client(4 * 3, 0);
  // Lies in the third client pixel, beyond the two-pixel-wide source. If the red and blue exchange
  // were run over the whole client row, these bytes would come out as 3, 2, 1, 4.
  const uint8_t stale[4] = {1, 2, 3, 4};
  std::memcpy(&client[8], stale, 4);
  const vitrel::PixelSource texture{destination.data(), D3DFMT_A8R8G8B8, 2, 1, 16, false};
  const vitrel::PixelDestination readBack{client.data(), D3DFMT_A8R8G8B8, 3, 1, 12, true};
  ASSERT_TRUE(vitrel::ConvertPixels(texture, readBack));
  EXPECT_EQ(client, (Bytes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 1, 2, 3, 4}));
}

// Rows long enough to be copied many pixels a step, with a ragged end:
// every pixel is turned between client and texture order as one pixel is.
TEST(PixelConversionTest, LongRowsTurnEveryPixelBetweenClientAndTextureOrder)
{
    // Source and destination share the layout and differ only in order, so one flag gives the
    // direction: the destination flag is its negation.
    struct OrderRow
    {
        D3DFORMAT layout;
        bool fromClient;
    };
    const OrderRow rows[] = {{D3DFMT_A8R8G8B8, kClient}, {D3DFMT_A8R8G8B8, kTexture}, {D3DFMT_X8R8G8B8, kClient},
                             {D3DFMT_A4R4G4B4, kClient}, {D3DFMT_A4R4G4B4, kTexture}, {D3DFMT_A1R5G5B5, kTexture},
                             {D3DFMT_R5G6B5, kClient}};
    // 37 is odd and leaves a remainder of 5 when divided by 8 or 16, so a loop that handles
    // several pixels per step must finish the row some other way.
    constexpr uint32_t kWidth = 37;
    constexpr uint32_t kHeight = 3;
    for (const OrderRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.layout << (row.fromClient ? " from client" : " to client"));
        // The layouts listed above are either four-byte colour or 16-bit packed; a row with
        // another pixel size would need this line extended.
        const size_t pixelBytes = row.layout == D3DFMT_A8R8G8B8 || row.layout == D3DFMT_X8R8G8B8 ? 4 : 2;
        // The odd padding makes the two pitches differ and puts later rows at unaligned addresses.
        // For four-byte pixels they are 153 and 151 bytes, for two-byte pixels 79 and 77.
        const size_t sourcePitch = kWidth * pixelBytes + 5;
        const size_t destinationPitch = kWidth * pixelBytes + 3;
        Bytes source(sourcePitch * kHeight);
        for (size_t i = 0; i < source.size(); ++i)
        {
            // 29 is odd, so the byte values repeat only after 256 steps, and neighbouring pixels
            // differ. The sequence starts 7, 36, 65, 94.
            source[i] = uint8_t(i * 29 + 7);
        }
        Bytes destination(destinationPitch * kHeight, 0xEE);
        const vitrel::PixelSource from{source.data(), row.layout, kWidth, kHeight, sourcePitch, row.fromClient};
        const vitrel::PixelDestination to{destination.data(), row.layout,     kWidth, kHeight,
                                          destinationPitch,   !row.fromClient};
        ASSERT_TRUE(vitrel::ConvertPixels(from, to));
        for (uint32_t y = 0; y < kHeight; ++y)
        {
            for (uint32_t x = 0; x < kWidth; ++x)
            {
                // Cuts the same source pixel out and converts it alone, so the long row is held to
                // agreement with the one-pixel result rather than to listed bytes. The end address
                // of the last pixel still falls inside the vector because each source row has
                // padding behind it.
                const PairRow one{
                    row.layout,
                    row.fromClient,
                    Bytes(&source[y * sourcePitch + x * pixelBytes], &source[y * sourcePitch + (x + 1) * pixelBytes]),
                    row.layout,
                    !row.fromClient,
                    {}};
                // Must already have the size of one pixel, because ConvertOnePixel uses it as both
                // the buffer and the pitch.
                Bytes expected(pixelBytes);
                ASSERT_TRUE(ConvertOnePixel(one, &expected));
                const uint8_t* got = &destination[y * destinationPitch + x * pixelBytes];
                ASSERT_EQ(Bytes(got, got + pixelBytes), expected) << x << "," << y;
            }
            // The first padding byte after the row: a wide final step that stored past pixel 36
            // would overwrite it.
            EXPECT_EQ(destination[y * destinationPitch + kWidth * pixelBytes], 0xEE) << y;
        }
    }
}

// A null source fails only when there is something to copy. With 1x1 on both sides the call
// returns false; with a source width of 0 the common area is empty, so the same null pointer gives
// true even though the height is 5.
TEST(PixelConversionTest, MissingPixelsAreAFailureUnlessThereIsNothingToCopy) {
  uint8_t pixel[4] = {};
  const vitrel::PixelSource none{nullptr, D3DFMT_A8, 1, 1, 1, false};
  const vitrel::PixelDestination one{pixel, D3DFMT_A8, 1, 1, 1, false};
  EXPECT_FALSE(vitrel::ConvertPixels(none, one));
  const vitrel::PixelSource empty{nullptr, D3DFMT_A8, 0, 5, 0, false};
  EXPECT_TRUE(vitrel::ConvertPixels(empty, one));
}

// The result holds alpha in the high byte and the truncated mean of the colours in the low one.
// Three times 255 is 765, so the sum needs more than 8 bits. (1+1+0)/3 drops to 0, and
// (16+32+49)/3=32 gives 0x20 under alpha 0xFF.
TEST(PixelConversionTest, PackA8L8AveragesTheColourUnderItsAlpha) {
  EXPECT_EQ(vitrel::PackA8L8(255, 255, 255, 0x12), 0x12FF);
  EXPECT_EQ(vitrel::PackA8L8(1, 1, 0, 0), 0x0000);
  EXPECT_EQ(vitrel::PackA8L8(0x10, 0x20, 0x31, 0xFF), 0xFF20);
}

}  // namespace
