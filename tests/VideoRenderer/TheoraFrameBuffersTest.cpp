#include "VideoRenderer/TheoraFrameBuffers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
struct Rgba
{
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Planes of one flat picture, in the decoder's own strides.
struct FlatPicture
{
    FlatPicture(std::uint32_t width, std::uint32_t height, std::uint8_t y, std::uint8_t u, std::uint8_t v)
        : yPlane(std::size_t{width} * height, y), uPlane(std::size_t{width} * height, u),
          vPlane(std::size_t{width} * height, v)
    {
        picture = {yPlane.data(), uPlane.data(), vPlane.data(), static_cast<std::int32_t>(width),
                   static_cast<std::int32_t>((width + 1) / 2)};
    }
    std::vector<std::uint8_t> yPlane, uPlane, vPlane;
    YuvPicture picture;
};

std::vector<Rgba> CopyRgba(TheoraFrameBuffers& buffers, std::uint32_t width, std::uint32_t rows)
{
    std::vector<Rgba> pixels(std::size_t{width} * rows, Rgba{1, 2, 3, 4});
    EXPECT_TRUE(buffers.CopyFrame(reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4));
    return pixels;
}
} // namespace

TEST(TheoraFrameLayoutTest, PlacesArraysOnSixteenByteRowsWithTwoSpareChromaRows)
{
    struct Case
    {
        std::uint32_t width, height, lumaStride, chromaStride, uOffset, chromaSize, vOffset, bufferSize;
    };
    const Case cases[] = {
        {320, 240, 320, 160, 76800, 19520, 96320, 115840},
        {100, 75, 112, 64, 8400, 2560, 10960, 13520},
        {1, 1, 16, 16, 16, 48, 64, 112},
    };
    for (const Case& c : cases)
    {
        const TheoraFrameLayout layout = TheoraFrameLayout::For(c.width, c.height);
        EXPECT_EQ(layout.lumaStride, c.lumaStride) << c.width;
        EXPECT_EQ(layout.chromaStride, c.chromaStride) << c.width;
        EXPECT_EQ(layout.uArrayOffset, c.uOffset) << c.width;
        EXPECT_EQ(layout.chromaArraySize, c.chromaSize) << c.width;
        EXPECT_EQ(layout.vArrayOffset, c.vOffset) << c.width;
        EXPECT_EQ(layout.bufferSize, c.bufferSize) << c.width;
    }
}

TEST(TheoraFrameBuffersTest, CopiesNothingBeforeSetUpAndBlackBeforeTheFirstPicture)
{
    TheoraFrameBuffers buffers;
    std::uint8_t pixel[4] = {};
    EXPECT_FALSE(buffers.CopyFrame(pixel, 4));
    std::uint16_t pixel565 = 0;
    EXPECT_FALSE(buffers.CopyFrame565(&pixel565, 2));

    buffers.SetUp(7, 5);
    for (const Rgba& pixel : CopyRgba(buffers, 7, 5))
        EXPECT_EQ(pixel, (Rgba{16, 16, 16, 255}));
    std::vector<std::uint16_t> pixels(7 * 5, 0xAAAA);
    ASSERT_TRUE(buffers.CopyFrame565(pixels.data(), 14));
    for (std::uint16_t value : pixels)
        EXPECT_EQ(value, 0);
}

TEST(TheoraFrameBuffersTest, ConvertsKnownColoursExactly)
{
    struct Case
    {
        std::uint8_t y, u, v;
        Rgba rgba;
        std::uint16_t rgb565;
    };
    const Case cases[] = {
        {235, 128, 128, {235, 235, 235, 255}, 0xFFFF},
        // 1.403 x 127 = 178.18; green clamps from -90.7.
        {0, 128, 255, {178, 0, 0, 255}, 0xB800},
        {16, 128, 128, {16, 16, 16, 255}, 0x0000},
        // 1.77 x 127.
        {16, 255, 128, {16, 0, 241, 255}, 0x001F},
    };
    for (const Case& c : cases)
    {
        TheoraFrameBuffers buffers;
        buffers.SetUp(4, 4);
        FlatPicture flat(4, 4, c.y, c.u, c.v);
        buffers.Publish(flat.picture);
        // The last row pair averages with the neutral spare row: look at the
        // first pair.
        const std::vector<Rgba> pixels = CopyRgba(buffers, 4, 4);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pixels[i], c.rgba) << int(c.y) << "/" << int(c.u) << "/" << int(c.v) << " pixel " << i;
        std::vector<std::uint16_t> pixels565(16);
        ASSERT_TRUE(buffers.CopyFrame565(pixels565.data(), 8));
        EXPECT_EQ(pixels565[0], c.rgb565) << int(c.y);
    }
}

// With an odd height only the picture's rows are written: a destination of
// exactly that height ends there, so the row after it must stay untouched.
TEST(TheoraFrameBuffersTest, WritesOnlyThePictureRowsOfAnOddHeight)
{
    TheoraFrameBuffers buffers;
    buffers.SetUp(6, 3);
    FlatPicture flat(6, 3, 200, 128, 128);
    buffers.Publish(flat.picture);

    const std::vector<Rgba> rgba = CopyRgba(buffers, 6, 4);
    for (int x = 0; x < 6; ++x)
    {
        EXPECT_EQ(rgba[2 * 6 + x], (Rgba{200, 200, 200, 255}));
        EXPECT_EQ(rgba[3 * 6 + x], (Rgba{1, 2, 3, 4}));
    }
    std::vector<std::uint16_t> pixels565(6 * 4, 0xABCD);
    ASSERT_TRUE(buffers.CopyFrame565(pixels565.data(), 12));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(pixels565[3 * 6 + x], 0xABCD);
}

// The last pixel of an even width has no chroma sample on its right: it
// takes the last sample rather than a byte the decoder never wrote.
TEST(TheoraFrameBuffersTest, LastPixelOfAnEvenWidthReusesTheLastChromaSample)
{
    TheoraFrameBuffers buffers;
    buffers.SetUp(4, 2);
    std::vector<std::uint8_t> y(8, 100), u = {128, 228, 128, 228}, v(4, 128);
    buffers.Publish({y.data(), u.data(), v.data(), 4, 2});

    const std::vector<Rgba> pixels = CopyRgba(buffers, 4, 2);
    // U' = 100 at samples 1: blue 100 + 177 clamps, for pixel 2 and for
    // pixel 3, whose neighbours are both sample 1.
    EXPECT_EQ(pixels[2].b, 255);
    EXPECT_EQ(pixels[3].b, 255);
    // Pixel 1 averages U' 0 and 100.
    EXPECT_EQ(pixels[1].b, 188);
}

TEST(TheoraFrameBuffersTest, HandsOverTheLastPublishedPicture)
{
    TheoraFrameBuffers buffers;
    buffers.SetUp(2, 2);
    for (std::uint8_t luma : {50, 60, 70})
    {
        FlatPicture flat(2, 2, luma, 128, 128);
        buffers.Publish(flat.picture);
        EXPECT_EQ(CopyRgba(buffers, 2, 2)[0].r, luma);
    }
    // Set up again for the same size: both buffers black again.
    buffers.SetUp(2, 2);
    EXPECT_EQ(CopyRgba(buffers, 2, 2)[3], (Rgba{16, 16, 16, 255}));
}
