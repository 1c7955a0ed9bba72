#include "support/LayerRenderer.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleScreenTriangles.h"
#include "particles/ParticleState.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr std::array<double, 3> kScreenGlBackground = {0.2, 0.4, 0.6};

// Every channel of the pixel (red in the low byte) within 1.5 steps.
::testing::AssertionResult ScreenPixelNear(std::uint32_t pixel, const std::array<double, 3>& expected)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        const double got = (pixel >> (8 * channel) & 0xFF) / 255.0;
        if (std::fabs(got - expected[static_cast<std::size_t>(channel)]) * 255.0 > 1.5)
            return ::testing::AssertionFailure() << "channel " << channel << " is " << got * 255.0 << ", expected "
                                                 << expected[static_cast<std::size_t>(channel)] * 255.0;
    }
    return ::testing::AssertionSuccess();
}

// A screen-space effect drawn into the overlay layer of a renderer on the
// headless GL device, whose 16 x 16 back buffer shows the whole virtual
// screen.
class ParticleScreenGlTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ResetParticleStateForTests();
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL));
        for (std::size_t i = 0; i < 3; ++i)
            renderer_.clearColor[i] = static_cast<float>(kScreenGlBackground[i]);
        renderer_.clearColor[3] = 1.0f;
        white_ = SolidTexture(0xFFFFFFFFu);
        runtime_.reset(new ParticleEffectRuntime);
        ASSERT_NE(runtime_, nullptr);
    }
    void TearDown() override
    {
        runtime_.reset();
        ResetParticleStateForTests();
    }

    // An emitter of one half-transparent sprite of 640 x 720 at x on the
    // virtual screen relative to the effect, tinted by its mask colour.
    void AddHalfScreenSprite(ModelEmitterData& definition, bool alphaBlend, float x, std::uint32_t maskColour)
    {
        definition.flags = kNoRotationCurve | kNoSizeCurves | (1 << 3);
        definition.spriteWidth = 640.0f;
        definition.spriteHeight = 720.0f;
        definition.sheetStepV = 1.0f;
        definition.alphaBlend = alphaBlend;
        definition.textures.push_back(white_);
        auto* state = new EmitterState;
        ASSERT_NE(state, nullptr);
        runtime_->emitters.push_back(state);
        state->particleDef = &definition;
        Particle* particle = state->AddParticle();
        ASSERT_NE(particle, nullptr);
        particle->position[0] = x;
        particle->size = 1.0f;
        particle->maskColour = maskColour;
    }

    std::vector<std::uint32_t> RenderFrame()
    {
        renderer_.Render(nullptr, false, false, nullptr);
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), kWidth, kHeight, kWidth * 4));
        return pixels;
    }
    // y counts from the top.
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>((kHeight - 1 - y) * kWidth + x)];
    }

    RefHolder<DAL_Texture2D> white_;
    std::unique_ptr<ParticleEffectRuntime> runtime_;
};

TEST_F(ParticleScreenGlTest, SpritesMixWithTheBackgroundByTheirBlending)
{
    ModelEmitterData blended;
    ModelEmitterData added;
    // Half white over the left half, half red added on the right half.
    AddHalfScreenSprite(blended, true, -320.0f, 0x80FFFFFFu);
    AddHalfScreenSprite(added, false, 320.0f, 0x80FF0000u);
    Layer2D& overlay = Overlay();
    BeginFrame(overlay);
    SetParticleScreenTarget(&overlay);
    ParticleEffectData data;
    ASSERT_TRUE(data.DrawScreenSpace(*runtime_, 640.0f, 360.0f, -1, -1, 0xFFFFFFFFu, nullptr, 1.0f, 1.0f));
    SetParticleScreenTarget(nullptr);

    const std::vector<std::uint32_t> pixels = RenderFrame();
    const double alpha = 128.0 / 255.0;
    const std::array<double, 3> mixed = {alpha + kScreenGlBackground[0] * (1 - alpha),
                                         alpha + kScreenGlBackground[1] * (1 - alpha),
                                         alpha + kScreenGlBackground[2] * (1 - alpha)};
    // Additive words carry the alpha in their channels.
    const std::array<double, 3> reddened = {kScreenGlBackground[0] + alpha, kScreenGlBackground[1],
                                            kScreenGlBackground[2]};
    for (const int y : {1, 8, 14})
    {
        EXPECT_TRUE(ScreenPixelNear(At(pixels, 3, y), mixed)) << "left, row " << y;
        EXPECT_TRUE(ScreenPixelNear(At(pixels, 12, y), reddened)) << "right, row " << y;
    }
}
} // namespace
