#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

// Float to 32-bit integer, truncated toward zero, with the x86 answer for
// what does not fit: NaN and values outside the int32 range give
// 0x80000000. A plain cast of such values is undefined.
template <std::floating_point Real>
constexpr std::int32_t TruncToInt32(Real value)
{
    // -2^31 and 2^31 are exact in float and double.
    constexpr Real kLowest = static_cast<Real>(std::numeric_limits<std::int32_t>::min());
    constexpr Real kBeyondHighest = -kLowest;
    if (!(value > kLowest - Real(1) && value < kBeyondHighest))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
