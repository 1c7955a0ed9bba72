#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG file with the size in its header changed and the header's
// checksum made to match; the image data stays as it was, so the file
// declares a picture its data does not hold.
inline std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                             std::uint32_t height)
{
    // After the signature: IHDR's length, type, data (width and height
    // first), then the CRC of type and data.
    constexpr std::size_t kType = 12;
    constexpr std::size_t kDataSize = 13;
    auto put = [&png](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    put(kType + 4, width);
    put(kType + 8, height);
    put(kType + 4 + kDataSize, static_cast<std::uint32_t>(crc32(0, &png[kType], static_cast<uInt>(4 + kDataSize))));
    return png;
}
