#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>

// Big- and little-endian stores and loads that work on unaligned bytes.
namespace ByteOrder
{
    template <std::unsigned_integral T>
    void StoreBigEndian(T value, std::uint8_t* out)
    {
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
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<T>((value << 8) | in[i]);
        return value;
    }

    template <std::unsigned_integral T>
    void StoreLittleEndian(T value, std::uint8_t* out)
    {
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
        for (std::size_t i = sizeof(T); i-- > 0;)
            value = static_cast<T>((value << 8) | in[i]);
        return value;
    }

    // Reverses the bytes of each of count units of unitSize bytes in place.
    inline void SwapUnits(void* data, std::size_t count, std::size_t unitSize)
    {
        auto* unit = static_cast<std::uint8_t*>(data);
        for (std::size_t i = 0; i < count; ++i, unit += unitSize)
            std::reverse(unit, unit + unitSize);
    }
}
