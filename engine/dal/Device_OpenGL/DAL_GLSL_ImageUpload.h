#pragma once

#include "dal/DAL_Pixels.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstdint>

// 1 + floor(log2(max(width, height))): the levels down to 1 x 1.
std::uint32_t DAL_GLSL_FullChainLength(std::uint32_t width, std::uint32_t height);

// Makes a GL_TEXTURE_2D of RGB or RGBA bytes (GL_RGB or GL_RGBA storage).
// A mip request of 0 asks GL for the full chain, anything else gives the
// top level only. Needs a current context; leaves no texture bound.
DAL_GLSL_LoadedTexture DAL_GLSL_UploadPixels(const DAL_Pixels& pixels, std::uint32_t mipRequest);
