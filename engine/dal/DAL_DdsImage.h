#pragma once

#include "dal/DAL_Pixels.h"

#include <cstddef>
#include <cstdint>

// Level 0 of a plain (not cube, not volume) 24- or 32-bit RGB DDS file to
// RGBA texels.
bool DecodeDDS(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels);
