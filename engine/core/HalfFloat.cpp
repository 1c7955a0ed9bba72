/*
 * Converts between 16-bit and 32-bit floats by moving bit fields and changing the exponent bias.
 */
#include "core/HalfFloat.h"

#include <bit>

float HalfToFloat(std::uint16_t pattern)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(pattern & 0x8000u) << 16;
    std::int32_t exponent = (pattern >> 10) & 0x1F;
    std::uint32_t fraction = pattern & 0x3FFu;
    if (exponent == 0)
    {
        if (fraction == 0)
            return std::bit_cast<float>(sign);
        // Each shift lowers the exponent until bit 0x400 appears. Pattern 0x0001 takes ten shifts
        // to exponent -9, biased 103, which is 2^-24.
        exponent = 1;
        while ((fraction & 0x400u) == 0)
        {
            fraction <<= 1;
            --exponent;
        }
        fraction &= 0x3FFu;
    }
    const auto biased = static_cast<std::uint32_t>(exponent + 112);
    return std::bit_cast<float>(sign | (biased << 23) | (fraction << 13));
}

std::uint16_t FloatToHalf(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    // From 0x47FFF000 up, rounding would carry to 0x8000, which the final mask turns into zero, so
    // these values are clamped first.
    if (magnitude > 0x47FFEFFFu)
        return static_cast<std::uint16_t>(sign | 0x7FFFu);

    std::uint32_t x = 0;
    if (magnitude >= 0x38800000u)
    {
        x = magnitude - 0x38000000u;
    }
    else
    {
        const std::uint32_t shift = 113u - (magnitude >> 23);
        if (shift <= 24)
            x = ((magnitude & 0x7FFFFFu) | 0x800000u) >> shift;
    }
    // Ties go to the even pattern: x = 0x1000 gives 0 and x = 0x3000 gives 2.
    const std::uint32_t rounded = (x + 0xFFFu + ((x >> 13) & 1u)) >> 13;
    return static_cast<std::uint16_t>(sign | (rounded & 0x7FFFu));
}
