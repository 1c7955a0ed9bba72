#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"
#include "dal/Device_OpenGL/DAL_GLSL_Pixels.h"

#include <cstddef>
#include <cstdint>

// A PNG file to 8-bit RGB or RGBA pixels: 16-bit channels stripped, palettes,
// low bit depths and transparency chunks expanded, grey turned to RGB. With
// alpha forced every picture gets 4 bytes a pixel (alpha 255 where the file
// has none). False for data libpng refuses, and, before any memory is taken
// for the picture, for a file too small to hold the pixels its header
// declares however well they compress.
bool DAL_GLSL_DecodePngPixels(const std::uint8_t* data, std::size_t size, bool forceAlpha, DAL_GLSL_Pixels& pixels);
// RGBA texels.
bool DecodePNG(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels);
// GL_RGBA for pictures with alpha, else GL_RGB.
DAL_GLSL_LoadedTexture LoadPNG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
