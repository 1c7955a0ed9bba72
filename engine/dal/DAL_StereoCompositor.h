#pragma once

#include <cstdint>
#include <vector>

// The composed stereo pictures, worked out on the CPU from two RGBA eye
// images of width x height pixels (4 bytes a pixel, top row first): what
// the composition draw gives, for a device without a GPU to draw it and for
// checking one that has. Both images must hold width x height pixels.
namespace DAL_StereoCompositor
{
// Red is the left eye's luminance (0.3 R + 0.59 G + 0.11 B), green and
// blue the right eye's; alpha is opaque.
std::vector<std::uint8_t> Anaglyph(const std::uint8_t* left, const std::uint8_t* right, std::uint32_t width,
                                   std::uint32_t height);
// The left eye squeezed into the upper half and the right eye into the
// lower one: each output row is the mean of two eye rows (the last row
// pairs with itself).
std::vector<std::uint8_t> TopBottom(const std::uint8_t* left, const std::uint8_t* right, std::uint32_t width,
                                    std::uint32_t height);
} // namespace DAL_StereoCompositor
