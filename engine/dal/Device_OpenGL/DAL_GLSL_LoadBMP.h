#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstddef>
#include <cstdint>

// The decoded picture as a GL texture (see DAL_GLSL_UploadPixels).
DAL_GLSL_LoadedTexture LoadBMP(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
