#pragma once

#include <cstdint>
#include <vector>

// Image files built in memory for the icon tests.
namespace ImageFiles
{
    // 8-bit channels, 4 per pixel (RGBA) or 3 (RGB), rows top down.
    struct Pixels
    {
        int width;
        int height;
        int channels;
        std::vector<std::uint8_t> bytes;
    };

    // A pattern whose every byte differs from its neighbours, so that
    // swapped channels or rows show.
    Pixels Pattern(int width, int height, int channels);

    // Colour type 6 for 4 channels, 2 for 3. With 16 bits each 8-bit value v
    // is stored as v * 257, so cutting back to 8 bits gives v again.
    std::vector<std::uint8_t> Png(const Pixels& pixels, bool interlaced = false, int bitDepth = 8);

    struct IconImage
    {
        int width;  // as the directory records it: 256 is written as 0
        int height;
        int bitCount;
        std::vector<std::uint8_t> data;
    };

    // A bitmap image for an icon file, 32 bits: RGBA pixels, mask all zero.
    IconImage Bitmap32(const Pixels& rgba, bool withMask = true);
    // 8 bits: indices into a palette, with the given mask bits (1 = clear)
    // for each pixel, rows top down.
    IconImage Bitmap8(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
                      const std::vector<std::uint8_t>& indices, const std::vector<bool>& masked);
    IconImage PngImage(const Pixels& rgba);

    std::vector<std::uint8_t> Icon(const std::vector<IconImage>& images);
}
