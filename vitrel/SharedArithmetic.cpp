/*
 * Small numeric helpers that give a defined result for any input, NaN and out-of-range floats
 * included.
 */
#include "SharedArithmetic.h"

namespace vitrel {
namespace {

// Cuts instead of rounding: 0.5 gives 127.5 and so 127.
uint32_t ToByte(float component) {
  const float scaled = component * 255.0f;
  // NaN fails both tests and lands on 0.
  if (!(scaled > 0.0f)) {
    return 0;
  }
  if (scaled >= 255.0f) {
    return 255;
  }
  return uint32_t(scaled);
}

// Halves until 1 is reached: 5, 2, 1 makes three levels. A size of 0 or below skips the loop.
template <class Size>
Size CountLevels(Size size) {
  Size levels = 1;
  while (size > 1) {
    size /= 2;
    ++levels;
  }
  return levels;
}

}  // namespace

int32_t MipLevelCount(int32_t size) { return CountLevels(size); }

uint32_t MipLevelCount(uint32_t size) { return CountLevels(size); }

uint32_t PackColor(float red, float green, float blue, float alpha) {
  return ToByte(alpha) << 24 | ToByte(red) << 16 | ToByte(green) << 8 | ToByte(blue);
}

// The bounds are tested first because converting an out-of-range float is undefined in C++.
int32_t TruncatedToInt(float value) {
  if (!(value == value)) {
    return 0;
  }
  if (value >= 2147483647.0f) {
    return 2147483647;
  }
  if (value <= -2147483648.0f) {
    return -2147483647 - 1;
  }
  return int32_t(value);
}

}  // namespace vitrel
