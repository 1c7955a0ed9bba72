#pragma once

#include <cstdint>

// Half-floats as stored in documents: sign, 5-bit exponent with bias 15 and
// 10-bit fraction, but exponent 31 is an ordinary exponent, so there are no
// infinities or NaNs and the largest magnitude is 131008 (0x7FFF).
float HalfToFloat(std::uint16_t pattern);
// Rounds to nearest even; magnitudes from 131040 up (infinities and NaNs
// included) give the largest half, those below the smallest denormal zero.
std::uint16_t FloatToHalf(float value);
