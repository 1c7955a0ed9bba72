/*
 * Runs the deferred composer on GL with small made-up inputs and compares its float target with a
 * formula worked out on the CPU. SetUp builds an 8 x 2 target with its own depth buffer. A test
 * chooses material bytes in materials_ and occlusion and fog through SetSky, then calls Compose,
 * which clears, draws and reads back. Both choices have to be made before Compose, which picks
 * them up as it runs. ComposedChannel supplies the expected colours, and the last test covers a
 * renderer that was never started.
 */
#include "render/DeferredComposer.h"

#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using ComposerTexel = std::array<float, 4>;

// One column for each material byte under test; the two rows let a test notice a flipped picture.
constexpr std::uint32_t kComposedWidth = 8;
constexpr std::uint32_t kComposedRows = 2;
// Linear view depth, negative in front of the camera. It comes back in the composite's alpha and
// is separate from the 0..1 value in the depth buffer.
constexpr float kComposerViewDepth = -2.0f;
// Where geometry was drawn the depth buffer holds this, in front of the
// quad; cleared pixels hold 1.
constexpr float kComposerCoveredDepth = 0.5f;
constexpr float kComposerFarDepth = 1.0f;

// The alpha of the albedo scales the specular light, and the alpha of the self-illumination is a
// weight of its own.
const ComposerTexel kComposerAlbedo = {0.5f, 0.6f, 0.7f, 0.8f};
const ComposerTexel kComposerSelfIllumination = {0.3f, 0.2f, 0.1f, 0.4f};
const ComposerTexel kComposerDiffuse = {1.5f, 1.0f, 0.5f, 1.0f};
const ComposerTexel kComposerSpecular = {0.2f, 0.4f, 0.6f, 1.0f};
const ComposerTexel kComposerSkyLayer = {0.25f, 0.5f, 0.75f, 1.0f};

// Undoes the 2.2 gamma of a stored value, so 0.5 becomes 0.218. The formula applies it to the
// colours and the albedo's alpha, but not to the light or to the self-illumination's alpha.
double ComposerLinear(float stored)
{
    return std::pow(double{stored}, 2.2);
}

// The composer of a renderer started on headless GL, drawing into a float
// target of two rows of pixels with a depth buffer of its own.
class ComposerStageGlTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 16, 16));
        composer_ = RefHolder<DeferredComposer>::Adopt(new DeferredComposer(renderer_));
        DAL_Device& device = *renderer_.device;
        device.CreateTexture2D(&target_, kComposedWidth, kComposedRows, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, true,
                               false, false, 0, 0);
        RefHolder<DAL_Rendertarget> view;
        device.CreateRendertarget(&view, RefHolder<DAL_Texture>(target_), DAL_FORMAT_R32G32B32A32_FLOAT, 0, 0);
        RefHolder<DAL_DepthStencil> depth;
        device.CreateDepthStencil(&depth, kComposedWidth, kComposedRows, DAL_FORMAT_D24_UNORM_S8_UINT, 0);
        device.CreateFramebuffer(&framebuffer_, "composite", 0, 0);
        ASSERT_TRUE(target_ && view && depth && framebuffer_);
        framebuffer_->SetRendertarget(view, 0);
        framebuffer_->SetDepthStencil(depth);
        for (std::uint32_t column = 0; column < kComposedWidth; ++column)
            materials_[column] = 0;
    }

    // Rows of texels, the first row first in memory.
    RefHolder<DAL_Texture2D> FloatTexture(const std::vector<ComposerTexel>& texels, std::uint32_t rows = 1)
    {
        RefHolder<DAL_Texture2D> texture;
        // The number of texels must be a multiple of the rows: 16 texels in 2 rows make a width of
        // 8.
        const auto width = static_cast<std::uint32_t>(texels.size()) / rows;
        renderer_.device->CreateTexture2D(&texture, width, rows, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, false, false,
                                          false, 0, 0);
        // A texel is four floats, so a row takes 16 bytes times the width. The && keeps a failed
        // creation from reaching Upload; the caller then gets an empty holder.
        EXPECT_TRUE(texture && texture->Upload(0, texels.data(), DAL_FORMAT_R32G32B32A32_FLOAT, width * 16));
        return texture;
    }

    // A surface facing the camera in every column, with the column's
    // material byte.
    RefHolder<DAL_Texture2D> NormalTexture()
    {
        // 0.5 in red and green stands for a normal without x and y. Blue is the material byte over
        // 255, and alpha a specular exponent of 16.
        std::vector<ComposerTexel> texels;
        for (const int material : materials_)
            texels.push_back({0.5f, 0.5f, static_cast<float>(material) / 255.0f, 16.0f / 255.0f});
        return FloatTexture(texels);
    }

    void SetSky(float ssaoStrength, bool fullFog, const ComposerTexel& fogColour = {})
    {
        // Starts from the sky's present values, so settings not named here keep what they had.
        SkyParameters values = renderer_.GetSky()->GetParameters();
        values.ssaoStrength = ssaoStrength;
        values.fogNearAlpha = fullFog ? 1.0f : 0.0f;
        values.fogCtrl0W = fullFog ? 1.0f : 0.0f;
        // Near, far and sun fog share one colour, so neither distance nor the sun's direction
        // changes the expected result.
        values.fogColorNear = values.fogColorFar = values.fogColorSun = {fogColour[0], fogColour[1], fogColour[2], 1};
        renderer_.GetSky()->SetParameters(values);
    }

    // Composes over a depth buffer cleared to the depth and reads the
    // target, the first row in memory first.
    std::vector<ComposerTexel> Compose(float bufferDepth, bool withBackground, bool withOcclusion = true,
                                       const ComposerTexel& diffuse = kComposerDiffuse)
    {
        // The albedo is a single texel stretched over the target; in this form only the normal
        // texture differs from column to column.
        return Compose(bufferDepth, withBackground, withOcclusion, diffuse, FloatTexture({kComposerAlbedo}));
    }
    std::vector<ComposerTexel> Compose(float bufferDepth, bool withBackground, bool withOcclusion,
                                       const ComposerTexel& diffuse, const RefHolder<DAL_Texture2D>& albedo)
    {
        // A grey that no composed pixel is expected to have, so untouched pixels can be told
        // apart.
        const DAL_Colour clear = {0.125f, 0.125f, 0.125f, 0.125f};
        EXPECT_TRUE(renderer_.context->Acquire());
        // No geometry is drawn. Clearing the depth buffer to 0.5 makes each pixel count as
        // covered, and clearing it to 1 makes each count as far background.
        EXPECT_TRUE(renderer_.context->BeginFramebuffer(framebuffer_, true, true, false, bufferDepth, 0, &clear));
        const float depth = kComposerViewDepth;
        composer_->Compose(renderer_.context, albedo, NormalTexture(), FloatTexture({kComposerSelfIllumination}),
                           FloatTexture({{depth, depth, depth, depth}}), FloatTexture({diffuse}),
                           FloatTexture({kComposerSpecular}),
                           withOcclusion ? FloatTexture({{0.5f, 0, 0, 0}}) : RefHolder<DAL_Texture2D>(),
                           FloatTexture({kComposerSkyLayer}), withBackground);
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
        // Holds both rows, 16 texels, so index 0 to 7 is the first row by column.
        std::vector<ComposerTexel> row(kComposedWidth * kComposedRows);
        EXPECT_TRUE(renderer_.device->ReadTextureData(row.data(), RefHolder<DAL_Texture>(target_), 0, 0, 0));
        return row;
    }

    ComposerTexel OcclusionControl()
    {
        // Reads what the last Compose left in the shared effect, so it tells nothing before a
        // Compose.
        ComposerTexel value{};
        EffectManager::Instance().GetEffect("DeferredComposer.efo")->FindParameter("IN_SSAOCtrl")->GetFloat4(
            value.data());
        return value;
    }

    RefHolder<DeferredComposer> composer_;
    RefHolder<DAL_Texture2D> target_;
    RefHolder<DAL_Framebuffer> framebuffer_;
    // Read by NormalTexture at each Compose, so a change takes effect with the next one.
    int materials_[kComposedWidth] = {};
};

// The composition of one channel by mode, from the stored inputs; occlusion
// is the factor on the diffuse light.
double ComposedChannel(int mode, std::size_t channel, double occlusion)
{
    // For red in mode 0 without occlusion: a is 0.218, d 1.5, sp 0.612 * 0.2 = 0.122 and s 0.071,
    // which gives 0.326 + 0.009 = 0.335.
    const double a = ComposerLinear(kComposerAlbedo[channel]);
    const double s = ComposerLinear(kComposerSelfIllumination[channel]);
    const double sa = kComposerSelfIllumination[3];
    const double d = kComposerDiffuse[channel] * occlusion;
    const double sp = ComposerLinear(kComposerAlbedo[3]) * kComposerSpecular[channel];
    switch (mode)
    {
    case 1:
        // Blends from the lit surface towards the self-illumination; the weight of 0.4 keeps 60 %
        // of the lit colour.
        return (a * d + sp * a) + sa * (s - (a * d + sp * a));
    case 2:
        // Self-illumination acts as extra light at four times its value, and the albedo tints the
        // highlight.
        return a * (d + 4 * s) + sp * a;
    case 3:
        // The albedo glows by itself at 4 * 0.4 = 1.6 times its value; d does not appear, so
        // diffuse light and occlusion have no effect.
        return a * 4 * sa + sp * s;
    case 4:
        return a * (d + 4 * sa) + sp * s;
    default:
        // Mode 0, and also what unknown modes fall back to.
        return a * d + sp * s;
    }
}
} // namespace

TEST_F(ComposerStageGlTest, EachColumnComposesByTheModeOfItsMaterialByte)
{
    // Modes 0..4, two unknown modes, and the normalized model's byte of
    // mode 3 (35 = 32 + 3).
    const int materials[kComposedWidth] = {0, 1, 2, 3, 4, 5, 31, 35};
    std::copy(std::begin(materials), std::end(materials), materials_);
    SetSky(0.5f, false);
    const std::vector<ComposerTexel> row = Compose(kComposerCoveredDepth, false);
    // Occlusion 0.5 at strength 0.5 leaves 0.75, squared on the diffuse light.
    const double occlusion = 0.75 * 0.75;
    for (std::uint32_t column = 0; column < kComposedWidth; ++column)
    {
        SCOPED_TRACE(materials[column]);
        // The low five bits select the mode: 35 becomes 3, while 31 stays 31 and falls back to
        // mode 0.
        for (std::size_t channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(row[column][channel], ComposedChannel(materials[column] % 32, channel, occlusion), 2.0 / 255);
        EXPECT_EQ(row[column][3], kComposerViewDepth);
    }
    // Mode 3 takes neither the diffuse light nor the occlusion.
    const ComposerTexel noLight = {0, 0, 0, 1};
    // Strength and light both change against the first run, yet column 3, which holds material 3,
    // must keep its colour.
    SetSky(1.0f, false);
    const std::vector<ComposerTexel> dark = Compose(kComposerCoveredDepth, false, true, noLight);
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_FLOAT_EQ(dark[3][channel], row[3][channel]);
}

TEST_F(ComposerStageGlTest, OcclusionCountsOnlyWithItsTextureAndAStrengthAboveTheThreshold)
{
    struct Case
    {
        bool texture;
        float strength;
        float expected;
    };
    // The threshold itself counts as off: 1e-4 gives 0 and 2e-4 passes through. Without a texture
    // the strength is forced to 0 whatever the sky says.
    const Case cases[] = {{true, 0.5f, 0.5f}, {false, 0.5f, 0.0f}, {true, 1e-4f, 0.0f}, {true, 2e-4f, 2e-4f}};
    for (const Case& test : cases)
    {
        SetSky(test.strength, false);
        const std::vector<ComposerTexel> row = Compose(kComposerCoveredDepth, false, test.texture);
        EXPECT_EQ(OcclusionControl(), (ComposerTexel{test.expected, 0, 0, 0})) << test.texture << " " << test.strength;
        if (!test.texture)
        {
            // With occlusion off the diffuse light keeps its full factor of 1.
            EXPECT_NEAR(row[0][0], ComposedChannel(0, 0, 1.0), 2.0 / 255);
        }
    }
}

TEST_F(ComposerStageGlTest, FullFogGivesTheFogColourAndNoChannelPasses128)
{
    const ComposerTexel fog = {0.5f, 0.6f, 0.7f, 1};
    // The sky takes the fog colour as stored; the composite shows it linear, 0.5 as 0.218, with
    // nothing left of the surface.
    SetSky(1.0f, true, fog);
    const std::vector<ComposerTexel> fogged = Compose(kComposerCoveredDepth, false);
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(fogged[0][channel], ComposerLinear(fog[channel]), 2.0 / 255) << channel;

    SetSky(1.0f, false);
    // Light of 10000 on a linear albedo of 0.218 would give about 2176, so red, green and blue all
    // hit the limit exactly.
    const std::vector<ComposerTexel> bright = Compose(kComposerCoveredDepth, false, false, {1e4f, 1e4f, 1e4f, 1});
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_EQ(bright[0][channel], 128.0f) << channel;
}

TEST_F(ComposerStageGlTest, TheBackgroundLayerFillsOnlyPixelsAtTheFarPlaneAndOnlyWhenAsked)
{
    SetSky(1.0f, false);
    // Background pixels carry the far distance in alpha, where composed pixels carry their view
    // depth.
    const float far = renderer_.camera->farDistance;
    struct Case
    {
        float bufferDepth;
        bool withBackground;
        ComposerTexel expected;
    };
    const ComposerTexel clear = {0.125f, 0.125f, 0.125f, 0.125f};
    // Occlusion 0.5 at full strength halves the light's factor.
    const ComposerTexel composed = {float(ComposedChannel(0, 0, 0.5 * 0.5)), 0, 0, kComposerViewDepth};
    // At depth 1 the sky fills the pixel or, if not asked for, the clear colour stays, so the
    // composition itself skips such pixels. At 0.5 the sky must not replace the composed result.
    const Case cases[] = {
        {kComposerFarDepth, true, {kComposerSkyLayer[0], kComposerSkyLayer[1], kComposerSkyLayer[2], far}},
        {kComposerFarDepth, false, clear},
        {kComposerCoveredDepth, true, composed},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.bufferDepth << " " << test.withBackground);
        const std::vector<ComposerTexel> row = Compose(test.bufferDepth, test.withBackground);
        for (const ComposerTexel& texel : row)
        {
            // Only red and alpha are compared, which is why the composed case leaves green and
            // blue at 0.
            EXPECT_NEAR(texel[0], test.expected[0], 2.0 / 255);
            EXPECT_EQ(texel[3], test.expected[3]);
        }
    }
}

TEST_F(ComposerStageGlTest, TheCompositeKeepsTheRowsOfTheGBuffer)
{
    SetSky(1.0f, false);
    // Alpha 0 masks out the specular light. The first row is dark and the second white, so a
    // flipped composite would swap about 0.07 and 1.5 in red.
    std::vector<ComposerTexel> albedo(kComposedWidth, {0.25f, 0.25f, 0.25f, 0.0f});
    albedo.resize(kComposedWidth * kComposedRows, {1.0f, 1.0f, 1.0f, 0.0f});
    const std::vector<ComposerTexel> composed =
        Compose(kComposerCoveredDepth, false, false, kComposerDiffuse, FloatTexture(albedo, kComposedRows));
    // Without specular light the composite is the albedo times the diffuse.
    EXPECT_NEAR(composed.front()[0], ComposerLinear(0.25f) * kComposerDiffuse[0], 2.0 / 255);
    EXPECT_NEAR(composed.back()[0], kComposerDiffuse[0], 2.0 / 255);
}

TEST(ComposerStageWithoutEffectTest, WithoutItsEffectTheComposerHasNoPassesAndDrawsNothing)
{
    // A renderer that never started: no device, no effects.
    Renderer renderer;
    const RefHolder<DeferredComposer> composer = RefHolder<DeferredComposer>::Adopt(new DeferredComposer(renderer));
    EXPECT_EQ(composer->GetComposePass(), nullptr);
    EXPECT_EQ(composer->GetPassThruPass(), nullptr);
    // The command buffer holder is empty, so Compose has to return before it uses it.
    composer->Compose(RefHolder<DAL_Commandbuffer>(), {}, {}, {}, {}, {}, {}, {}, {}, true);
    // Has to cope with having no device and no passes as well.
    composer->RestoreResources();
}
