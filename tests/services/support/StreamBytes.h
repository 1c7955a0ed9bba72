#pragma once

#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes without a repeating short period, so a lost or doubled block shows.
inline std::string PatternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Reads in chunks of the given size until a read gives nothing.
inline std::string ReadToEnd(Stream& stream, std::uint32_t chunk)
{
    std::string data;
    std::vector<char> buffer(chunk);
    while (std::uint32_t count = stream.Read(buffer.data(), chunk))
        data.append(buffer.data(), count);
    return data;
}
