#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstddef>
#include <cstdint>

// A GL_RGB texture of the picture.
DAL_GLSL_LoadedTexture LoadJPEG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
