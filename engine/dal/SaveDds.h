#pragma once

#include "dal/DAL_Format.h"

#include <cstdint>

// The kinds of texture SaveDds writes; a kind it does not name writes a plain
// two-dimensional texture like kTexture2D.
namespace DdsTextureKind
{
constexpr std::uint32_t kTexture2D = 2;
constexpr std::uint32_t kVolume = 3;
constexpr std::uint32_t kCube = 4;
} // namespace DdsTextureKind

// Writes "DDS ", the 124-byte header and the data as laid out by the caller
// (faces, levels and slices) through the resource manager. Formats: 8-bit
// RGBA (19-22) and BGRA (62), one 8-bit channel (44-47, 101), 8-bit alpha
// (48) and BC1-BC3 (53-55); a volume has the given depth. False for another
// format, a file that does not open or a short write.
bool SaveDds(const char* path, const void* data, std::uint32_t size, DAL_FormatWord format, std::uint32_t width,
             std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount, std::uint32_t kind);
