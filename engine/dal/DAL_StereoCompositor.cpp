/*
 * Builds stereo pictures byte by byte from two RGBA eye images and returns them in a new buffer of
 * the same size. Anaglyph mixes channels of the same pixel, while TopBottom averages pairs of rows
 * of one eye for each output row.
 */
#include "dal/DAL_StereoCompositor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::size_t kPixelBytes = 4;

std::uint8_t Luminance(const std::uint8_t* pixel)
{
    // The weights add up to 1, so grey keeps its value; pure green of 255 gives 150.45, rounded to
    // 150.
    const float luma = 0.3f * pixel[0] + 0.59f * pixel[1] + 0.11f * pixel[2];
    return static_cast<std::uint8_t>(std::min(255.0f, std::round(luma)));
}
} // namespace

std::vector<std::uint8_t> DAL_StereoCompositor::Anaglyph(const std::uint8_t* left, const std::uint8_t* right,
                                                         std::uint32_t width, std::uint32_t height)
{
    const std::size_t pixels = std::size_t{width} * height;
    std::vector<std::uint8_t> composed(pixels * kPixelBytes);
    for (std::size_t i = 0; i < pixels; ++i)
    {
        const std::size_t at = i * kPixelBytes;
        composed[at] = Luminance(left + at);
        composed[at + 1] = right[at + 1];
        composed[at + 2] = right[at + 2];
        composed[at + 3] = 255;
    }
    return composed;
}

std::vector<std::uint8_t> DAL_StereoCompositor::TopBottom(const std::uint8_t* left, const std::uint8_t* right,
                                                          std::uint32_t width, std::uint32_t height)
{
    const std::size_t rowBytes = std::size_t{width} * kPixelBytes;
    std::vector<std::uint8_t> composed(rowBytes * height);
    // An odd height gives the extra row to the left eye: with 5 rows, output rows 0 to 2 average
    // left rows 0+1, 2+3 and 4+4, and rows 3 and 4 average right rows 0+1 and 2+3.
    const std::uint32_t upperRows = (height + 1) / 2;
    for (std::uint32_t row = 0; row < height; ++row)
    {
        const bool upper = row < upperRows;
        const std::uint8_t* eye = upper ? left : right;
        const std::uint32_t first = std::min(2 * (upper ? row : row - upperRows), height - 1);
        const std::uint32_t second = std::min(first + 1, height - 1);
        const std::uint8_t* a = eye + first * rowBytes;
        const std::uint8_t* b = eye + second * rowBytes;
        std::uint8_t* out = composed.data() + row * rowBytes;
        // Adding 1 rounds halves up: 10 and 11 give 11. The sum is an int, so two bytes cannot
        // overflow it.
        for (std::size_t i = 0; i < rowBytes; ++i)
            out[i] = static_cast<std::uint8_t>((a[i] + b[i] + 1) / 2);
    }
    return composed;
}
