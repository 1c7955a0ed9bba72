/*
 * Judges a saved frame against colours computed by DemoTriangle::ExpectedPixel, so no reference
 * picture is needed. CheckPng loads the file, confirms its size, then walks a grid and sorts each
 * pixel it can predict into triangle or background before comparing it. A pass needs no mismatch
 * and enough samples of both kinds, so an angle or size other than the drawn frame's can fail a
 * good picture.
 */
#include "FrameCheck.h"

#include "DemoTriangle.h"

#include "app/PngRgba.h"
#include "app/RgbaImage.h"
#include "core/OpenMode.h"
#include "vfs/FileStream.h"

#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr std::int32_t kGridStep = 5;
    // Rounding of the clear colour and of the blend-free texel path.
    constexpr int kChannelTolerance = 2;
    // Below this many told pixels of each kind the check proves nothing.
    constexpr std::uint32_t kMinimumTold = 50;
    constexpr std::uint32_t kMismatchesPrinted = 10;

    bool Matches(const std::uint8_t* pixel, const DemoTriangle::Rgba& expected)
    {
        for (std::size_t channel = 0; channel < expected.size(); ++channel)
        {
            // Each channel is judged alone, alpha included: an expected 24 accepts 22 to 26.
            if (std::abs(static_cast<int>(pixel[channel]) - static_cast<int>(expected[channel])) > kChannelTolerance)
                return false;
        }
        return true;
    }
}

namespace FrameCheck
{
    bool CheckPng(const char* path, std::int32_t width, std::int32_t height, float angle)
    {
        RgbaImage image;
        FileStream stream;
        if (!stream.Open(path, OpenMode::kRead, 0, 0) || !PngRgba::Read(stream, image))
        {
            std::fprintf(stderr, "dal-demo: check: cannot read %s back\n", path);
            return false;
        }
        // The loops below index the image by the caller's size, so a differing picture must stop
        // here.
        if (image.Width() != width || image.Height() != height)
        {
            std::fprintf(stderr, "dal-demo: check: %s is %dx%d, not %dx%d\n", path, image.Width(), image.Height(),
                         width, height);
            return false;
        }

        std::uint32_t triangle = 0;
        std::uint32_t background = 0;
        std::uint32_t mismatches = 0;
        // Samples sit at 2, 7, 12 and so on; 320x240 gives 64 by 48, or 3072 points before the
        // untold ones drop out.
        for (std::int32_t y = kGridStep / 2; y < height; y += kGridStep)
        {
            for (std::int32_t x = kGridStep / 2; x < width; x += kGridStep)
            {
                const std::optional<DemoTriangle::Rgba> expected =
                    DemoTriangle::ExpectedPixel(x, y, width, height, angle);
                if (!expected)
                    continue;
                // Telling the kinds apart by colour works because neither checker colour equals
                // kClear.
                ++(*expected == DemoTriangle::kClear ? background : triangle);
                const std::uint8_t* pixel = image.Pixel(x, y);
                if (Matches(pixel, *expected))
                    continue;
                // Mismatches beyond the tenth are still counted, just not printed.
                if (++mismatches <= kMismatchesPrinted)
                    std::fprintf(stderr, "dal-demo: check: pixel (%d, %d) is %u %u %u %u, expected %u %u %u %u\n", x,
                                 y, pixel[0], pixel[1], pixel[2], pixel[3], (*expected)[0], (*expected)[1],
                                 (*expected)[2], (*expected)[3]);
            }
        }
        std::printf("dal-demo: check: %u triangle and %u background pixels compared, %u differ\n", triangle,
                    background, mismatches);
        // The minimum for each kind also fails pictures too small to supply 50 samples of it.
        return mismatches == 0 && triangle >= kMinimumTold && background >= kMinimumTold;
    }
}
