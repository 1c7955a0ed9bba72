#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstddef>
#include <cstdint>

// GL_RGBA for pictures with alpha, else GL_RGB.
DAL_GLSL_LoadedTexture LoadPNG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
