#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Signed 64-bit arithmetic of the Integer blocks: two's complement, wrapping
// modulo 2^64, and never reaching a processor fault.
namespace IntegerArithmetic
{
    inline std::int64_t Wrapped(std::uint64_t bits)
    {
        return static_cast<std::int64_t>(bits);
    }
    inline std::int64_t Plus(std::int64_t a, std::int64_t b)
    {
        return Wrapped(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    }
    inline std::int64_t Minus(std::int64_t a, std::int64_t b)
    {
        return Wrapped(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
    }
    inline std::int64_t Times(std::int64_t a, std::int64_t b)
    {
        return Wrapped(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
    }
    inline std::int64_t Negated(std::int64_t a)
    {
        return Minus(0, a);
    }
    // The processor faults on a zero divisor and on the smallest value
    // divided by -1.
    inline bool CanDivide(std::int64_t a, std::int64_t b)
    {
        return b != 0 && !(a == std::numeric_limits<std::int64_t>::min() && b == -1);
    }
    // Truncated toward zero to 32 bits; out-of-range values saturate and NaN
    // gives 0.
    inline std::int64_t TruncatedToInt32(float value)
    {
        if (std::isnan(value))
            return 0;
        if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        if (value >= 2147483648.0f)
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(value);
    }
}
