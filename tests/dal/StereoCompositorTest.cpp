/*
 * Checks the two ways of composing a left and a right RGBA image into one: red-cyan anaglyph and
 * top-bottom halves. Small images with known levels are composed, and the result bytes are
 * compared with values worked out by hand.
 */
#include "dal/DAL_StereoCompositor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Image = std::vector<std::uint8_t>;

Image Fill(std::uint32_t pixels, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Image image;
    for (std::uint32_t i = 0; i < pixels; ++i)
        image.insert(image.end(), {r, g, b, 255});
    return image;
}

// Rows of one grey level each: row y is 10 x (y + 1).
Image Rows(std::uint32_t width, std::uint32_t height, std::uint8_t base)
{
    Image image;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const auto level = static_cast<std::uint8_t>(base + 10 * (y + 1));
            image.insert(image.end(), {level, level, level, 255});
        }
    return image;
}
} // namespace

TEST(StereoCompositorTest, AnaglyphTakesRedFromTheLeftEyesLuminanceAndCyanFromTheRight)
{
    const Image white = Fill(4, 255, 255, 255);
    const Image black = Fill(4, 0, 0, 0);
    EXPECT_EQ(DAL_StereoCompositor::Anaglyph(white.data(), black.data(), 2, 2), Fill(4, 255, 0, 0));
    EXPECT_EQ(DAL_StereoCompositor::Anaglyph(black.data(), white.data(), 2, 2), Fill(4, 0, 255, 255));
    // Pure green on the left is 0.59 of full red.
    const Image green = Fill(1, 0, 255, 0);
    // 0.59 x 255 is 150.45, stored as 150.
    EXPECT_EQ(DAL_StereoCompositor::Anaglyph(green.data(), black.data(), 1, 1)[0], 150);
}

TEST(StereoCompositorTest, TopBottomSqueezesEachEyeIntoItsHalfAveragingRowPairs)
{
    const Image left = Rows(2, 4, 0);
    const Image right = Rows(2, 4, 100);
    const Image composed = DAL_StereoCompositor::TopBottom(left.data(), right.data(), 2, 4);
    // The left rows are 10, 20, 30 and 40, so the pairs average 15 and 35; the right eye's rows
    // lie 100 higher. A row is 2 pixels of 4 bytes, hence the step of 8 below.
    const std::uint8_t expected[4] = {15, 35, 115, 135};
    for (std::uint32_t row = 0; row < 4; ++row)
        EXPECT_EQ(composed[row * 8], expected[row]) << "row " << row;

    // An odd height: the last row of the upper half pairs the eye's last row
    // with itself.
    const Image oddLeft = Rows(1, 3, 0);
    const Image oddRight = Rows(1, 3, 100);
    const Image odd = DAL_StereoCompositor::TopBottom(oddLeft.data(), oddRight.data(), 1, 3);
    // Three rows split into two upper and one lower: (10 + 20) / 2, then (30 + 30) / 2, then the
    // right eye's (110 + 120) / 2.
    EXPECT_EQ(odd[0], 15);
    EXPECT_EQ(odd[4], 30);
    EXPECT_EQ(odd[8], 115);
}
