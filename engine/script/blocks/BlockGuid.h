#pragma once

#include "core/ValueType.h"

#include <cstdint>

// The 16-byte kind identifier of a block, as two unsigned 64-bit halves, the
// low half first. Sums add each half on its own, with no carry between them.
struct BlockGuid
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    static constexpr BlockGuid OfBit(std::uint32_t bit) { return BlockGuid{0, std::uint64_t{1} << bit}; }

    constexpr bool IsZero() const { return low == 0 && high == 0; }
    constexpr bool operator==(const BlockGuid&) const = default;
    constexpr BlockGuid operator+(const BlockGuid& other) const { return BlockGuid{low + other.low, high + other.high}; }

    GuidValue ToValue() const;
};
