#pragma once

#include "dal/DAL_Pixels.h"

#include <cstddef>
#include <cstdint>

// Uncompressed 8-bit palettised or 24-bit BMP, bottom-up or top-down, to
// RGBA texels with alpha 255. False for anything else, a file too short for
// its rows or palette, or a palette index past the palette.
bool DecodeBMP(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels);
