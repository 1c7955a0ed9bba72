/*
 * Halves a texture level with a 2x2 box filter, and averages single groups of four pixels.
 * VisitAverage turns a layout into a filter type with a static Average, so both entry points
 * accept the same layouts. Downsample splits the destination into an inside part, averaged in row
 * runs, and an edge part, averaged pixel by pixel with a check on every position. Four-byte
 * layouts use a run function picked once from what the processor supports; all of these variants
 * truncate alike and give the same bytes.
 */
#include "MipmapFilter.h"

#include "FailureSite.h"
#include "HalfPrecision.h"
#include "Log.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include <immintrin.h>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kMipmapFilterUnit = "Textures";

// The sum is taken in 32 bits, since four bytes of 255 make 1020. The shift truncates: 1, 1, 1 and
// 0 give 3 >> 2 = 0.
template <size_t Bytes>
struct ByteAverage {
  static void Average(const uint8_t* const p[4], uint8_t* out) {
    for (size_t i = 0; i < Bytes; ++i) {
      out[i] = uint8_t((uint32_t(p[0][i]) + p[1][i] + p[2][i] + p[3][i]) >> 2);
    }
  }
};

// The mask applies after the shift, so it is given right-aligned.
struct Field {
  uint32_t shift;
  uint32_t mask;
};

// Each field is summed by itself, because adding whole words would carry from one channel into the
// next. A one-bit alpha ends up set only when all four pixels have it: 3 >> 2 is 0, 4 >> 2 is 1.
template <Field... Fields>
struct PackedAverage {
  // Builds the word low byte first from single bytes, so the pixel needs no alignment.
  static uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
  static void Average(const uint8_t* const p[4], uint8_t* out) {
    const uint32_t words[4] = {Word(p[0]), Word(p[1]), Word(p[2]), Word(p[3])};
    uint32_t result = 0;
    for (const Field& field : {Fields...}) {
      uint32_t sum = 0;
      for (uint32_t word : words) {
        sum += (word >> field.shift) & field.mask;
      }
      // The mean of four values within the mask stays within the mask, so it cannot reach a
      // neighbouring field.
      result |= (sum >> 2) << field.shift;
    }
    out[0] = uint8_t(result);
    out[1] = uint8_t(result >> 8);
  }
};

template <size_t Components>
struct FloatAverage {
  static void Average(const uint8_t* const p[4], uint8_t* out) {
    for (size_t i = 0; i < Components; ++i) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        float value;
        // The pixels are byte pointers that may be unaligned for a float, hence the copy. A NaN in
        // one pixel carries through to the mean.
        std::memcpy(&value, p[k] + i * 4, 4);
        sum += value;
      }
      const float mean = sum * 0.25f;
      std::memcpy(out + i * 4, &mean, 4);
    }
  }
};

// The sum is kept in float, where four of the largest finite halves still fit, and goes back to
// half only once, after the scaling.
template <size_t Components>
struct HalfAverage {
  static void Average(const uint8_t* const p[4], uint8_t* out) {
    for (size_t i = 0; i < Components; ++i) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        sum += WidenHalf(uint16_t(p[k][i * 2] | p[k][i * 2 + 1] << 8));
      }
      const uint16_t mean = NarrowToHalf(sum * 0.25f);
      out[i * 2] = uint8_t(mean);
      out[i * 2 + 1] = uint8_t(mean >> 8);
    }
  }
};

using R5G6B5Average = PackedAverage<Field{11, 0x1F}, Field{5, 0x3F}, Field{0, 0x1F}>;
using A1R5G5B5Average =
    PackedAverage<Field{15, 0x1}, Field{10, 0x1F}, Field{5, 0x1F}, Field{0, 0x1F}>;
using A4R4G4B4Average =
    PackedAverage<Field{12, 0xF}, Field{8, 0xF}, Field{4, 0xF}, Field{0, 0xF}>;

// Calls visit with the averaging of the layout; false when it has none.
template <class Visitor>
bool VisitAverage(PixelLayout layout, Visitor&& visit) {
  switch (layout) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      visit(ByteAverage<1>{});
      return true;
    case D3DFMT_A8L8:
      visit(ByteAverage<2>{});
      return true;
    case D3DFMT_R8G8B8:
      visit(ByteAverage<3>{});
      return true;
    // Channel order makes no difference here, as each byte is averaged with its counterparts. The
    // X byte of the opaque layouts is averaged like the others.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      visit(ByteAverage<4>{});
      return true;
    case D3DFMT_R5G6B5:
      visit(R5G6B5Average{});
      return true;
    case D3DFMT_A1R5G5B5:
      visit(A1R5G5B5Average{});
      return true;
    case D3DFMT_A4R4G4B4:
      visit(A4R4G4B4Average{});
      return true;
    case D3DFMT_R32F:
      visit(FloatAverage<1>{});
      return true;
    case D3DFMT_G32R32F:
      visit(FloatAverage<2>{});
      return true;
    case D3DFMT_A32B32G32R32F:
      visit(FloatAverage<4>{});
      return true;
    case D3DFMT_R16F:
      visit(HalfAverage<1>{});
      return true;
    case D3DFMT_G16R16F:
      visit(HalfAverage<2>{});
      return true;
    case D3DFMT_A16B16G16R16F:
      visit(HalfAverage<4>{});
      return true;
    default:
      return false;
  }
}

// Takes the line from the caller, so the recorded site is where the request failed and not this
// helper.
void LogNotSupported(int line) {
  SetFailureSite(kMipmapFilterUnit, line);
  LogGLESError("Not supported !");
}

// The four-byte averages of a run of destination pixels whose source
// pixels lie side by side in the upper and the lower source row.
void AverageFourByteRun(const uint8_t* upper, const uint8_t* lower, uint8_t* out, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x) {
    // Destination pixel x covers source pixels 2x and 2x + 1 of both rows; x = 3 reads bytes 24 to
    // 31 of each.
    const uint8_t* const four[4] = {upper + size_t(x) * 8, upper + size_t(x) * 8 + 4,
                                    lower + size_t(x) * 8, lower + size_t(x) * 8 + 4};
    ByteAverage<4>::Average(four, out + size_t(x) * 4);
  }
}

// The channel sums of four pixel pairs in 16 bits: the byte shuffle puts
// each channel of a pair side by side, the multiply-add with ones sums them.
__attribute__((target("avx2"))) inline __m256i PairSumsAvx2(const uint8_t* pixels) {
  // The shuffle works within 128-bit lanes, so the same sixteen indices stand twice.
  const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4,
                                         1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  // The multiply-add takes its first operand as unsigned and its second as signed, so the pixels
  // must come first. A pair sums to at most 510, far from saturating.
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(loaded, pairs), _mm256_set1_epi8(1));
}

// Eight destination pixels a step with AVX2: the two rows' pair sums are
// added and shifted back to bytes, and the lanes put back in order.
__attribute__((target("avx2"))) void AverageFourByteRunAvx2(const uint8_t* upper,
                                                            const uint8_t* lower, uint8_t* out,
                                                            uint32_t count) {
  const auto pairSums = PairSumsAvx2;
  uint32_t x = 0;
  // Each step reads 64 bytes of both source rows and writes 32, so it runs only while eight whole
  // destination pixels remain.
  for (; x + 8 <= count; x += 8) {
    const size_t left = size_t(x) * 8;
    const __m256i first =
        _mm256_srli_epi16(_mm256_add_epi16(pairSums(upper + left), pairSums(lower + left)), 2);
    const __m256i second = _mm256_srli_epi16(
        _mm256_add_epi16(pairSums(upper + left + 32), pairSums(lower + left + 32)), 2);
    // The pack interleaves the lanes as first low, second low, first high, second high. The
    // permutation 0xD8 picks quarters 0, 2, 1, 3 and so restores pixel order.
    const __m256i packed = _mm256_packus_epi16(first, second);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + size_t(x) * 4),
                        _mm256_permute4x64_epi64(packed, 0xD8));
  }
  // The last zero to seven pixels go one at a time; a run of 21 takes two steps and leaves 5.
  AverageFourByteRun(upper + size_t(x) * 8, lower + size_t(x) * 8, out + size_t(x) * 4, count - x);
}

// The same pair sums on a whole cache line of pixels.
__attribute__((target("avx512f,avx512bw"))) inline __m512i PairSumsAvx512(const uint8_t* pixels) {
  // One sixteen-byte pattern is repeated in all four lanes, since this shuffle does not cross
  // lanes either.
  const __m512i pairs =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
  return _mm512_maddubs_epi16(_mm512_shuffle_epi8(_mm512_loadu_si512(pixels), pairs),
                              _mm512_set1_epi8(1));
}

// Sixteen destination pixels a step with AVX-512; the rest of the run goes
// through the AVX2 steps.
__attribute__((target("avx512f,avx512bw"))) void AverageFourByteRunAvx512(const uint8_t* upper,
                                                                          const uint8_t* lower,
                                                                          uint8_t* out,
                                                                          uint32_t count) {
  // After the pack, the even quadwords come from first and the odd ones from second; this order
  // gathers the four of first, then the four of second.
  const __m512i inOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const size_t left = size_t(x) * 8;
    const __m512i first = _mm512_srli_epi16(
        _mm512_add_epi16(PairSumsAvx512(upper + left), PairSumsAvx512(lower + left)), 2);
    const __m512i second = _mm512_srli_epi16(
        _mm512_add_epi16(PairSumsAvx512(upper + left + 64), PairSumsAvx512(lower + left + 64)), 2);
    _mm512_storeu_si512(out + size_t(x) * 4,
                        _mm512_permutexvar_epi64(inOrder, _mm512_packus_epi16(first, second)));
  }
  // A run of 45 takes two steps here, then one AVX2 step of eight, then five single pixels.
  AverageFourByteRunAvx2(upper + size_t(x) * 8, lower + size_t(x) * 8, out + size_t(x) * 4,
                         count - x);
}

using FourByteRun = void (*)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t);

// Tries the widest version first. The AVX-512 version relies on AVX2 as well, because it hands its
// remainder to that one.
FourByteRun FastestFourByteRun() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) {
    return AverageFourByteRunAvx512;
  }
  return __builtin_cpu_supports("avx2") ? AverageFourByteRunAvx2 : AverageFourByteRun;
}

// The pixels of a destination row whose four source pixels all lie inside
// the source level.
template <class Filter>
void AverageInsideRun(const uint8_t* upper, const uint8_t* lower, uint8_t* out, uint32_t count,
                      size_t pixelBytes) {
  if constexpr (std::is_same_v<Filter, ByteAverage<4>>) {
    // Chosen on the first call and kept, so later rows cost only an indirect call.
    static const FourByteRun run = FastestFourByteRun();
    run(upper, lower, out, count);
  } else {
    for (uint32_t x = 0; x < count; ++x) {
      const size_t left = size_t(x) * 2 * pixelBytes;
      const uint8_t* const four[4] = {upper + left, upper + left + pixelBytes, lower + left,
                                      lower + left + pixelBytes};
      Filter::Average(four, out + size_t(x) * pixelBytes);
    }
  }
}

// Both levels must already hold data and share one pixel size. From a 5x5 source to 2x2, all
// destination pixels are inside and the fifth row and column go unread. From 1x4 to 1x2 the inside
// width is 0, so each pixel goes through at().
template <class Filter>
void Downsample(const TextureLevel& source, TextureLevel& destination) {
  const size_t pixelBytes = size_t(destination.bytesPerPixel);
  // Rows of a level follow each other without padding.
  const size_t sourcePitch = size_t(source.width) * pixelBytes;
  // Coordinates are 64-bit so that doubling a 32-bit position cannot wrap around and pass the
  // bounds test.
  auto at = [&](uint64_t x, uint64_t y) {
    if (x >= source.width || y >= source.height) {
      return source.data;
    }
    return source.data + y * sourcePitch + x * pixelBytes;
  };
  // Destination pixels up to here take all four source pixels from inside
  // the level; those past it (an odd edge, or a destination larger than
  // half the source) read the first pixel for the positions outside.
  const uint32_t insideWidth = std::min(destination.width, source.width / 2);
  const uint32_t insideHeight = std::min(destination.height, source.height / 2);
  uint8_t* out = destination.data;
  for (uint32_t y = 0; y < destination.height; ++y) {
    uint32_t x = 0;
    if (y < insideHeight) {
      const uint8_t* upper = source.data + size_t(y) * 2 * sourcePitch;
      AverageInsideRun<Filter>(upper, upper + sourcePitch, out, insideWidth, pixelBytes);
      x = insideWidth;
      out += size_t(insideWidth) * pixelBytes;
    }
    // Carries on where the inside run stopped, or from x = 0 in rows past insideHeight. out moves
    // along in both parts, so it reaches the next row's start by itself.
    for (; x < destination.width; ++x, out += pixelBytes) {
      const uint64_t left = uint64_t(x) * 2;
      const uint64_t top = uint64_t(y) * 2;
      const uint8_t* const four[4] = {at(left, top), at(left + 1, top), at(left, top + 1),
                                      at(left + 1, top + 1)};
      Filter::Average(four, out);
    }
  }
}

}  // namespace

bool AverageFourPixels(const uint8_t* const pixels[4], uint8_t* destination, PixelLayout layout) {
  // The filter object only carries its type into the lambda; Average is static.
  const bool averaged =
      VisitAverage(layout, [&](auto filter) { decltype(filter)::Average(pixels, destination); });
  if (!averaged) {
    LogNotSupported(__LINE__);
  }
  return averaged;
}

// The checks run before the allocations, so a refused request allocates neither level.
bool DownsampleLevel(TextureLevel* source, TextureLevel* destination, PixelLayout layout) {
  if (destination->bytesPerPixel <= 0) {
    SetFailureSite(kMipmapFilterUnit, __LINE__);
    LogGLESError("TODO !");
    return false;
  }
  // Downsample uses the destination's pixel size for both levels, so a difference here would make
  // it step wrongly through the source.
  if (source->layout != layout || destination->layout != layout ||
      source->bytesPerPixel != destination->bytesPerPixel) {
    return false;
  }
  // A visit that does nothing asks whether the layout has a filter before memory is spent on it.
  if (!VisitAverage(layout, [](auto) {})) {
    LogNotSupported(__LINE__);
    return false;
  }
  // The source is allocated too, since Downsample reads its data directly. If the destination then
  // fails, the source may already have been allocated.
  if (!AllocateLevel(source) || !AllocateLevel(destination)) {
    return false;
  }
  // The result needs no check, as the same layout passed the visit above.
  VisitAverage(layout, [&](auto filter) { Downsample<decltype(filter)>(*source, *destination); });
  return true;
}

}  // namespace vitrel
