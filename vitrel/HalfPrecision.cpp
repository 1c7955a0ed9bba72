#include "HalfPrecision.h"

#include <bit>

namespace vitrel {
namespace {

constexpr uint32_t kLargestNarrowed = 0x47FFEFFF;
constexpr uint32_t kSmallestNormalHalf = 0x38800000;  // 2^-14
// Single-precision exponent bias minus the half one, placed at bit 23.
constexpr uint32_t kRebias = 112u << 23;
constexpr uint32_t kDroppedBits = 13;

uint32_t RoundDroppedBitsToEven(uint32_t bits) {
  const uint32_t lowestKept = (bits >> kDroppedBits) & 1;
  return (bits + 0x0FFF + lowestKept) >> kDroppedBits;
}

}  // namespace

float WidenHalf(uint16_t half) {
  const uint32_t sign = uint32_t(half & 0x8000) << 16;
  uint32_t exponent = (half >> 10) & 0x1F;
  uint32_t mantissa = half & 0x3FF;
  if (exponent == 0) {
    if (mantissa == 0) {
      return std::bit_cast<float>(sign);
    }
    // A denormal: shift the leading one into the hidden bit.
    exponent = 1;
    while ((mantissa & 0x400) == 0) {
      mantissa <<= 1;
      --exponent;
    }
    mantissa &= 0x3FF;
  }
  return std::bit_cast<float>(sign | ((exponent << 23) + kRebias) | mantissa << kDroppedBits);
}

uint16_t NarrowToHalf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
  const uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude > kLargestNarrowed) {
    return uint16_t(sign | 0x7FFF);
  }
  uint32_t rebased = 0;
  if (magnitude >= kSmallestNormalHalf) {
    rebased = magnitude - kRebias;
  } else {
    // Below the normal range the hidden bit joins the mantissa and moves
    // right; far enough down nothing is left.
    const uint32_t shift = 113 - (magnitude >> 23);
    if (shift < 32) {
      rebased = (0x800000 | (magnitude & 0x7FFFFF)) >> shift;
    }
  }
  return uint16_t(sign | (RoundDroppedBitsToEven(rebased) & 0x7FFF));
}

}  // namespace vitrel
