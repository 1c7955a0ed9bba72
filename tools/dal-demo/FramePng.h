#pragma once

#include <cstdint>

// Writes a frame read back from GL, rows bottom first, as an RGBA PNG with
// its rows top first.
namespace FramePng
{
    // False, with the reason on stderr, when the file could not be written.
    bool WriteBottomUp(const char* path, const std::uint8_t* pixels, std::int32_t width, std::int32_t height);
}
