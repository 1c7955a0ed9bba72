#pragma once

#include "dal/DAL_Pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A PNG file to 8-bit RGB or RGBA pixels: 16-bit channels stripped, palettes,
// low bit depths and transparency chunks expanded, grey turned to RGB. With
// alpha forced every picture gets 4 bytes a pixel (alpha 255 where the file
// has none). False for data libpng refuses, and, before any memory is taken
// for the picture, for a picture past the pixel budget and for a file too
// small to hold the pixels its header declares however well they compress.
bool DAL_DecodePngPixels(const std::uint8_t* data, std::size_t size, bool forceAlpha, DAL_Pixels& pixels);
// RGBA texels.
bool DecodePNG(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels);
// An 8-bit RGB or RGBA PNG file of the pixels; empty when libpng fails.
std::vector<std::uint8_t> EncodePNG(const DAL_Pixels& pixels);
