#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"
#include "dal/Device_OpenGL/DAL_GLSL_Pixels.h"

#include <cstddef>
#include <cstdint>

// Uncompressed 24- or 32-bit true-colour TGA with its origin at the bottom
// left, to RGBA texels. False for anything else or a file too short for its
// header's picture.
bool DecodeTGA(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels);
// The decoded picture as a GL texture (see DAL_GLSL_UploadPixels).
DAL_GLSL_LoadedTexture LoadTGA(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
