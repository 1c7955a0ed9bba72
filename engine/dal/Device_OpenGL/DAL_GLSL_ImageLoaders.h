#pragma once

#include "core/String.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"

#include <cstddef>
#include <cstdint>

// The 2D loader for a normalised file name's extension ("dds", "bmp", "tga",
// "jpg", "png"; no other, ".jpeg" neither). The mip request is 1 for the
// top level only, 0 for the full chain. Needs a current context.
DAL_GLSL_LoadedTexture DAL_GLSL_LoadImage2D(const String& name, const std::uint8_t* data, std::size_t size,
                                           std::uint32_t mipRequest);
