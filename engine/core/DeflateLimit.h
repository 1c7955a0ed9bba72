#pragma once

#include <cstdint>

// How far deflate data can expand. Its densest code is a 258-byte match
// whose length and distance take one bit each, so n compressed bytes never
// inflate to more than 1032 n. A header that declares more inflated data
// than that from the bytes at hand cannot be telling the truth.
namespace DeflateLimit
{
    constexpr std::uint64_t kMaxRatio = 1032;

    constexpr bool CanInflateTo(std::uint64_t compressedBytes, std::uint64_t inflatedBytes)
    {
        return inflatedBytes / kMaxRatio <= compressedBytes;
    }
}
