/*
 * Both hashes fold the input into eight state bytes, picked by the low three bits of an index or a
 * byte value, and read them as one little-endian number, the same on any host.
 */
#include "core/NameHash.h"

#include <cstring>

namespace
{
    std::uint64_t ReadLittleEndian64(const std::uint8_t (&bytes)[8])
    {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = value << 8 | bytes[i];
        return value;
    }
}

std::uint64_t HashName64(const char* text)
{
    if (!text)
        return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    std::uint8_t state[8] = {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    for (std::size_t i = 0; i < length; ++i)
    {
        // For "a" (0x61), state[1] becomes 0xCD + 0x61 = 0x2E modulo 256 and state[0] becomes 0xEF
        // ^ 0x84 = 0x6B, giving 0x0123456789AB2E6B.
        state[bytes[i] & 7] = static_cast<std::uint8_t>(state[bytes[i] & 7] + bytes[length - 1 - i]);
        state[i & 7] ^= static_cast<std::uint8_t>(bytes[i] << 2);
    }
    return ReadLittleEndian64(state);
}

std::uint64_t HashBytes64(const void* data, std::size_t length)
{
    if (!data || length == 0)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint8_t state[8] = {};
    for (std::size_t i = 0; i < length; ++i)
        state[i & 7] ^= static_cast<std::uint8_t>(bytes[i] ^ (i & 0xFF));
    return ReadLittleEndian64(state);
}
