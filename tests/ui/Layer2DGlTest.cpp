/*
 * Renders layers through the GL device and compares the pixels read back with colours worked out
 * by hand, covering blending, the kill colour, filtering, custom shaders and off-screen targets. A
 * test records its draws on a layer after BeginFrame, RenderFrame draws them over the cleared
 * background and reads the back buffer, and At picks a pixel for PixelNear to check. Rectangles
 * are given as left, right, top, bottom in fractions of the layer, while sample points are whole
 * pixels well inside them.
 */
#include "support/LayerRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Colours as four floats of 0..1.
struct Rgba
{
    double r, g, b, a;
};

// Red is the lowest byte and alpha the highest, so 0xFF0002FF is red 255, green 2, blue 0 and
// alpha 255.
Rgba FromPacked(std::uint32_t packed)
{
    return {(packed & 0xFF) / 255.0, (packed >> 8 & 0xFF) / 255.0, (packed >> 16 & 0xFF) / 255.0,
            (packed >> 24) / 255.0};
}

// Every channel within 1.5 steps of the expected colour.
::testing::AssertionResult PixelNear(std::uint32_t pixel, const Rgba& expected)
{
    const Rgba got = FromPacked(pixel);
    const double channels[4][2] = {{got.r, expected.r}, {got.g, expected.g}, {got.b, expected.b}, {got.a, expected.a}};
    // A rounding difference of one step passes and one of two steps fails. The first channel that
    // is off ends the check and is reported on the 0..255 scale.
    for (int channel = 0; channel < 4; ++channel)
        if (std::fabs(channels[channel][0] - channels[channel][1]) * 255.0 > 1.5)
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << channels[channel][0] * 255.0 << ", expected "
                   << channels[channel][1] * 255.0;
    return ::testing::AssertionSuccess();
}

// These values fall on whole bytes, 51, 102, 153 and 255, so clearing adds no rounding error of
// its own.
constexpr Rgba kBackground = {0.2, 0.4, 0.6, 1.0};

// The overlay layer drawn over the back buffer of the headless GL device
// by the renderer's frame, then read back.
class Layer2DGlTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        // A fatal check: without a device the test body does not run.
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL));
        renderer_.clearColor[0] = static_cast<float>(kBackground.r);
        renderer_.clearColor[1] = static_cast<float>(kBackground.g);
        renderer_.clearColor[2] = static_cast<float>(kBackground.b);
        renderer_.clearColor[3] = static_cast<float>(kBackground.a);
    }

    // The frame's pixels as GL reads them, rows from the bottom.
    std::vector<std::uint32_t> RenderFrame()
    {
        renderer_.Render(nullptr, false, false, nullptr);
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        // The pitch is in bytes, four for a packed pixel.
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), kWidth, kHeight, kWidth * 4));
        return pixels;
    }
    // y counts from the top, as layer units do.
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        // GL's first row is the bottom one, so layer row 0 is the last row of the buffer.
        return pixels[(kHeight - 1 - y) * kWidth + x];
    }

    // The source has to define PSMain, taking the two texture samples and the colour. If creation
    // fails, the check reports it and the caller gets an empty holder.
    RefHolder<DAL_PixelShader> CustomShader(const char* psMain)
    {
        RefHolder<DAL_PixelShader> shader;
        Overlay().CreateCustomShader(&shader, psMain, false, false, 0);
        EXPECT_TRUE(shader);
        return shader;
    }
};

TEST_F(Layer2DGlTest, BlendModesMeetTheBackgroundByTheirFormulas)
{
    const std::uint32_t colour = PackLayer2DColour({0.8f, 0.6f, 0.2f, 0.5f});
    // The expected values start from the packed colour, not the floats, because packing truncates:
    // an alpha of 0.5 becomes 127 / 255, about 0.498.
    const Rgba c = FromPacked(colour);
    const Rgba& d = kBackground;
    const struct
    {
        std::int32_t mode;
        Layer2DRect rect;
        int x, y;
        Rgba expected;
    } cases[] = {
        {kLayer2DOpaque, {0, 0.5f, 0, 0.5f}, 4, 4, c},
        {kLayer2DAlpha, {0.5f, 1, 0, 0.5f}, 12, 4,
         {c.r * c.a + d.r * (1 - c.a), c.g * c.a + d.g * (1 - c.a), c.b * c.a + d.b * (1 - c.a),
          c.a * c.a + d.a * (1 - c.a)}},
        {kLayer2DAdditive, {0, 0.5f, 0.5f, 1}, 4, 12,
         {std::fmin(c.r + d.r, 1), std::fmin(c.g + d.g, 1), std::fmin(c.b + d.b, 1), std::fmin(c.a + d.a, 1)}},
        {kLayer2DMultiply, {0.5f, 1, 0.5f, 1}, 12, 12, {c.r * d.r, c.g * d.g, c.b * d.b, c.a * d.a}},
    };
    // The four modes share one frame, a quarter of the layer each, so no draw blends with another.
    // In alpha mode red becomes 0.8 * 0.498 + 0.2 * 0.502, about 0.499. The source alpha is
    // weighted by itself too, so the result's alpha falls to about 0.75. Additive stops at 1, and
    // multiply gives a red of 0.8 * 0.2 = 0.16.
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    for (const auto& k : cases)
    {
        overlay.SetBlendMode(k.mode);
        overlay.DrawTextureRect({}, false, colour, k.rect);
    }
    const std::vector<std::uint32_t> pixels = RenderFrame();
    for (const auto& k : cases)
        EXPECT_TRUE(PixelNear(At(pixels, k.x, k.y), k.expected)) << "blend mode " << k.mode;
}

TEST_F(Layer2DGlTest, TheKillColourFadesOnlyColoursWithinOneStep)
{
    Layer2D& overlay = Overlay();
    // The kill colour is opaque red. Green at 1 / 255 still counts as a match and leaves the
    // background, while 2 / 255 is drawn as it is.
    BeginFrame(overlay, {1, 0, 0, 1});
    overlay.SetKillColorEnabled(true);
    const struct
    {
        std::uint32_t colour;
        Layer2DRect rect;
        int x;
        Rgba expected;
    } cases[] = {
        {0xFF0000FFu, {0, 0.25f, 0, 1}, 2, kBackground},
        {0xFF0001FFu, {0.25f, 0.5f, 0, 1}, 6, kBackground},
        {0xFF0002FFu, {0.5f, 0.75f, 0, 1}, 10, FromPacked(0xFF0002FFu)},
        {0xFF00FF00u, {0.75f, 1, 0, 1}, 14, FromPacked(0xFF00FF00u)},
    };
    for (const auto& k : cases)
        overlay.DrawTextureRect({}, false, k.colour, k.rect);
    const std::vector<std::uint32_t> pixels = RenderFrame();
    for (const auto& k : cases)
        EXPECT_TRUE(PixelNear(At(pixels, k.x, 8), k.expected)) << std::hex << k.colour;
}

TEST_F(Layer2DGlTest, PointFilteringKeepsTexelsWhereLinearFilteringBlendsThem)
{
    // Black on the left, white on the right.
    const RefHolder<DAL_Texture2D> texture = Texture({0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}, 2, 2);
    Layer2D& overlay = Overlay();
    for (const bool linear : {false, true})
    {
        BeginFrame(overlay);
        overlay.SetFiltering(linear);
        overlay.DrawTextureRect(texture, true, 0xFFFFFFFF, {0, 1, 0, 1});
        const std::vector<std::uint32_t> pixels = RenderFrame();
        // The two columns lie just left and right of the texture's middle. Point filtering gives
        // the exact texel, so equality can be tested; linear filtering mixes in the neighbour
        // across the edge.
        const double left = FromPacked(At(pixels, 6, 8)).r;
        const double right = FromPacked(At(pixels, 9, 8)).r;
        if (linear)
        {
            EXPECT_GT(left, 0.1) << "blended towards white";
            EXPECT_LT(right, 0.9) << "blended towards black";
        }
        else
        {
            EXPECT_EQ(left, 0.0);
            EXPECT_EQ(right, 1.0);
        }
    }
}

TEST_F(Layer2DGlTest, ACustomShaderFadesColoursAtTheKillColourWhateverTheLayersFlag)
{
    Layer2D& overlay = Overlay();
    const RefHolder<DAL_PixelShader> black =
        CustomShader("vec4 PSMain(vec4 t0, vec4 t1, vec4 c) { return vec4(0.0, 0.0, 0.0, 1.0); }\n");
    // The vertex colour is white in both cases. Black output fades when the kill colour is black,
    // even though the alphas differ, and stays when it is white, so the comparison is made on the
    // shader's result and not on the vertex colour.
    const struct
    {
        Vector4 kill;
        Rgba expected;
    } cases[] = {{{0, 0, 0, 0}, kBackground}, {{1, 1, 1, 1}, {0, 0, 0, 1}}};
    for (const auto& k : cases)
    {
        BeginFrame(overlay, k.kill);
        overlay.DrawCustomRect(black, {}, false, {}, false, 0xFFFFFFFF, {0, 1, 0, 1}, {});
        EXPECT_TRUE(PixelNear(At(RenderFrame(), 8, 8), k.expected)) << k.kill.x;
    }
}

TEST_F(Layer2DGlTest, ACustomShaderReadsTheSecondTextureAtItsOwnCoordinates)
{
    // Texture 1: red on the left, green on the right; its coordinates
    // take only the right half, those of texture 0 the whole texture.
    const RefHolder<DAL_Texture2D> first = SolidTexture(0xFFFF0000u);
    const RefHolder<DAL_Texture2D> second = Texture({0xFF0000FFu, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u}, 2, 2);
    const RefHolder<DAL_PixelShader> shader = CustomShader("vec4 PSMain(vec4 t0, vec4 t1, vec4 c) { return t1; }\n");
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    const Vector4 colours[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    // In a corner's coordinates x and y belong to texture 0, z and w to texture 1. Both corners
    // carry 0.75, 0.5 for texture 1, the middle of its green column, so the quad is green
    // throughout. Read at texture 0's coordinates, column 2 would be red.
    overlay.DrawCustomQuad(shader, first, true, second, true, {0, 0, 0, 1}, {0, 0, 0.75f, 0.5f}, {1, 1, 0, 1},
                           {1, 1, 0.75f, 0.5f}, colours);
    const std::vector<std::uint32_t> pixels = RenderFrame();
    EXPECT_TRUE(PixelNear(At(pixels, 2, 8), FromPacked(0xFF00FF00u)));
    EXPECT_TRUE(PixelNear(At(pixels, 13, 8), FromPacked(0xFF00FF00u)));
}

TEST_F(Layer2DGlTest, AnOffScreenTargetMultipliesWhatItCoversTheRightWayUp)
{
    // Layer 0: grey of 0.7 with white in its top-left quarter, drawn there,
    // and in its bottom-right quarter, clipped to it from a right half.
    Layer2D& shade = Layer(0);
    // The target gets the frame's size, so its pixels meet the back buffer's one to one.
    shade.Resize(kWidth, kHeight);
    shade.Begin({0.7f, 0.7f, 0.7f, 0.7f}, {}, true, 0.0f, 0.0f);
    shade.DrawTextureRect({}, false, 0xFFFFFFFF, {0, 0.5f, 0, 0.5f});
    // The clip keeps the lower half, and the right half drawn through it leaves just the
    // bottom-right quarter.
    shade.SetClipRect({0, 1, 0.5f, 1});
    shade.DrawTextureRect({}, false, 0xFFFFFFFF, {0.5f, 1, 0, 1});
    // This frame fills the target; its own pixels are not needed. It has to run before the overlay
    // uses the target as a texture.
    RenderFrame();
    RefHolder<DAL_Texture2D> target;
    ASSERT_TRUE(*shade.GetTarget(&target));

    // Over an opaque panel on the overlay, in multiply.
    const Rgba panel = {0.8, 0.6, 0.4, 1.0};
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    overlay.SetBlendMode(kLayer2DOpaque);
    overlay.DrawTextureRect({}, false,
                            PackLayer2DColour({static_cast<float>(panel.r), static_cast<float>(panel.g),
                                               static_cast<float>(panel.b), static_cast<float>(panel.a)}),
                            {0, 1, 0, 1});
    overlay.SetBlendMode(kLayer2DMultiply);
    overlay.DrawTextureRect(target, true, 0xFFFFFFFF, {0, 1, 0, 1});
    const std::vector<std::uint32_t> pixels = RenderFrame();
    // White leaves the panel as it is, and grey scales all four channels, so red becomes 0.8 * 0.7
    // = 0.56 and alpha 0.7. A target drawn upside down would swap the white and grey quarters, and
    // all four samples would fail.
    const Rgba shaded = {panel.r * 0.7, panel.g * 0.7, panel.b * 0.7, 0.7};
    EXPECT_TRUE(PixelNear(At(pixels, 4, 4), panel)) << "top left";
    EXPECT_TRUE(PixelNear(At(pixels, 12, 4), shaded)) << "top right";
    EXPECT_TRUE(PixelNear(At(pixels, 4, 12), shaded)) << "bottom left";
    EXPECT_TRUE(PixelNear(At(pixels, 12, 12), panel)) << "bottom right";
}
} // namespace
