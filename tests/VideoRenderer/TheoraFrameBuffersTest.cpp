#include "VideoRenderer/TheoraFrameBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
struct Rgba
{
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

void PrintTo(const Rgba& pixel, std::ostream* out)
{
    *out << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b) << "," << int(pixel.a);
}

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

namespace
{
// The conversion pixel by pixel in floats, as the frame copy defines it:
// chroma centred on 128, the lower row of a pair averaged with the next
// chroma row (the neutral spare row below the last), odd pixels the mean of
// their two neighbouring samples, and each channel clamped and rounded to
// nearest even.
struct ReferencePicture
{
    std::uint32_t width, height;
    std::vector<std::uint8_t> y, u, v;

    std::uint32_t ChromaWidth() const { return (width + 1) / 2; }

    float Chroma(const std::vector<std::uint8_t>& plane, std::uint32_t x, std::uint32_t row) const
    {
        const auto sample = [&](std::uint32_t j) {
            const auto at = [&](std::uint32_t chromaRow) {
                return chromaRow < (height + 1) / 2 ? plane[chromaRow * ChromaWidth() + j] - 128 : 0;
            };
            const std::uint32_t pair = row / 2;
            return row % 2 == 0 ? static_cast<float>(at(pair))
                                : static_cast<float>(at(pair) + at(pair + 1)) * 0.5f;
        };
        const std::uint32_t j = x / 2;
        return x % 2 == 0 ? sample(j) : (sample(j) + sample(std::min(j + 1, ChromaWidth() - 1))) * 0.5f;
    }

    Rgba Pixel(std::uint32_t x, std::uint32_t row) const
    {
        const float luma = y[row * width + x];
        const float cu = Chroma(u, x, row);
        const float cv = Chroma(v, x, row);
        const auto byte = [](float value) {
            return static_cast<std::uint8_t>(std::nearbyint(std::clamp(value, 0.0f, 255.0f)));
        };
        return {byte(luma + 1.403f * cv), byte(luma - 0.344f * cu - 0.714f * cv), byte(luma + 1.77f * cu), 255};
    }
};
} // namespace

// The row loops go in vectors of 8 and 16 pixels with a tail pixel by
// pixel; every width around those steps, with chroma at its extremes and in
// between, gives the same bytes as the formula.
TEST(TheoraFrameBuffersTest, ConvertsEveryPixelAsTheFormulaForAnyWidth)
{
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const std::uint32_t width : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 33u, 46u})
        for (const std::uint32_t height : {1u, 3u, 4u})
        {
            ReferencePicture reference{width, height, {}, {}, {}};
            const std::uint32_t chromaSize = reference.ChromaWidth() * ((height + 1) / 2);
            for (std::uint32_t i = 0; i < width * height; ++i)
                reference.y.push_back(next());
            for (std::uint32_t i = 0; i < chromaSize; ++i)
            {
                // Every third sample at an extreme, where clamping decides.
                const std::uint8_t u = next(), v = next();
                reference.u.push_back(i % 3 == 0 ? (u & 1 ? 255 : 0) : u);
                reference.v.push_back(i % 3 == 0 ? (v & 1 ? 0 : 255) : v);
            }
            TheoraFrameBuffers buffers;
            buffers.SetUp(width, height);
            buffers.Publish({reference.y.data(), reference.u.data(), reference.v.data(),
                             static_cast<std::int32_t>(width), static_cast<std::int32_t>(reference.ChromaWidth())});
            const std::vector<Rgba> pixels = CopyRgba(buffers, width, height);
            for (std::uint32_t row = 0; row < height; ++row)
                for (std::uint32_t x = 0; x < width; ++x)
                    ASSERT_EQ(pixels[row * width + x], reference.Pixel(x, row))
                        << width << "x" << height << " pixel " << x << "," << row;
        }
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
