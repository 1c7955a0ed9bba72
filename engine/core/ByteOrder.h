/*
 * Converts between integers and bytes of a fixed order, and reverses byte units in place. The
 * stores and loads work by shifting, so their result does not depend on the byte order of the
 * machine. The swaps reverse whatever they are given; doing so twice restores the input, so the
 * same call serves both encoding and decoding.
 */
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Big- and little-endian stores and loads that work on unaligned bytes.
namespace ByteOrder
{
    template <std::unsigned_integral T>
    void StoreBigEndian(T value, std::uint8_t* out)
    {
        // The test runs before the decrement, so the body sees sizeof(T) - 1 down to 0 and the
        // unsigned index never wraps inside it. 0x1234 puts 34 in out[1], then 12 in out[0].
        for (std::size_t i = sizeof(T); i-- > 0;)
        {
            out[i] = static_cast<std::uint8_t>(value);
            value = static_cast<T>(value >> 8);
        }
    }

    template <std::unsigned_integral T>
    T LoadBigEndian(const std::uint8_t* in)
    {
        T value = 0;
        // Each step moves the earlier bytes up and adds the next: 12 34 gives 0x12, then 0x1234.
        // The cast is needed because narrow types are widened to int by the shift.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<T>((value << 8) | in[i]);
        return value;
    }

    template <std::unsigned_integral T>
    void StoreLittleEndian(T value, std::uint8_t* out)
    {
        // The lowest byte goes first, so 0x1234 becomes 34 12.
        for (std::size_t i = 0; i < sizeof(T); ++i)
        {
            out[i] = static_cast<std::uint8_t>(value);
            value = static_cast<T>(value >> 8);
        }
    }

    template <std::unsigned_integral T>
    T LoadLittleEndian(const std::uint8_t* in)
    {
        T value = 0;
        // Starts at the last byte, the most significant one here, so 34 12 gives 0x12 and then
        // 0x1234.
        for (std::size_t i = sizeof(T); i-- > 0;)
            value = static_cast<T>((value << 8) | in[i]);
        return value;
    }

    // Reverses the bytes of each of count units of T in place: one byte swap
    // per unit, which the compiler turns into vector shuffles.
    template <typename T>
        requires(std::same_as<T, std::uint16_t> || std::same_as<T, std::uint32_t> || std::same_as<T, std::uint64_t>)
    void SwapWholeUnits(std::uint8_t* data, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i, data += sizeof(T))
        {
            T unit;
            // Copying through a local lets data sit at any address; a direct access through a T
            // pointer would need alignment.
            std::memcpy(&unit, data, sizeof unit);
            if constexpr (sizeof(T) == 2)
                unit = __builtin_bswap16(unit);
            else if constexpr (sizeof(T) == 4)
                unit = __builtin_bswap32(unit);
            else
                unit = __builtin_bswap64(unit);
            std::memcpy(data, &unit, sizeof unit);
        }
    }

    // Reverses the bytes of each of count units of unitSize bytes in place.
    inline void SwapUnits(void* data, std::size_t count, std::size_t unitSize)
    {
        auto* unit = static_cast<std::uint8_t*>(data);
        switch (unitSize)
        {
        case 2:
            return SwapWholeUnits<std::uint16_t>(unit, count);
        case 4:
            return SwapWholeUnits<std::uint32_t>(unit, count);
        case 8:
            return SwapWholeUnits<std::uint64_t>(unit, count);
        default:
            // Sizes without a swap instruction are reversed byte by byte, so a unit of 01 02 03
            // becomes 03 02 01. A size of 1 or 0 changes nothing.
            for (std::size_t i = 0; i < count; ++i, unit += unitSize)
                std::reverse(unit, unit + unitSize);
        }
    }
}
