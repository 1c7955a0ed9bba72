/*
 * Draws text, quads, triangles, lines and a sprite through the canvas on a real GL device and
 * checks the pixels that come out. Each test records its drawing between Begin and End, then
 * renders a frame, and only after that reads anything back: the overlay tests from the back buffer
 * through RenderFrame, the off-screen one from its layer's own texture. The expected positions
 * follow from the canvas's normalised space, in which both axes are measured in screen widths, so
 * that y ends at 720 / 1280 = 0.5625.
 */
#include "support/FontFolder.h"
#include "support/GoldenImage.h"
#include "support/LayerRenderer.h"
#include "ui/Canvas2D.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/Quad2D.h"
#include "ui/Sprite2D.h"
#include "ui/Triangle2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr std::int32_t kCanvasGlWidth = 1280;
constexpr std::int32_t kCanvasGlHeight = 720;
constexpr std::uint32_t kCanvasGlBackground = 0xFF402010u;

// The canvas on the headless GL device at 1280 x 720, with the DejaVu test
// fonts in the resource root.
class Canvas2DGlTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 0, kCanvasGlWidth, kCanvasGlHeight));
        fonts_ = std::make_unique<FontFolder>();
    }
    void TearDown() override
    {
        // The renderer shuts down while the font folder still exists, the reverse of the order in
        // SetUp.
        renderer_.Shutdown();
        fonts_.reset();
    }

    // Rows from the top, packed red in the low byte.
    std::vector<std::uint32_t> RenderFrame()
    {
        renderer_.Render(nullptr, false, false, nullptr);
        std::vector<std::uint32_t> bottomUp(static_cast<std::size_t>(kCanvasGlWidth) * kCanvasGlHeight);
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(bottomUp.data(), kCanvasGlWidth, kCanvasGlHeight,
                                                     kCanvasGlWidth * 4));
        std::vector<std::uint32_t> pixels(bottomUp.size());
        // The back buffer arrives with its bottom row first, so the rows are copied in reverse:
        // row 0 of the result comes from row 719 of the buffer and row 719 from row 0. The tests
        // can then index with y running down, as the canvas does.
        for (std::int32_t row = 0; row < kCanvasGlHeight; ++row)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(kCanvasGlHeight - 1 - row) * kCanvasGlWidth,
                        kCanvasGlWidth, pixels.begin() + static_cast<std::ptrdiff_t>(row) * kCanvasGlWidth);
        return pixels;
    }
    std::unique_ptr<FontFolder> fonts_;
    Canvas2D canvas_{renderer_};
};

// Finds every pixel that differs from the background and sorts it by whether it lies in the box
// that MeasureKerned predicts, so that measuring and drawing are held to the same result.
TEST_F(Canvas2DGlTest, TextCoversPixelsOnlyWithinItsMeasuredBox)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kSans, 0, false, true);
    const RefHolder<FontFace> face = font->GetFace(0.0f, 40.0f, 400, 0, false, false, false, true, false);
    ASSERT_TRUE(face);
    const TextExtent box = face->MeasureKerned("Hi", -1, false);
    ASSERT_GT(box.x1, 0.0f);

    const Vector4 clear = {};
    canvas_.Begin(Canvas2D::kOverlay, &clear, false, false, nullptr);
    const float position[2] = {0.25f, 0.1f};
    canvas_.DrawText(font, face, position, 0, {1, 1, 1, 1}, "Hi", nullptr);
    canvas_.End();
    // Unpacks the background with red in the low byte: 0xFF402010 gives 16, 32, 64 and 255, each
    // divided by 255. The frame must clear to exactly this value, since the loop below takes any
    // other pixel for text.
    for (int channel = 0; channel < 4; ++channel)
        renderer_.clearColor[channel] = static_cast<float>(kCanvasGlBackground >> (8 * channel) & 0xFF) / 255.0f;
    const std::vector<std::uint32_t> pixels = RenderFrame();

    const float left = position[0] * kCanvasGlWidth;
    // The vertical position is scaled by the width too, not by the height: 0.1 * 1280 puts the top
    // at pixel 128, and 0.25 * 1280 puts the left edge at 320. The measured box is in the same
    // units.
    const float top = position[1] * kCanvasGlWidth;
    const float right = left + box.x1 * kCanvasGlWidth;
    const float bottom = top + box.y1 * kCanvasGlWidth;
    std::size_t inside = 0;
    std::size_t outside = 0;
    for (std::int32_t y = 0; y < kCanvasGlHeight; ++y)
        for (std::int32_t x = 0; x < kCanvasGlWidth; ++x)
        {
            if (pixels[static_cast<std::size_t>(y) * kCanvasGlWidth + x] == kCanvasGlBackground)
                continue;
            // One pixel of slack on each side allows for edges that fall between pixels.
            const bool within = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
            (within ? inside : outside) += 1;
        }
    // Without a lower bound the test would also pass when no text was drawn at all.
    EXPECT_GT(inside, 100u);
    EXPECT_EQ(outside, 0u);
}

TEST_F(Canvas2DGlTest, ATexturedQuadLandsWhereNormalisedSpacePutsIt)
{
    // Red, green, blue and white texels, rows from the top.
    const std::uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    const RefHolder<DAL_Texture2D> texture = canvas_.CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    canvas_.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    // Unfiltered, each of the four texels fills a flat block of 320 x 180 pixels, which is what
    // lets the checks below compare colours exactly.
    canvas_.SetFiltering(false);
    // The right half of the screen and its lower half: y runs to 0.5625.
    canvas_.DrawTexturedQuad({0.75f, 0.421875f, 0, 0}, {0.5f, 0.28125f, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0},
                             {1, 1, 1, 1}, &texture, nullptr);
    canvas_.End();
    const std::vector<std::uint32_t> pixels = RenderFrame();
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kCanvasGlWidth + x]; };
    // The quad is given by its centre and size: x runs from 0.75 - 0.25 = 0.5 to 1, which is
    // pixels 640 to 1280, and y from 0.28125 to 0.5625, which is 360 to 720. The blocks therefore
    // meet at (960, 540), and each of these four points lies in a different one.
    EXPECT_EQ(at(800, 400), texels[0]);
    EXPECT_EQ(at(1200, 400), texels[1]);
    EXPECT_EQ(at(800, 700), texels[2]);
    EXPECT_EQ(at(1200, 700), texels[3]);
    // These two points lie just outside, 40 pixels left of the quad and 20 pixels above it, and so
    // catch one that is too large or shifted.
    EXPECT_NE(at(600, 400), texels[0]);
    EXPECT_NE(at(800, 340), texels[0]);
}

TEST_F(Canvas2DGlTest, AnOffScreenLayerReadsBackFromItsTarget)
{
    // Red, green, blue and white texels, rows from the top.
    const std::uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    const RefHolder<DAL_Texture2D> texture = canvas_.CreateTexture(2, 2, texels);
    ASSERT_TRUE(texture);
    constexpr std::uint32_t kWidth = 64;
    constexpr std::uint32_t kHeight = 36;
    // 36 / 64 is 0.5625, the same aspect as the screen, so the layer's normalised space has the
    // same lower edge.
    Canvas2D::ResizeLayer(0, kWidth, kHeight);
    const Vector4 clear = {0, 0, 0, 1};
    canvas_.Begin(0, &clear, false, false, nullptr);
    canvas_.SetFiltering(false);
    // Centred, covering the whole layer: x runs to 1 and y to 0.5625.
    canvas_.DrawTexturedQuad({0.5f, 0.28125f, 0, 0}, {1.0f, 0.5625f, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0},
                             {1, 1, 1, 1}, &texture, nullptr);
    canvas_.End();
    // The layer's target is filled by rendering the frame, so this has to come before the read.
    // The back buffer is of no interest here, hence no RenderFrame.
    renderer_.Render(nullptr, false, false, nullptr);

    const RefHolder<DAL_Texture2D> target = Canvas2D::GetLayerTarget(0);
    ASSERT_TRUE(target);
    std::vector<std::uint32_t> stored(std::size_t{kWidth} * kHeight);
    ASSERT_TRUE(renderer_.device->ReadTextureData(stored.data(), RefHolder<DAL_Texture>(target), 0, 0, 0));
    // The top row first, as in any texture, though GL keeps the rows of
    // other targets bottom first.
    const auto at = [&](std::uint32_t x, std::uint32_t yFromTop) {
        return stored[std::size_t{yFromTop} * kWidth + x];
    };
    // Each texel covers 32 x 18 pixels of the layer, and a point four pixels in from a corner is
    // well inside its block. A vertical flip would swap the first pair of colours with the second.
    EXPECT_EQ(at(4, 4), texels[0]);
    EXPECT_EQ(at(kWidth - 4, 4), texels[1]);
    EXPECT_EQ(at(4, kHeight - 4), texels[2]);
    EXPECT_EQ(at(kWidth - 4, kHeight - 4), texels[3]);
}

TEST_F(Canvas2DGlTest, AComposedPictureMatchesItsGoldenImage)
{
    constexpr std::int32_t kLeft = 512;
    constexpr std::int32_t kTop = 256;
    constexpr std::uint32_t kSide = 128;
    constexpr std::uint32_t kTall = 72;
    const std::uint32_t checker[4] = {0xFFFFFFFFu, 0xFF202020u, 0xFF202020u, 0xFFFFFFFFu};
    // Sprites draw through the global canvas.
    Canvas2D& canvas = *Canvas2D::Instance();
    const RefHolder<DAL_Texture2D> texture = canvas.CreateTexture(2, 2, checker);
    canvas.Begin(Canvas2D::kOverlay, nullptr, true, false, nullptr);
    canvas.SetFiltering(false);
    // Pixel space from here: the picture's own corner is (kLeft, kTop).
    const Vector4 frame = {kLeft + 64.0f, kTop + 36.0f, 0, 0};
    // With its centre at (64, 36) and a size of 128 x 72, this quad covers the compared region
    // exactly, so the clear colour does not show in the picture.
    const Quad2D back(frame, {128, 72, 0, 0}, 0xFF331A1Au);
    canvas.DrawQuad(back);
    // The constructor's colour is replaced at indices 1 to 3, which leaves four different colours
    // to blend across the quad. The last has an alpha of 0x80, so the backdrop shows through
    // there.
    Quad2D shaded({kLeft + 32.0f, kTop + 20.0f, 0, 0}, {48, 28, 0, 0}, 0xFF0000FFu);
    shaded.SetColor(0xFF00FF00u, 1);
    shaded.SetColor(0xFFFF0000u, 2);
    shaded.SetColor(0x80FFFFFFu, 3);
    canvas.DrawQuad(shaded);
    canvas.DrawTriangle({kLeft + 70.0f, kTop + 60.0f, 0, 0}, {1, 1, 0, 1}, {}, {kLeft + 120.0f, kTop + 60.0f, 0, 0},
                         {0, 1, 1, 1}, {}, {kLeft + 95.0f, kTop + 8.0f, 0, 0}, {1, 0, 1, 1}, {}, nullptr, nullptr);
    const Vector4 lineColour = {1, 1, 1, 1};
    canvas.DrawLine(kLeft + 4.0f, kTop + 66.0f, &lineColour, kLeft + 60.0f, kTop + 50.0f, &lineColour);
    const float size[2] = {24, 24};
    Sprite2D sprite(size, texture, {});
    sprite.SetUVRect(0, 0, 0, 2, 2);
    // Half of the 24 x 24 size, so the sprite turns by 30 degrees about its own centre.
    sprite.SetPivot(12, 12);
    sprite.SetBlendMode(kLayer2DAlpha);
    sprite.DrawRotated(kLeft + 40.0f, kTop + 52.0f, 1.0f, std::numbers::pi_v<float> / 6);
    canvas.End();

    const std::vector<std::uint32_t> pixels = RenderFrame();
    GoldenImage::Picture picture{kSide, kTall, {}};
    for (std::uint32_t y = 0; y < kTall; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
        {
            // Cuts the picture out of the full frame: its pixel (0, 0) is the frame's (512, 256).
            // The inner loop then splits each packed value from the low byte up, giving red,
            // green, blue and alpha in that order.
            const std::uint32_t pixel = pixels[(kTop + y) * static_cast<std::size_t>(kCanvasGlWidth) + kLeft + x];
            for (int channel = 0; channel < 4; ++channel)
                picture.rgba.push_back(static_cast<std::uint8_t>(pixel >> (8 * channel)));
        }
    EXPECT_TRUE(GoldenImage::Matches(picture, std::string(TOLV_UI_FIXTURES) + "/golden", "CanvasComposed", 2));
}
} // namespace
