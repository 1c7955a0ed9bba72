#pragma once

#include <cstdint>

namespace vitrel {

// 1 + floor(log2 n) mipmap levels; 1 for n of at most 1.
int32_t MipLevelCount(int32_t size);
// The unsigned form: a negative size seen as unsigned counts as large.
uint32_t MipLevelCount(uint32_t size);

// Components times 255, clamped to 0..255 and cut toward zero, packed as
// the Direct3D colour a<<24 | r<<16 | g<<8 | b.
uint32_t PackColor(float red, float green, float blue, float alpha);

// Float to integer, cut toward zero and held inside the integer range
// (NaN gives 0), so that no value can make the conversion undefined.
int32_t TruncatedToInt(float value);

}  // namespace vitrel
