#pragma once

#include "dal/DAL_Pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A JPEG file to pixels of 3 (R, G, B) or 4 (R, G, B, 255) bytes; a grey
// picture gives R = G = B. False for data libjpeg refuses or warns is
// corrupt (or ending early), however far the decoding got, and, before any
// memory is taken for it, for a picture past the pixel budget or too large
// for the file to hold.
bool DAL_DecodeJpegPixels(const std::uint8_t* data, std::size_t size, std::uint32_t bytesPerPixel,
                          DAL_Pixels& pixels);
// RGBA texels.
bool DecodeJPEG(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels);
// A baseline JPEG file of RGB or RGBA pixels (alpha dropped) at the given
// quality (1-100); empty when libjpeg fails.
std::vector<std::uint8_t> EncodeJPEG(const DAL_Pixels& pixels, int quality);
