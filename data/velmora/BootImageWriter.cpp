/*
 * Renders SplashPicture pixel by pixel into a four-channel buffer, encodes it as PNG and stores it
 * in the demo set folder; a failed allocation, an empty encoding or a failed write returns false.
 */
#include "BootImageWriter.h"

#include "SplashPicture.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"

#include <algorithm>
#include <vector>

bool BootImageWriter::Write(const DemoSetFolder& folder)
{
    DAL_Pixels pixels;
    if (!pixels.Allocate(kWidth, kHeight, 4))
        return false;
    const SplashPicture picture(kWidth, kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
    {
        std::uint8_t* row = pixels.Row(static_cast<std::uint32_t>(y));
        for (std::int32_t x = 0; x < kWidth; ++x)
        {
            const SetEmblem::Rgba pixel = picture.PixelAt(x, y);
            // Four bytes per pixel, so x 10 starts at byte 40 of the row.
            std::copy(pixel.begin(), pixel.end(), row + static_cast<std::size_t>(x) * 4);
        }
    }
    const std::vector<std::uint8_t> png = EncodePNG(pixels);
    return !png.empty() && folder.WriteBytes(kFileName, png.data(), png.size());
}
