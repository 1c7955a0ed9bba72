/*
 * Draws the deferred lighting, shadow, occlusion, filter and composition passes one at a time on
 * GL and compares the result with values worked out in doubles on the CPU. A test fetches a pass,
 * then sets its parameters and input textures, draws into float targets and reads the probe texel.
 * Tests of the depth test open the target over half a screen of geometry and read one texel on
 * either side of its edge. The composer's fixture adds its inputs to the lighter's flat G-buffer.
 */
#include "render/ShadowMaps.h"
#include "support/BuiltInEffectGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Vec3 = std::array<double, 3>;
using GBufferTexel = std::array<float, 4>;

double Dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Normalized(const Vec3& v)
{
    // The vector must not be zero, as the length is a divisor.
    const double length = std::sqrt(Dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}
double Saturated(double x)
{
    return std::clamp(x, 0.0, 1.0);
}
double Mixed(double a, double b, double t)
{
    // Gives a at t = 0 and b at t = 1; t is not clamped.
    return a + t * (b - a);
}

// The G-buffer's second target for a view-space normal, a material byte
// and a specular exponent.
GBufferTexel EncodedSurface(const Vec3& normal, int material, double exponent)
{
    // Projects the normal by its z, then scales the result into 0..1. For (0.48, 0.6, 0.64), x
    // gives 0.48 / 1.64 / 1.125 * 0.5 + 0.5 = 0.630; a normal straight at the camera gives 0.5
    // twice. A z of -1 would divide by zero.
    const auto encode = [&](double c) { return float(Saturated(c / (normal[2] + 1) / 1.125 * 0.5 + 0.5)); };
    return {encode(normal[0]), encode(normal[1]), float(material / 255.0), float(exponent / 255.0)};
}

// The linear depth that the tests' G-buffers hold, and the clip x and y at
// the centre of the pixel the tests read (32, 32 of 64).
constexpr double kDepth = -2;
constexpr std::uint32_t kProbe = 32;
// Comes to 32.5 / 32 - 1 = 0.015625: the probe lies just off the middle of the screen, so the
// direction to the eye is not exactly the z axis.
constexpr double kProbeClip = (kProbe + 0.5) / 32.0 - 1;

// A perspective projection from 1 to 100 with unit x and y scales, as rows.
const std::vector<float> kProjectionRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101 / 99.0f, -1, 0, 0, -200 / 99.0f, 0};

// The deferred passes run one at a time on G-buffer, depth and light
// targets that the tests make; the outputs go to float targets.
class DeferredEffectGlTest : public BuiltInEffectGl
{
protected:
    EffectPass* DeferredPass(const char* effect, const char* technique, const char* pass)
    {
        // A missing pass is recorded as a failure, but the null still goes back, so callers assert
        // on it before use. Tests that expect a pass to be absent call Pass directly.
        EffectPass* found = Pass(effect, technique, pass);
        EXPECT_NE(found, nullptr) << effect << " " << pass;
        if (found != nullptr)
            SetFloat4("IN_Viewport", 1, 1, 0, 0);
        return found;
    }

    // A flat surface facing the camera at the tests' depth.
    void BindFlatGBuffer(const GBufferTexel& surface)
    {
        // Solid textures give the same value wherever a pass samples them, so neighbouring texels
        // show neither an edge nor a step in depth.
        SetTexture("IN_NBufferTexture", SolidFloatTexture(surface));
        SetTexture("IN_DepthTexture", SolidFloatTexture({float(kDepth), float(kDepth), float(kDepth), float(kDepth)}));
    }

    // The pass over the whole screen into diffuse and specular targets.
    std::array<std::vector<float>, 2> LightTargets(EffectPass& pass, const std::vector<VertexInput>& inputs,
                                                   const std::vector<float>& vertices)
    {
        const Target diffuse = FloatTarget();
        const Target specular = AddFloatTarget(diffuse, 1);
        // Both targets start at zero, so the texels read hold the light of this one draw.
        const DAL_Colour clears[2] = {};
        // One draw fills both targets, the second through the attachment added above.
        DrawInto(diffuse, pass, inputs, vertices, clears);
        return {FloatTexel(diffuse, kProbe, kProbe), FloatTexel(specular, kProbe, kProbe)};
    }

    std::vector<float> Output(EffectPass& pass)
    {
        // A fresh target for each call, so two passes drawn one after the other do not mix.
        const Target target = FloatTarget();
        DrawInto(target, pass, kQuadInputs, kFullScreenQuad);
        return FloatTexel(target, kProbe, kProbe);
    }
};

::testing::AssertionResult RgbNear(const std::vector<float>& actual, const Vec3& expected, double tolerance = 1e-4)
{
    for (std::size_t channel = 0; channel < 3; ++channel)
    {
        // The tolerance is absolute up to 1 and relative above it: 1e-4 allows 4e-4 at an expected
        // 4. The negated comparison also makes a NaN fail.
        if (!(std::abs(actual[channel] - expected[channel]) <= tolerance * std::max(1.0, std::abs(expected[channel]))))
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << actual[channel] << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DeferredEffectGlTest, SunLightsByTheMaterialBytesModelTheDecodedNormalAndTheShadowMask)
{
    // Already of unit length, as are the normals below; the lighting formulas rely on that.
    const Vec3 towardsSun = {0, 0.6, 0.8};
    const Vec3 colour = {1, 0.5, 0.25};
    const Vec3 ambient = {0.1, 0.2, 0.3};
    const Vec3 specularColour = {0.5, 1, 2};
    struct Case
    {
        Vec3 normal;
        int material;
        double exponent;
        double shadowMask;
    };
    // Byte 0: plain model; 32: the normalized model (composition mode 0).
    // A shadow mask below 1 takes the filtered-mask pass.
    const Case cases[] = {
        {{0, 0, 1}, 0, 16, 1},
        {{0, 0, 1}, 32, 16, 1},
        {{0.48, 0.6, 0.64}, 0, 40, 1},
        {{0.48, 0.6, 0.64}, 32, 40, 1},
        {{0.48, 0.6, 0.64}, 32, 40, 0.125},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.material);
        // Masked cases read the term from IN_SSAOTexture, and the others use a pass that needs no
        // mask.
        const bool masked = test.shadowMask < 1;
        EffectPass* pass =
            DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", masked ? "ShadowsBilateral" : "NoShadows");
        ASSERT_NE(pass, nullptr);
        if (masked)
            SetTexture("IN_SSAOTexture", SolidFloatTexture({float(test.shadowMask), 0, 0, 0}));
        SetFloat4("IN_InvProjectionDiagonal", 1, 1, 0, 0);
        SetFloat4("IN_AtmosphereSpecularModifier", 0, 0, 0, 1);
        SetFloat4("IN_DefaultLightDirection", float(towardsSun[0]), float(towardsSun[1]), float(towardsSun[2]), 0);
        SetFloat4("IN_DefaultLightColor", float(colour[0]), float(colour[1]), float(colour[2]), 0);
        SetFloat4("IN_DefaultLightAmbient", float(ambient[0]), float(ambient[1]), float(ambient[2]), 0);
        SetFloat4("IN_DefaultLightSpecular", float(specularColour[0]), float(specularColour[1]),
                  float(specularColour[2]), 0);
        BindFlatGBuffer(EncodedSurface(test.normal, test.material, test.exponent));
        const auto [diffuse, specular] = LightTargets(*pass, kQuadInputs, kFullScreenQuad);

        // With unit projection scales, x and y are the clip position times the distance: 0.015625
        // * 2 = 0.03125, at z = -2.
        const Vec3 position = {kProbeClip * -kDepth, kProbeClip * -kDepth, kDepth};
        // The eye is the origin of view space, so the way to it is the negated position.
        const Vec3 towardsEye = Normalized({-position[0], -position[1], -position[2]});
        const Vec3 halfway = Normalized(
            {towardsSun[0] + towardsEye[0], towardsSun[1] + towardsEye[1], towardsSun[2] + towardsEye[2]});
        // For the tilted normal this is 0.6 * 0.6 + 0.64 * 0.8 = 0.872.
        const double facing = Saturated(Dot(test.normal, towardsSun));
        double k = std::pow(Saturated(Dot(halfway, test.normal)), test.exponent);
        if (test.material == 32)
        {
            // The normalized model scales the highlight by its exponent. For the flat normal lh is
            // about 0.95, so 17 / 6.8 gives about 2.5. The floor of 0.05 bounds the divisor when
            // lh nears 0, and the result is clamped to 1.
            const double lh = Saturated(Dot(towardsSun, halfway));
            k = Saturated((1 + test.exponent) / std::max(8 * lh * lh * lh, 0.05) * k);
        }
        // The mask dims the sun but not the ambient light, which is added unscaled below.
        const double lit = facing * test.shadowMask;
        // The highlight fades only where the lit factor is below a quarter: 0.872 * 0.125 = 0.109
        // leaves 0.436 of it, while an unmasked 0.872 leaves it whole.
        k *= std::min(1.0, 4 * lit);
        EXPECT_TRUE(RgbNear(diffuse, {lit * colour[0] + ambient[0], lit * colour[1] + ambient[1],
                                      lit * colour[2] + ambient[2]}));
        EXPECT_TRUE(RgbNear(specular, {k * specularColour[0], k * specularColour[1], k * specularColour[2]}));
        EXPECT_EQ(diffuse[3], 1.0f);
    }
}

TEST_F(DeferredEffectGlTest, SunPassesLightOnlyWhereGeometryLies)
{
    for (const char* name : {"NoShadows", "ShadowsBilateral"})
    {
        SCOPED_TRACE(name);
        // Geometry over the lower-left half; the rest keeps the far depth.
        const Target target = FloatTarget();
        BeginOverGeometry(target, {-1, -1, 1, -1, -1, 1});
        // A fatal failure in a helper leaves only that helper, so the test has to look for it
        // before it draws.
        ASSERT_FALSE(HasFatalFailure());
        EffectPass* sun = DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", name);
        ASSERT_NE(sun, nullptr);
        SetFloat4("IN_InvProjectionDiagonal", 1, 1, 0, 0);
        SetFloat4("IN_AtmosphereSpecularModifier", 0, 0, 0, 1);
        SetFloat4("IN_DefaultLightDirection", 0, 0, 1, 0);
        SetFloat4("IN_DefaultLightColor", 0.5f, 0.5f, 0.5f, 0);
        SetFloat4("IN_DefaultLightAmbient", 0.25f, 0.25f, 0.25f, 0);
        SetFloat4("IN_DefaultLightSpecular", 0, 0, 0, 0);
        // A full mask lets both passes share one expected value: 0.5 of sun plus 0.25 of ambient
        // is 0.75.
        SetTexture("IN_SSAOTexture", SolidFloatTexture({1, 0, 0, 0}));
        BindFlatGBuffer(EncodedSurface({0, 0, 1}, 0, 16));
        DrawVertices(*sun, kQuadInputs, kFullScreenQuad);
        // The framebuffer was opened by BeginOverGeometry and has to be closed before its texels
        // are read.
        commandbuffer_->EndFramebuffer();

        // The triangle's long edge runs where x + y is 64, so (8, 8) lies on geometry and (56, 56)
        // does not.
        EXPECT_TRUE(RgbNear(FloatTexel(target, 8, 8), {0.75, 0.75, 0.75}));
        EXPECT_TRUE(RgbNear(FloatTexel(target, 56, 56), {0, 0, 0}));
    }
}

// The shadows-only pass writes the term; the sun's shadowed pass lights by
// it. The lighter's shadow matrices start from the camera's space (the
// renderer folds the inverse view into them), so where the camera stands
// must not move the lookup.
TEST_F(DeferredEffectGlTest, SunShadowFilterCountsNineOfItsTwentyFiveTapsAsFullLight)
{
    struct Case
    {
        const char* name;
        // The taps, counted -2..2 from the probe's, that meet a stored 1
        // (in front of the point): columns and rows.
        std::vector<int> columns, rows;
        float expected;
        // A cascade that held no casters this frame is a cleared map.
        float casters = 1.0f;
    };
    // The lit taps are counted, divided by nine and capped at 1: 3 x 3 taps are full light, 2 x 3
    // give 6 / 9 and 5 x 1 give 5 / 9. The last two cases hold the same empty map and differ only
    // in the caster flag, which turns darkness into full light.
    const Case cases[] = {
        {"nine taps", {-1, 0, 1}, {-1, 0, 1}, 1.0f},
        {"six taps", {0, 1}, {-1, 0, 1}, 6 / 9.0f},
        {"five taps", {-2, -1, 0, 1, 2}, {0}, 5 / 9.0f},
        {"none", {}, {}, 0.0f},
        {"no casters", {}, {}, 1.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Both passes come from one effect and are drawn with the same parameters and map, so the
        // term and the light made from it can be compared directly.
        EffectPass* pass = DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", "ShadowsOnly");
        EffectPass* sun = DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", "Shadows");
        ASSERT_TRUE(pass != nullptr && sun != nullptr);
        SetFloat4("IN_InvProjectionDiagonal", 1, 1, 0, 0);
        // A camera far from the origin. If a pass moved the point by this matrix first, an x of
        // about 500 would land at 500 / 4 + 0.5 = 125.5, far outside the map.
        SetMatrix("IN_CameraMatrixInv", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 500, -300, 40, 1});
        // A white sun straight at the surface, no ambient light: the diffuse
        // light is the term.
        SetFloat4("IN_AtmosphereSpecularModifier", 0, 0, 0, 1);
        SetFloat4("IN_DefaultLightDirection", 0, 0, 1, 0);
        SetFloat4("IN_DefaultLightColor", 1, 1, 1, 0);
        SetFloat4("IN_DefaultLightAmbient", 0, 0, 0, 0);
        SetFloat4("IN_DefaultLightSpecular", 0, 0, 0, 0);
        BindFlatGBuffer(EncodedSurface({0, 0, 1}, 0, 16));
        // View x and y from -2 to 2 onto the map's 0..1 at a depth of 0.5:
        // the probe's point lands near texel (32, 32) of the 64-texel map.
        SetMatrix("IN_ShadowMatrix0", {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1});
        SetMatrix("IN_ShadowMatrix1", kIdentityRows);
        SetMatrix("IN_ShadowMatrix2", kIdentityRows);
        // Taps four texels apart; no fading towards the end of the range.
        SetFloat4("IN_ShadowParam0", 8 / 64.0f, 8 / 64.0f, 0, 0);
        SetFloat4("IN_ShadowParam2", 0, 0, 0, 100);
        SetFloat4("IN_ShadowCasters", test.casters, 1, 1, ShadowMaps::kCascadeTaps);
        // Each lit tap gets a block wide enough for a filtered read half a
        // texel either way and for either row order of the map.
        std::vector<float> texels(64 * 64 * 4, 0.0f);
        // The probe's x of 0.03125 maps to 0.03125 / 4 + 0.5 = 0.508, or 32.5 in texels, inside
        // the block from 30 to 34. The next tap, four texels on, falls at 36.5 in the block from
        // 34 to 38. Read with rows flipped, 32.5 becomes 31.5, still inside 30 to 33.
        for (const int row : test.rows)
            for (const int column : test.columns)
                for (int y = 30 + 4 * row; y <= 33 + 4 * row; ++y)
                    for (int x = 30 + 4 * column; x <= 34 + 4 * column; ++x)
                        texels[(std::size_t(y) * 64 + std::size_t(x)) * 4] = 1.0f;
        SetTexture("IN_ShadowCascade0", FloatTexture(texels, 64));
        const std::vector<float> output = Output(*pass);
        EXPECT_NEAR(output[0], test.expected, 1e-5f);
        // The second channel carries the linear depth along with the term.
        EXPECT_EQ(output[1], float(kDepth));
        // White sun straight onto the surface without ambient light makes red equal to the term.
        EXPECT_NEAR(Output(*sun)[0], test.expected, 1e-5f);
    }
}

TEST_F(DeferredEffectGlTest, OcclusionIsNoneBeyondItsRangeAndOnAFlatWall)
{
    // Eight vectors of four floats, the fourth unused at 0; the count passed with them is in
    // vectors, not floats.
    const std::vector<float> samples = {0.5f, 0.1f, 0.3f,  0, -0.4f, 0.2f,  0.6f,  0, 0.1f, -0.7f, 0.2f, 0,
                                        -0.3f, -0.3f, 0.5f, 0, 0.2f,  0.6f, -0.1f, 0, -0.6f, 0.4f,  0.3f, 0,
                                        0.7f,  -0.2f, 0.1f, 0, -0.1f, -0.5f, 0.4f, 0};
    struct Case
    {
        const char* pass;
        float range;
        GBufferTexel expected;
    };
    // The wall is 2 away. A range of 1.5 ends before it, so the passes write no occlusion and a
    // depth of 0. A range of 40 takes the wall in and finds no occlusion, but its depth of -2 is
    // written.
    const Case cases[] = {
        {"SSAOBase", 1.5f, {1, 0, 0, 0}},   {"SSAOBase3D", 1.5f, {1, 0, 0, 0}}, {"SSAOFast", 1.5f, {1, 0, 0, 0}},
        {"SSAOFast3D", 1.5f, {1, 0, 0, 0}}, {"SSAOBase", 40, {1, -2, 0, 0}},    {"SSAOFast", 40, {1, -2, 0, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.pass) + " range " + std::to_string(test.range));
        EffectPass* pass = DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", test.pass);
        ASSERT_NE(pass, nullptr);
        SetFloat4("IN_InvProjectionDiagonal", 1, 1, 0, 0);
        SetMatrix("IN_ProjectionMatrix", kProjectionRows);
        SetFloat4("IN_SSAOTextureCtrl", 1 / 64.0f, 1 / 64.0f, test.range, 0.5f);
        SetFloat4("IN_SSAOSamplesCount", 8, 2, 3, 0.1f);
        SetFloat4("IN_SSAOSamplesCtrl", 1, 0.5f, 0, 0);
        Parameter("IN_SSAOSamples")->SetVectorArray(samples.data(), 8);
        SetTexture("IN_SSAOTextureRnd", SolidFloatTexture({0.6f, 0.8f, 0.5f, 1}));
        BindFlatGBuffer(EncodedSurface({0, 0, 1}, 0, 16));
        const std::vector<float> output = Output(*pass);
        // The unused third and fourth channels are checked as well and have to be 0.
        for (std::size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(output[channel], test.expected[channel], 1e-5f) << "channel " << channel;
    }
}

TEST_F(DeferredEffectGlTest, BilateralFiltersKeepAUniformInputAndMissingPassesComeBackNull)
{
    // On a uniform input a filter returns the input only if its weights add up to 1, so any error
    // in their sum shows in the 0.3.
    for (const char* name : {"BilateralX", "BilateralY", "BilateralXSmall", "BilateralYSmall"})
    {
        EffectPass* pass = DeferredPass("DeferredLighter.efo", "RenderMainDiffuse", name);
        ASSERT_NE(pass, nullptr) << name;
        SetFloat4("IN_SSAOTextureCtrl", 1 / 64.0f, 1 / 64.0f, 40, 1);
        SetTexture("IN_SSAOTexture", SolidFloatTexture({0.3f, -7, 0, 0}, 64));
        const std::vector<float> output = Output(*pass);
        EXPECT_NEAR(output[0], 0.3f, 1e-6f) << name;
        // The depth is handed on rather than averaged, so it must come back exactly.
        EXPECT_EQ(output[1], -7.0f) << name;
    }
    // No form carries shadow-mask passes of these names, and the GL form
    // has no tiled lighting: callers find none and skip them.
    EXPECT_EQ(Pass("DeferredLighter.efo", "RenderMainDiffuse", "BilateralShd1"), nullptr);
    EXPECT_EQ(Pass("DeferredLighter.efo", "RenderMainDiffuse", "BilateralShd2"), nullptr);
    EXPECT_EQ(Pass("DeferredLighter.efo", "RenderMainLight", "Tiled"), nullptr);
}

TEST_F(DeferredEffectGlTest, ParaboloidShadowNeverBrightensALightAndDarkensItFullyWhenEveryTapIsShadowed)
{
    // A light at the camera lighting the wall straight on; the quad as
    // light-volume vertices, placed by identity matrices.
    std::vector<float> volume;
    // The quad's vertices have four floats each; only x and y are kept, with z set to 0, because
    // the light volume's input is a position alone.
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        volume.insert(volume.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], 0});
    // Called anew for each pass, so the plain and the shadowed light differ only in the diffuse
    // strength a case asks for.
    const auto setLight = [&](float diffuse) {
        SetFloat4("IN_InvProjectionDiagonal", 1, 1, 0, 0);
        SetFloat4("IN_AtmosphereSpecularModifier", 0, 0, 0, 1);
        SetMatrix("IN_CameraMatrixInv", kIdentityRows);
        SetMatrix("IN_WorldSpaceMatrix", kIdentityRows);
        SetMatrix("IN_WorldSpaceMatrixInv", kIdentityRows);
        SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
        SetFloat4("IN_PVL_Position", 0, 0, 0, 100);
        SetFloat4("IN_PVL_Direction", 0, 0, -1, 0);
        SetFloat4("IN_PVL_Params", 0.01f, 0, -2, 1);
        SetFloat4("IN_PVL_Diffuse", diffuse, diffuse, diffuse, 1);
        SetFloat4("IN_PVL_Specular", 1, 1, 1, 1);
        BindFlatGBuffer(EncodedSurface({0, 0, 1}, 0, 16));
    };

    EffectPass* plain = DeferredPass("DeferredLighter.efo", "RenderMainLight", "SimpleQuad");
    ASSERT_NE(plain, nullptr);
    setLight(1);
    // The plain pass gives the reference that the shadowed results are scaled from.
    const auto unshadowed = LightTargets(*plain, kQuadInputs, kFullScreenQuad);
    // Without real light in the reference, 0 would equal 0 and the comparisons below would prove
    // nothing.
    ASSERT_GT(unshadowed[0][0], 0.9f);
    ASSERT_GT(unshadowed[1][0], 0.1f);

    struct Case
    {
        float stored;
        float diffuse;
        float expectedScale;
    };
    // Both maps hold one depth: 1 lights all nine taps, 0 shadows them.
    // Below 1/1024 in luminance the light skips the shadow.
    const Case cases[] = {{1, 1, 1}, {0, 1, 0}, {0, 0.0005f, 0.0005f}};
    // The third case is fully shadowed as well, yet 0.0005 is below 1/1024 = 0.00098, so its light
    // arrives undimmed at its own strength.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.stored);
        EffectPass* pass = DeferredPass("DeferredLighter.efo", "RenderMainLight", "SimpleShd");
        ASSERT_NE(pass, nullptr);
        setLight(test.diffuse);
        SetMatrix("IN_ShadowProjectionMatrix0", kIdentityRows);
        SetFloat4("IN_ShadowParam0", 0, 0.1f, 1 / 64.0f, 1 / 64.0f);
        SetFloat4("IN_ShadowParam1", 0, 0, 1 / 64.0f, 1 / 64.0f);
        SetTexture("IN_ShadowCascade0", SolidFloatTexture({test.stored, 0, 0, 0}, 64));
        SetTexture("IN_ShadowCascade1", SolidFloatTexture({test.stored, 0, 0, 0}, 64));
        const auto shadowed = LightTargets(*pass, {{"POSITION", 0, 3}}, volume);
        for (std::size_t channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(shadowed[0][channel], unshadowed[0][channel] * test.expectedScale, 1e-5f);
            // The specular colour stays 1 in the dim case, so the expected scale of 0.0005 fits
            // the diffuse target only.
            if (test.diffuse == 1)
            {
                EXPECT_NEAR(shadowed[1][channel], unshadowed[1][channel] * test.expectedScale, 1e-5f);
            }
        }
    }
}

// The composer's fixed inputs: albedo, self-illumination, accumulated
// diffuse and specular light, and the ambient occlusion term, as stored.
const GBufferTexel kAlbedo = {0.5f, 0.6f, 0.7f, 0.8f};
const GBufferTexel kSelfIllumination = {0.3f, 0.2f, 0.1f, 0.4f};
// Light is linear already and goes into the formulas as it stands, unlike the stored colours
// above.
const Vec3 kDiffuseLight = {1.5, 1.0, 0.5};
const Vec3 kSpecularLight = {0.2, 0.4, 0.6};

class DeferredComposerGlTest : public DeferredEffectGlTest
{
protected:
    // Binds the inputs that the composition cases share and leaves the material byte to the
    // caller. The fog colours and IN_FogCtrl0 are not set here, so a test that checks exact
    // colours has to set them itself.
    void BindInputs(int material)
    {
        SetMatrix("IN_ProjectionMatrix", kProjectionRows);
        SetMatrix("IN_CameraMatrixInv", kIdentityRows);
        SetFloat4("IN_DefaultLightDirection", 0, 0, 1, 0);
        SetFloat4("IN_SSAOCtrl", 0.5f, 0, 0, 0);
        SetFloat4("IN_FogCtrl2", 1, 1, 1, 1);
        SetTexture("IN_AlbedoTexture", SolidFloatTexture(kAlbedo));
        SetTexture("IN_SIllTexture", SolidFloatTexture(kSelfIllumination));
        SetTexture("IN_AccumulationTextureDiffuse",
                   SolidFloatTexture({float(kDiffuseLight[0]), float(kDiffuseLight[1]), float(kDiffuseLight[2]), 1}));
        SetTexture("IN_AccumulationTextureSpecular",
                   SolidFloatTexture({float(kSpecularLight[0]), float(kSpecularLight[1]), float(kSpecularLight[2]), 1}));
        // Together with the strength of 0.5 set above, a stored 0.5 leaves 1 - 0.5 * (1 - 0.5) =
        // 0.75.
        SetTexture("IN_SSAOTexture", SolidFloatTexture({0.5f, 0, 0, 0}));
        BindFlatGBuffer(EncodedSurface({0, 0, 1}, material, 16));
    }
};

TEST_F(DeferredComposerGlTest, ComposesByModeWithOcclusionAndFog)
{
    const auto linear = [](float stored) { return std::pow(double{stored}, 2.2); };
    const Vec3 a = {linear(kAlbedo[0]), linear(kAlbedo[1]), linear(kAlbedo[2])};
    // The albedo's alpha goes through the same 2.2 power as its colours, so 0.8 masks the
    // highlight to 0.612.
    const double specularMask = linear(kAlbedo[3]);
    const Vec3 s = {linear(kSelfIllumination[0]), linear(kSelfIllumination[1]), linear(kSelfIllumination[2])};
    const double sa = kSelfIllumination[3];
    // Occlusion 0.5 at strength 0.5: 0.75, squared on the diffuse light.
    const double occlusion = 0.75 * 0.75;
    struct Case
    {
        int material;
        bool fog;
    };
    // Byte 32 is mode 0 of the normalized model; the fogged case blends half
    // way to the sun's fog colour, the surface facing the sun.
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {32, false}, {0, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.material);
        EffectPass* pass = DeferredPass("DeferredComposer.efo", "RenderMainCompose", "Compose");
        ASSERT_NE(pass, nullptr);
        BindInputs(test.material);
        // Handed to the effect as a linear colour: the expected blend uses it directly, without
        // the power applied to the stored textures.
        const Vec3 sunFog = {0.9, 0.8, 0.7};
        // The alpha of the near colour is the amount of fog, and 0 turns it off.
        SetFloat4("IN_FogColorNear", 0, 0, 0, test.fog ? 0.5f : 0);
        SetFloat4("IN_FogColorSun", float(sunFog[0]), float(sunFog[1]), float(sunFog[2]), 0);
        SetFloat4("IN_FogCtrl0", 0, 0, 1, 1);
        const std::vector<float> output = Output(*pass);

        Vec3 expected;
        for (std::size_t c = 0; c < 3; ++c)
        {
            const double diffuse = kDiffuseLight[c] * occlusion;
            const double specular = specularMask * kSpecularLight[c];
            // Byte 32 falls into mode 0 here, because the lighting model does not change the
            // composition.
            switch (test.material % 32)
            {
            case 1:
                // For red: 0.218 * (0.844 + 0.122) = 0.210, then 60 % of that plus 40 % of 0.071
                // gives 0.154.
                expected[c] = Mixed(a[c] * diffuse + specular * a[c], s[c], sa);
                break;
            case 2:
                // For red: 0.218 * (0.844 + 0.283) + 0.122 * 0.218 = 0.272.
                expected[c] = a[c] * (diffuse + 4 * s[c]) + specular * a[c];
                break;
            case 3:
                // For red: 0.218 * 1.6 + 0.122 * 0.071 = 0.357, with no part of the diffuse light
                // in it.
                expected[c] = a[c] * 4 * sa + specular * s[c];
                break;
            case 4:
                expected[c] = a[c] * (diffuse + 4 * sa) + specular * s[c];
                break;
            default:
                expected[c] = a[c] * diffuse + specular * s[c];
            }
            // Fog goes over the finished colour, highlight and glow included.
            if (test.fog)
                expected[c] = Mixed(expected[c], sunFog[c], 0.5);
        }
        EXPECT_TRUE(RgbNear(output, expected, 2e-4));
        // Alpha stays the surface's depth even in the fogged case.
        EXPECT_EQ(output[3], float(kDepth));
    }
}

TEST_F(DeferredComposerGlTest, ComposeDrawsOnlyOverGeometryAndPassThruOnlyWhereDepthIsClear)
{
    // Geometry over the lower-left half.
    const Target target = FloatTarget();
    BeginOverGeometry(target, {-1, -1, 1, -1, -1, 1});
    ASSERT_FALSE(HasFatalFailure());

    // The sky is drawn first and the composition after it, both over the whole screen, so only the
    // depth left by the geometry keeps each to its own half.
    EffectPass* sky = DeferredPass("DeferredComposer.efo", "RenderMainCompose", "PassThru");
    ASSERT_NE(sky, nullptr);
    SetTexture("IN_SkyLayerTexture", SolidFloatTexture({0.2f, 0.4f, 0.6f, 1}));
    // The far distance of 1000 is what the sky pass writes to alpha.
    SetFloat4("IN_CameraNearFar", 1, 1000, 0, 0);
    DrawVertices(*sky, kQuadInputs, kFullScreenQuad);

    EffectPass* compose = DeferredPass("DeferredComposer.efo", "RenderMainCompose", "Compose");
    ASSERT_NE(compose, nullptr);
    BindInputs(0);
    DrawVertices(*compose, kQuadInputs, kFullScreenQuad);
    commandbuffer_->EndFramebuffer();

    const std::vector<float> overGeometry = FloatTexel(target, 8, 8);
    // Alpha tells the passes apart. A sky pixel would hold 1000 here, while its red of 0.2 would
    // pass the next check too.
    EXPECT_EQ(overGeometry[3], float(kDepth));
    EXPECT_GT(overGeometry[0], 0.1f);
    const std::vector<float> overSky = FloatTexel(target, 56, 56);
    // The sky layer is copied without a gamma step, so 0.2 comes out as 0.2.
    EXPECT_TRUE(RgbNear(overSky, {0.2, 0.4, 0.6}, 1e-6));
    EXPECT_EQ(overSky[3], 1000.0f);
}
} // namespace
