#pragma once

#include "dal/DAL_Pixels.h"

#include <cstddef>
#include <cstdint>

// Uncompressed 24- or 32-bit true-colour TGA with its origin at the bottom
// left, to RGBA texels. False for anything else or a file too short for its
// header's picture.
bool DecodeTGA(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels);
