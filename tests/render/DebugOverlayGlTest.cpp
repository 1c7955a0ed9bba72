/*
 * Draws the debug overlay's text, grid and outlines on a GL device and checks the pixels that come
 * back. Tests that use StartGl open the back buffer, draw straight through one of the overlay's
 * classes and close it with EndAndReadBackbuffer. The viewport test instead queues text with
 * Printf and lets a whole frame draw it. Glyphs are judged by pixel counts and colour ranges,
 * outlines by exact colours, and the grid's rows also by a stored picture.
 */
#include "render/DebugDraw.h"
#include "render/DebugTextGrid.h"
#include "render/TextRenderer.h"
#include "support/GoldenImage.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint32_t kOverlayTestRed = 0xFF0000FF;
constexpr std::uint32_t kOverlayTestWhite = 0xFFFFFFFF;

// The debug overlay drawn by a renderer on the headless GL device.
class DebugOverlayGlTest : public StartedRenderer
{
protected:
    void StartGl(std::int32_t width, std::int32_t height)
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, width, height));
        BeginBackbuffer();
    }

    // Packs the four bytes with red lowest, the order of the colour constants, so opaque red reads
    // 0xFF0000FF. Alpha is widened before its shift because 0xFF << 24 does not fit a signed int.
    std::uint32_t Pixel(const std::vector<std::uint8_t>& rgba, std::uint32_t x, std::uint32_t y) const
    {
        const std::size_t at = (std::size_t{y} * renderer_.width + x) * 4;
        return rgba[at] | rgba[at + 1] << 8 | rgba[at + 2] << 16 | static_cast<std::uint32_t>(rgba[at + 3]) << 24;
    }
};
}

TEST_F(DebugOverlayGlTest, AGlyphCoversItsBoxAndNothingElse)
{
    StartGl(64, 64);
    TextRenderer text(renderer_, TextRenderer::kBuiltInFontName);
    const DAL_Rect clip{0, 64, 0, 64};
    text.Begin(renderer_.context);
    // At scale 2 a glyph is 19 x 30.5 pixels.
    text.DrawText(&clip, kOverlayTestWhite, "X", nullptr, 0.0f, nullptr, 2.0f);
    text.End();
    const std::vector<std::uint8_t> rgba = EndAndReadBackbuffer();
    std::uint32_t inside = 0;
    std::uint32_t outside = 0;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
        {
            // White text raises red like the other channels, so the lowest byte is enough. Faint
            // edge pixels up to 128 count as uncovered.
            const bool covered = (Pixel(rgba, x, y) & 0xFF) > 128;
            (x < 19 && y < 31 ? inside : outside) += covered ? 1 : 0;
        }
    EXPECT_GT(inside, 40u);
    EXPECT_EQ(outside, 0u);
}

// A frame given a rectangle of the window draws its debug text there too:
// the grid's first cell lands at the rectangle's corner, not the window's.
TEST_F(DebugOverlayGlTest, TheDebugTextOfAFrameKeepsToItsViewport)
{
    ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 256, 160));
    renderer_.Printf(0, 0, kOverlayTestRed, "%s", "XXXX");
    renderer_.Tick(1.0);
    renderer_.Update();
    const std::int32_t rectangle[4] = {64, 40, 128, 80};
    renderer_.Render(nullptr, false, false, rectangle);
    const std::size_t rowBytes = std::size_t{renderer_.width} * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * renderer_.height);
    ASSERT_TRUE(renderer_.device->ReadBackbuffer(bottomUp.data(), 256, 160, static_cast<std::uint32_t>(rowBytes)));
    // Red text pixels in a box of the picture, rows counted from the top.
    const auto redIn = [&](std::uint32_t left, std::uint32_t top) {
        std::uint32_t red = 0;
        // The box is 36 x 14 pixels: four characters at 8.55 pixels take 34.2.
        for (std::uint32_t y = top; y < top + 14; ++y)
            for (std::uint32_t x = left; x < left + 36; ++x)
            {
                // The device hands back the bottom row first, so picture row 40 of 160 is row 119
                // in memory.
                const std::uint8_t* rgba = &bottomUp[(renderer_.height - 1 - y) * rowBytes + std::size_t{x} * 4];
                red += rgba[0] > 160 && rgba[1] < 60 && rgba[2] < 60 ? 1 : 0;
            }
        return red;
    };
    EXPECT_EQ(redIn(0, 0), 0u);
    EXPECT_GT(redIn(64, 40), 10u);
}

TEST_F(DebugOverlayGlTest, AGridRowMatchesItsPicture)
{
    StartGl(256, 32);
    DebugTextGrid& grid = *renderer_.debugText;
    grid.Write(0, 0, kOverlayTestWhite, "Tolvar #42 [ok]");
    // Column 7 is the "#" of the line above, so this write recolours one character in place.
    grid.Write(7, 0, kOverlayTestRed, "#");
    grid.Write(2, 1, 0xFF00FF00, "x=1.5 y=-2");
    grid.Draw(renderer_.context);
    const std::vector<std::uint8_t> rgba = EndAndReadBackbuffer();

    // Some pixel of the red "#" (column 7 at 8.55 pixels a character) is red.
    bool red = false;
    // Column 7 spans 7 * 8.55 = 59.9 to 68.4, hence x from 60 to 67.
    for (std::uint32_t y = 2; y < 14 && !red; ++y)
        for (std::uint32_t x = 60; x < 68 && !red; ++x)
            red = (Pixel(rgba, x, y) & 0xFF) > 160 && ((Pixel(rgba, x, y) >> 8) & 0xFF) < 60;
    EXPECT_TRUE(red);
    EXPECT_TRUE(GoldenImage::Matches({renderer_.width, renderer_.height, rgba}, TOLV_RENDER_GOLDEN_DIR,
                                     "DebugTextGridRows", 8));
}

TEST_F(DebugOverlayGlTest, ARedRectangleOutlinesTheScreenFivePercentInside)
{
    // 5 % of 110 pixels is the centre of pixel 5.
    StartGl(110, 110);
    const float rectangle[4] = {0.05f, 0.95f, 0.05f, 0.95f};
    renderer_.debugDraw->DrawRect2D(rectangle, kOverlayTestRed);
    // DrawRect2D takes no command buffer; this call supplies one, and has to come before the read.
    DebugDraw::FlushText(renderer_.context);
    const std::vector<std::uint8_t> rgba = EndAndReadBackbuffer();
    // 0.05 * 110 = 5.5 and 0.95 * 110 = 104.5, the centres of pixels 5 and 104.
    EXPECT_EQ(Pixel(rgba, 5, 55), kOverlayTestRed);
    EXPECT_EQ(Pixel(rgba, 104, 55), kOverlayTestRed);
    EXPECT_EQ(Pixel(rgba, 55, 5), kOverlayTestRed);
    EXPECT_EQ(Pixel(rgba, 55, 104), kOverlayTestRed);
    // The middle and the corner keep the cleared value: the rectangle is an outline, not filled.
    EXPECT_EQ(Pixel(rgba, 55, 55), 0u);
    EXPECT_EQ(Pixel(rgba, 2, 2), 0u);
}
