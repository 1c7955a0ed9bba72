#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoadedTexture.h"
#include "dal/Device_OpenGL/DAL_GLSL_Pixels.h"

#include <cstddef>
#include <cstdint>

// A JPEG file to pixels of 3 (R, G, B) or 4 (R, G, B, 255) bytes; a grey
// picture gives R = G = B. False for data libjpeg refuses or warns about
// (corrupt, or ending early), however far the decoding got, and, before any
// memory is taken for it, for a picture too large for the file to hold.
bool DAL_GLSL_DecodeJpegPixels(const std::uint8_t* data, std::size_t size, std::uint32_t bytesPerPixel,
                               DAL_GLSL_Pixels& pixels);
// RGBA texels.
bool DecodeJPEG(const std::uint8_t* data, std::size_t size, DAL_GLSL_Pixels& texels);
// A GL_RGB texture of the picture.
DAL_GLSL_LoadedTexture LoadJPEG(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
