/*
 * Checks a TGA header, then copies the picture into RGBA texels, turning the rows over and
 * swapping blue and red. The target is emptied first and filled only after the last check, so a
 * refused file leaves no earlier picture behind.
 */
#include "dal/DAL_TgaImage.h"

#include "dal/DAL_ByteView.h"

namespace
{
constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kTrueColour = 2;
// Bit 4 right-to-left, bit 5 top-to-bottom.
constexpr std::uint8_t kOriginBits = 0x30;
} // namespace

bool DecodeTGA(const std::uint8_t* data, std::size_t size, DAL_Pixels& texels)
{
    texels.Free();
    const DAL_ByteView view(data, size);
    if (!view.Has(std::size_t{0}, kHeaderSize))
        return false;
    const std::uint32_t depth = view.U8(16);
    // Colour-mapped files, other image types such as run-length encoded ones, and other origins
    // are refused.
    if (view.U8(1) != 0 || view.U8(2) != kTrueColour || (depth != 24 && depth != 32) ||
        (view.U8(17) & kOriginBits) != 0)
        return false;
    const std::uint32_t width = view.U16(12);
    const std::uint32_t height = view.U16(14);
    const std::size_t sourcePixel = depth / 8;
    const std::size_t sourceRow = sourcePixel * width;
    // Stops oversized header dimensions before any memory is asked for.
    if (!DAL_Pixels::WithinBudget("TGA", width, height))
        return false;
    // Byte 0 is the length of the ID field after the header: with 10 there, pixels start at byte
    // 28.
    const std::uint8_t* pixels = view.At(kHeaderSize + view.U8(0), sourceRow * height);
    if (pixels == nullptr || !texels.Allocate(width, height, 4))
        return false;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // Bottom row first in the file.
        const std::uint8_t* source = pixels + sourceRow * (height - 1 - y);
        std::uint8_t* target = texels.Row(y);
        for (std::uint32_t x = 0; x < width; ++x, source += sourcePixel, target += 4)
        {
            // The file stores blue, green, red; 24-bit pixels carry no alpha and become opaque.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = sourcePixel == 4 ? source[3] : 0xFF;
        }
    }
    return true;
}
