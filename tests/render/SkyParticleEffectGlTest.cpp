#include "support/BuiltInEffectGl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Colour4 = std::array<float, 4>;

double Lerped(double a, double b, double t)
{
    return a + t * (b - a);
}

// The tests read the pixel at (32, 32) of 64.
constexpr std::uint32_t kSkyProbe = 32;

// Rows that put world x on clip x, world z on clip y and drop world y, so
// that a level piece of the dome covers the screen.
const std::vector<float> kTopDownRows = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
// Rows that keep x and y and put everything at clip depth 0.
const std::vector<float> kFlatRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

class SkyParticleGl : public BuiltInEffectGl
{
protected:
    EffectPass* FoundPass(const char* effect, const char* technique, const char* pass)
    {
        EffectPass* found = Pass(effect, technique, pass);
        EXPECT_NE(found, nullptr) << effect << " " << technique << " " << pass;
        return found;
    }

    void SetFloat(const char* name, float value)
    {
        if (EffectParameter* parameter = Parameter(name))
            parameter->SetFloat(value);
    }
    void SetColour(const char* name, const Colour4& colour) { SetFloat4(name, colour[0], colour[1], colour[2], colour[3]); }

    std::vector<float> DrawnTexel(EffectPass& pass, const std::vector<VertexInput>& inputs,
                                  const std::vector<float>& vertices, const DAL_Colour& clear = {0, 0, 0, 0})
    {
        const Target target = FloatTarget();
        DrawInto(target, pass, inputs, vertices, clear);
        return FloatTexel(target, kSkyProbe, kSkyProbe);
    }
};

::testing::AssertionResult ColourNear(const std::vector<float>& actual, const std::array<double, 4>& expected,
                                      double tolerance = 2e-4)
{
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        if (!(std::abs(actual[channel] - expected[channel]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << actual[channel] << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

// A level square of the unit dome at the height, normals straight up,
// covering the screen through kTopDownRows.
std::vector<float> DomeSquare(float height)
{
    std::vector<float> vertices;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        vertices.insert(vertices.end(), {kFullScreenQuad[at], height, kFullScreenQuad[at + 1], 0.5f, 1, 0.5f});
    return vertices;
}
const std::vector<VertexInput> kDomeInputs = {{"POSITION", 0, 3}, {"NORMAL", 0, 3}};

// The sky's fixed colours: one gradient colour, a constant tint and the
// fog colour.
const Colour4 kSkyGradient = {0.2f, 0.3f, 0.4f, 1};
const Colour4 kSkyConstant = {0.9f, 0.1f, 0.5f, 0.25f};
const Colour4 kSkyFog = {0.6f, 0.5f, 0.4f, 0.5f};

class SkyEffectGlTest : public SkyParticleGl
{
protected:
    // The dome placed by kTopDownRows, one gradient colour, the sun above or
    // below, and fog of amount fogAmount whose height term takes a base of 0
    // to the power 0.
    void SetSky(float sunHeight, float fogAmount)
    {
        SetMatrix("IN_CameraProjectionMatrix", kTopDownRows);
        SetFloat4("IN_SkyBoxTrn", 1, 1, 1, 0);
        SetFloat4("IN_SkyBoxSize", 1, 1, 1, 0);
        for (const char* name : {"IN_SkyColorLow", "IN_SkyColorMid", "IN_SkyColorTop"})
            SetColour(name, kSkyGradient);
        SetColour("IN_SkyColorConst", kSkyConstant);
        SetFloat4("IN_SkySunColor", 0.5f, 0.5f, 0.5f, 1);
        SetFloat4("IN_SkySunGlowColor", 0.25f, 0.25f, 0.25f, 1);
        SetFloat4("IN_SkySunPosition", 0, sunHeight, 0, 0);
        SetFloat4("IN_FogColorNear", kSkyFog[0], kSkyFog[1], kSkyFog[2], fogAmount);
        SetFloat4("IN_FogColorFar", 0, 0, 0, -100);
        SetFloat4("IN_FogColorSun", kSkyFog[0], kSkyFog[1], kSkyFog[2], 0);
        SetFloat4("IN_FogCtrl0", 0, 0, 1, 1);
        SetFloat4("IN_FogCtrl1", 0, 0, 0, 0);
        SetFloat4("IN_FogCtrl2", 1, 1, 1, 1);
    }
};

TEST_F(SkyEffectGlTest, LowQualityMixesTheGradientTintAndFogAndTheHorizonGetsNoSun)
{
    struct Case
    {
        float height;
        float sunHeight;
    };
    // The sun below the dome, then above it but on a vertex at the horizon;
    // a vertex above the horizon facing the risen sun gets its full colour.
    const Case cases[] = {{0.8f, -10}, {0, 10}, {0.5f, 10}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.height);
        EffectPass* pass = FoundPass("DrawSkyBox.efo", "RenderLowQuality", "WithoutCloudsBlending");
        ASSERT_NE(pass, nullptr);
        SetSky(test.sunHeight, 0.5f);
        const std::vector<float> texel = DrawnTexel(*pass, kDomeInputs, DomeSquare(test.height));

        // The glow is worked out at the vertices, which all lie one unit from
        // the centre in x and z, and interpolated.
        double glow = 0;
        if (test.height > 0 && test.sunHeight > 0)
        {
            const double toSun[3] = {1, 8.0 * test.sunHeight - (test.height - 2.75), 1};
            const double facing = toSun[1] / std::sqrt(toSun[0] * toSun[0] + toSun[1] * toSun[1] + toSun[2] * toSun[2]);
            const double intensity = std::pow(facing, 12.0) * std::min(1.0, 10.0 * test.height);
            glow = Lerped(0.25, 0.5, intensity) * intensity;
        }
        std::array<double, 4> expected = {0, 0, 0, 1};
        for (std::size_t c = 0; c < 3; ++c)
            expected[c] = Lerped(Lerped(kSkyGradient[c] + glow, kSkyConstant[c], kSkyConstant[3]), kSkyFog[c], 0.5);
        EXPECT_TRUE(ColourNear(texel, expected));
    }
}

TEST_F(SkyEffectGlTest, CloudsBlendOnlyAbove1Over255AndStarsOnlyAboveAHundredth)
{
    // The "from" clouds cover the red layer fully, the "to" clouds are
    // empty; the sky is high enough for full cloud density and star fade.
    const Colour4 ambient = {0.1f, 0.7f, 0.2f, 1};
    struct Case
    {
        float blend;
        float stars;
        double density;
    };
    const Case cases[] = {
        {0, 0, 1 / 1.01},
        {1 / 255.0f, 0, 1 / 1.01},
        {0.5f, 0, 0.25 / 0.51},
        {0, 0.01f, 1 / 1.01},
        {0, 0.5f, 1 / 1.01},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.blend) + " " + std::to_string(test.stars));
        EffectPass* pass = FoundPass("DrawSkyBox.efo", "RenderHighQuality", "WithCloudsBlending");
        ASSERT_NE(pass, nullptr);
        SetSky(-10, 0);
        SetColour("IN_SkyColorConst", {0, 0, 0, 0});
        SetFloat("IN_CloudsDensity", 1);
        SetFloat("IN_CloudsBlend", test.blend);
        SetFloat("IN_StarFactor", test.stars);
        SetColour("IN_CloudsAmbient", ambient);
        SetFloat4("IN_CloudsDiffuse", 1, 1, 1, 1);
        SetTexture("IN_CloudsFrom", SolidFloatTexture({1, 0, 0, 1}));
        SetTexture("IN_CloudsTo", SolidFloatTexture({0, 0, 0, 1}));
        SetTexture("IN_Starfield", SolidFloatTexture({1, 1, 1, 1}));
        SetTexture("IN_SunMoonFrom", SolidFloatTexture({1, 1, 1, 1}));
        SetTexture("IN_SunMoonTo", SolidFloatTexture({1, 1, 1, 1}));
        const std::vector<float> texel = DrawnTexel(*pass, kDomeInputs, DomeSquare(1));

        const double stars = test.stars > 0.01f ? test.stars : 0;
        std::array<double, 4> expected = {0, 0, 0, 1 + stars};
        for (std::size_t c = 0; c < 3; ++c)
            expected[c] = Lerped(kSkyGradient[c] + stars, ambient[c], test.density);
        EXPECT_TRUE(ColourNear(texel, expected, 1e-3));
    }
}

// Particle vertices: position, colour, texture coordinates and the two
// camera-plane offsets.
const std::vector<VertexInput> kParticleInputs = {
    {"POSITION", 0, 3}, {"COLOR", 0, 4}, {"TEXCOORD", 0, 2}, {"TEXCOORD", 1, 4}};

// A white particle over the whole screen at world depth z.
std::vector<float> ParticleSquare(float z, float red = 1)
{
    std::vector<float> vertices;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        vertices.insert(vertices.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], z, red, 1, 1, 1,
                                         kFullScreenQuad[at + 2], kFullScreenQuad[at + 3], 0, 0, 0, 0});
    return vertices;
}

class ParticleEffectGlTest : public SkyParticleGl
{
protected:
    EffectPass* ParticlePass(const char* pass, float alphaFade, const Colour4& base)
    {
        EffectPass* found = FoundPass("DrawParticles.efo", "RenderParticles", pass);
        if (found == nullptr)
            return nullptr;
        SetMatrix("IN_CameraMatrix", kIdentityRows);
        SetMatrix("IN_CameraMatrixInv", kIdentityRows);
        SetMatrix("IN_CameraProjectionMatrix", kFlatRows);
        SetFloat4("IN_ParticleFogCtrl", 1, 0, 0, alphaFade);
        SetFloat4("IN_SoftZDistance", 0, 0.5f, 0, 0);
        SetFloat4("IN_FogCtrl2", 1, 1, 1, 1);
        SetTexture("IN_TextureBase", SolidFloatTexture(base));
        return found;
    }
};

TEST_F(ParticleEffectGlTest, SoftParticlesVanishAtTheSceneDepth)
{
    const Colour4 base = {0.5f, 0.5f, 0.5f, 0.8f};
    const double linear = std::pow(0.5, 2.2);
    struct Case
    {
        const char* pass;
        float sceneDepth;
        float alphaFade;
        std::array<double, 4> expected;
    };
    const Case cases[] = {
        {"p2", -5, 1, {linear, linear, linear, 0}},
        {"p3", -5, 1, {linear, linear, linear, 0}},
        {"p5", -5, 0, {0, 0, 0, 0.8}},
        {"p2", -4, 1, {linear, linear, linear, 0.4}},
        {"p0", -5, 1, {linear, linear, linear, 0.8}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.pass) + " " + std::to_string(test.sceneDepth));
        EffectPass* pass = ParticlePass(test.pass, test.alphaFade, base);
        ASSERT_NE(pass, nullptr);
        SetTexture("IN_TextureLinearZ", SolidFloatTexture({test.sceneDepth, test.sceneDepth, test.sceneDepth, test.sceneDepth}));
        EXPECT_TRUE(ColourNear(DrawnTexel(*pass, kParticleInputs, ParticleSquare(-5)), test.expected));
    }
}

TEST_F(ParticleEffectGlTest, DistortionWithoutAnOffsetIsDiscardedAndOtherwiseReadsTheBackBuffer)
{
    const DAL_Colour clear{0.1f, 0.2f, 0.3f, 0.4f};
    struct Case
    {
        Colour4 base;
        std::array<double, 4> expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0, 1}, {0.1, 0.2, 0.3, 0.4}},
        {{1, 0.5f, 0, 1}, {0, 1, 0, 1}},
    };
    for (const Case& test : cases)
    {
        EffectPass* pass = ParticlePass("p6", 1, test.base);
        ASSERT_NE(pass, nullptr);
        SetTexture("IN_TextureBackBuffer", SolidFloatTexture({0, 1, 0, 1}));
        EXPECT_TRUE(ColourNear(DrawnTexel(*pass, kParticleInputs, ParticleSquare(-5), clear), test.expected))
            << test.base[0];
    }
}

TEST_F(ParticleEffectGlTest, DepthBiasBringsAPreExpandedParticleInFrontOfGeometryAtItsDepth)
{
    for (const float bias : {0.0f, 0.1f})
    {
        SCOPED_TRACE(bias);
        // Red geometry over the whole screen.
        const Target target = FloatTarget();
        BeginOverGeometry(target, {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1});
        ASSERT_FALSE(HasFatalFailure());

        // A white particle at the same depth, its bias in POSITION.w.
        EffectPass* particle = ParticlePass("p7", 1, {1, 1, 1, 1});
        ASSERT_NE(particle, nullptr);
        SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
        std::vector<float> corners;
        for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
            corners.insert(corners.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], 0, bias, 1, 1, 1, 1,
                                           kFullScreenQuad[at + 2], kFullScreenQuad[at + 3]});
        DrawVertices(*particle, {{"POSITION", 0, 4}, {"COLOR", 0, 4}, {"TEXCOORD", 0, 2}}, corners);
        commandbuffer_->EndFramebuffer();

        const std::vector<float> texel = FloatTexel(target, kSkyProbe, kSkyProbe);
        EXPECT_TRUE(ColourNear(texel, bias > 0 ? std::array<double, 4>{1, 1, 1, 1} : std::array<double, 4>{1, 0, 0, 1}));
    }
}
} // namespace
