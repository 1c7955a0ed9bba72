#pragma once

#include <cstdint>

namespace vitrel {

// Half floats as Direct3D 9 textures hold them. Widening normalises
// denormals and reads the all-ones exponent as an ordinary one (no
// infinities or NaNs). Narrowing rounds to nearest even; magnitudes whose
// bits exceed 0x47FFEFFF become 0x7FFF with the sign kept.
float WidenHalf(uint16_t half);
// 1.0 as a half float.
constexpr uint16_t kHalfOne = 0x3C00;
uint16_t NarrowToHalf(float value);

}  // namespace vitrel
