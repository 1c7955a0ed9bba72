/*
 * Draws single quads through the particle renderer on a headless GL device and compares the
 * resulting pixels with blend formulas worked out on the CPU. SetUp replaces the camera's matrices
 * with identity and makes a small texture, so a quad's corners are clip-space positions and its
 * texel is known. Draw then queues one quad, clears the back buffer to the background, renders and
 * reads the pixels back. The depth-faded cases also pass a scene depth texture, and the frames are
 * stacked into one picture at the end.
 */
#include "render/ParticleRenderer.h"

#include "core/VectorMath.h"
#include "render/Camera.h"
#include "support/GoldenImage.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Columns 0 to 7 are the left half of the frame, so the sampled columns 3 and 12 lie well inside
// the two halves. Changing the edge moves the halves but not those columns.
constexpr std::int32_t kParticleGlEdge = 16;
// The background every case draws over, in 0..1.
constexpr std::array<double, 3> kParticleGlBackground = {0.2, 0.4, 0.6};

// Channels 0..255 of a colour packed red in the low byte.
std::uint32_t PackedParticleColour(std::array<std::uint32_t, 4> rgba)
{
    // The colour {128, 64, 255, 102} packs to 0x66FF4080, with alpha in the top byte.
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16 | rgba[3] << 24;
}

// The particle renderer of a renderer on the headless GL device, drawing
// into the back buffer through a camera that maps world x, y and z straight
// to clip space.
class ParticleRendererGlTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the cases can use the
        // renderer without checking it again.
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, kParticleGlEdge, kParticleGlEdge));
        ASSERT_TRUE(renderer_.particleRenderer && renderer_.particleRenderer->IsReady());
        Camera& camera = *renderer_.camera;
        for (Matrix4* matrix : {&camera.viewMatrix, &camera.projectionMatrix, &camera.viewProjectionMatrix,
                                &camera.inverseViewMatrix, &camera.inverseProjectionMatrix})
            *matrix = IdentityMatrix();
        camera.dirty = false;
        // Column 0 black, column 1 white.
        const std::uint32_t texels[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu};
        renderer_.device->CreateTexture2D(&columns_, 2, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0,
                                          0);
        ASSERT_TRUE(columns_);
        // The pitch is 8 bytes, two texels of 4 bytes for each row.
        columns_->Upload(0, texels, DAL_FORMAT_R8G8B8A8_UNORM, 8);
    }

    // The scene depth of every pixel.
    RefHolder<DAL_Texture2D> LinearDepth(float depth)
    {
        RefHolder<DAL_Texture2D> texture;
        // One texel is enough, because every position on the screen then reads the same depth.
        renderer_.device->CreateTexture2D(&texture, 1, 1, 1, DAL_FORMAT_R32_FLOAT, false, false, false, false, 0, 0);
        if (texture)
            texture->Upload(0, &depth, DAL_FORMAT_R32_FLOAT, 4);
        return texture;
    }

    // A square from x0 to x1 over the full height at depth z, sampling the
    // white column; with extrusion its corners are given as offsets from
    // the centre.
    std::vector<ParticleVertex> Square(float x0, float x1, float z, std::uint32_t colour)
    {
        // The corners run around the edge of the square, so corners 0 and 2 are opposite each
        // other. The split into two triangles relies on this order.
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {-1, -1, 1, 1};
        std::vector<ParticleVertex> corners(4);
        for (int corner = 0; corner < 4; ++corner)
            corners[corner] = {xs[corner], ys[corner], z, 0.0f, 0.75f, 0.75f, {}, colour};
        return corners;
    }

    // Renders one queued sequence over a fresh background and returns the frame as RGBA bytes. The
    // reset comes first so that quads of an earlier case are not drawn again.
    std::vector<std::uint8_t> Draw(std::int32_t flags, const std::vector<ParticleVertex>& corners,
                                   const RefHolder<DAL_Texture2D>& linearDepth)
    {
        ParticleRenderer& particles = *renderer_.particleRenderer;
        particles.Reset();
        particles.AddQuads(columns_, flags, corners.data(), static_cast<std::uint32_t>(corners.size()));
        // A fatal assertion needs a function returning void, so a failure here is only recorded
        // and the drawing goes on.
        EXPECT_TRUE(renderer_.context->Acquire());
        renderer_.context->BeginBackbuffer(0, true, true, false, 1.0f, 0,
                                           DAL_Colour{static_cast<float>(kParticleGlBackground[0]),
                                                      static_cast<float>(kParticleGlBackground[1]),
                                                      static_cast<float>(kParticleGlBackground[2]), 1.0f});
        renderer_.context->SetViewport(DAL_Rect{0, kParticleGlEdge, 0, kParticleGlEdge}, 0.0f, 1.0f);
        particles.Render(renderer_.context, linearDepth, true, nullptr, false);
        return EndAndReadBackbuffer();
    }

    static std::array<double, 3> PixelOf(const std::vector<std::uint8_t>& rgba, std::uint32_t x, std::uint32_t y)
    {
        // Pixel (3, 8) starts at byte (8 * 16 + 3) * 4 = 524. The alpha byte is left out of the
        // result.
        const std::size_t at = (std::size_t{y} * kParticleGlEdge + x) * 4;
        return {rgba[at] / 255.0, rgba[at + 1] / 255.0, rgba[at + 2] / 255.0};
    }

    RefHolder<DAL_Texture2D> columns_;
};

TEST_F(ParticleRendererGlTest, EachBlendClassMixesWithTheBackgroundByItsFormula)
{
    using R = ParticleRenderer;
    const std::array<std::uint32_t, 4> colour = {128, 64, 255, 102};
    const double alpha = colour[3] / 255.0;
    std::array<double, 3> linear = {};
    // The vertex colour is expected to be raised to the power 2.2 before blending, while alpha is
    // used as it is. Red 128 becomes about 0.22.
    for (int channel = 0; channel < 3; ++channel)
        linear[channel] = std::pow(colour[channel] / 255.0, 2.2);
    std::array<double, 3> alphaBlended = {};
    std::array<double, 3> added = {};
    for (int channel = 0; channel < 3; ++channel)
    {
        // For red this gives about 0.22 * 0.4 + 0.2 * 0.6 = 0.21.
        alphaBlended[channel] = linear[channel] * alpha + kParticleGlBackground[channel] * (1.0 - alpha);
        // Alpha plays no part in the additive sum. Blue would reach 1.0 + 0.6, so it has to be
        // capped as the 8-bit target caps it.
        added[channel] = std::min(1.0, linear[channel] + kParticleGlBackground[channel]);
    }
    struct Case
    {
        const char* name;
        std::int32_t flags;
        float sceneDepth;
        std::array<double, 3> expected;
    };
    // A negative scene depth means that no depth texture is passed. At 0.25 the scene lies at the
    // quad's own z, so the fade leaves nothing but the background.
    const Case cases[] = {
        {"alpha", R::kFlagAlphaBlend, -1, alphaBlended},
        {"additive", R::kFlagAdditive, -1, added},
        {"extruded", R::kFlagAlphaBlend | R::kFlagExtrusion1, -1, alphaBlended},
        {"depth-biased", R::kFlagAlphaBlend | R::kFlagDepthBiased, -1, alphaBlended},
        {"depth-faded alpha at the scene", R::kFlagAlphaBlend | R::kFlagDepthFaded, 0.25f, kParticleGlBackground},
        {"depth-faded additive at the scene", R::kFlagAdditive | R::kFlagDepthFaded, 0.25f, kParticleGlBackground},
        {"depth-faded alpha far before the scene", R::kFlagAlphaBlend | R::kFlagDepthFaded, 50.0f, alphaBlended},
    };
    // The height is written for seven cases, so it must change together with the table above.
    GoldenImage::Picture frame{kParticleGlEdge, kParticleGlEdge * 7, {}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The left half only, so that the right half shows the background.
        const std::vector<std::uint8_t> rgba =
            Draw(test.flags, Square(-1, 0, 0.25f, PackedParticleColour(colour)),
                 test.sceneDepth >= 0 ? LinearDepth(test.sceneDepth) : RefHolder<DAL_Texture2D>());
        frame.rgba.insert(frame.rgba.end(), rgba.begin(), rgba.end());
        const std::array<double, 3> inside = PixelOf(rgba, 3, 8);
        const std::array<double, 3> outside = PixelOf(rgba, 12, 8);
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(inside[channel], test.expected[channel], 2.5 / 255.0) << channel;
            // The background is 51, 102 and 153 in 8 bits, so it needs less tolerance than the
            // colour computed by the shader.
            EXPECT_NEAR(outside[channel], kParticleGlBackground[channel], 1.5 / 255.0) << channel;
        }
    }
    GoldenImage::WritePng("ParticleRendererGl.png", frame);
}
} // namespace
