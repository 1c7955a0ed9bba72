/*
 * Draws the passes of the built-in HDR effects one by one on GL and compares the float texels they
 * write with values worked out on the CPU. A test looks up a pass, sets its inputs by name, draws
 * a quad into a new target and reads texels back; the setters name no effect, so the lookup comes
 * first. HDREffectGlTest holds these steps, and HDRFxaaGlTest narrows them to the edge smoothing
 * of one composite. The last test draws nothing: it unpacks the embedded effect files, parses them
 * as XML and checks the names in their Direct3D 11 and GLSL forms.
 */
#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "render/EmbeddedEffect.h"
#include "support/BuiltInEffectGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Rgba = std::vector<float>;

// The display encoding of one channel.
double Encoded(double linear)
{
    // The exponent is 1/2.2, so 0.218 encodes to about 0.5. A negative base would give NaN, so the
    // tests write the expected 0 for negative input by hand.
    return std::pow(linear, 0.454545438);
}

// Every channel within the tolerance, relative to values above 1.
::testing::AssertionResult RgbaNear(const Rgba& actual, const Rgba& expected, double tolerance)
{
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        // The allowance never falls below the tolerance itself: with 1e-4, an expected 0.05 may be
        // off by 1e-4 and an expected 4 by 4e-4. A tolerance of 0 asks for equal values.
        const double allowed = tolerance * std::max(1.0, std::abs(double{expected[channel]}));
        // Negating the "less or equal" makes a NaN fail, because an ordered comparison with NaN is
        // false.
        if (!(std::abs(actual[channel] - expected[channel]) <= allowed))
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << actual[channel] << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

// Builds the float array of count equal texels in the layout the tests give to FloatTexture; 4
// copies of an RGBA colour make 16 floats.
std::vector<float> Repeated(const Rgba& texel, std::uint32_t count)
{
    std::vector<float> texels;
    for (std::uint32_t index = 0; index < count; ++index)
        texels.insert(texels.end(), texel.begin(), texel.end());
    return texels;
}

// The HDR passes run one at a time, the way the HDR stage will run them:
// the test makes each input and each float target and binds them itself.
class HDREffectGlTest : public BuiltInEffectGl
{
protected:
    // The stage's full-screen quad: texture coordinates run down the screen,
    // so that after the GL form's flip a pixel reads the texel it covers,
    // less the shift (in texture units) in both axes.
    static std::vector<float> StageQuad(float shift = 0)
    {
        std::vector<float> vertices;
        // A vertex is four floats, position x and y and then two texture coordinates, so the step
        // is 4 and only the positions are taken from kFullScreenQuad.
        for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        {
            const float x = (kFullScreenQuad[at] + 1) / 2;
            const float y = (kFullScreenQuad[at + 1] + 1) / 2;
            // The flip turns v into 1 - v, so 1 - y + shift is read as y - shift, the same move as
            // in x. With a shift of 0.03125 the bottom left corner gets (-0.03125, 1.03125) and
            // reads at (-0.03125, -0.03125).
            vertices.insert(vertices.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], x - shift, 1 - y + shift});
        }
        return vertices;
    }

    // Looks a pass up in the RenderHDR technique and sets the viewport input for it. A missing
    // pass records a failure but still comes back as null, so callers check the pointer before
    // they draw.
    EffectPass* HDRPass(const char* effect, const char* pass)
    {
        EffectPass* found = Pass(effect, "RenderHDR", pass);
        EXPECT_NE(found, nullptr) << effect << " " << pass;
        if (found != nullptr)
            SetFloat4("IN_Viewport", 1, 1, 0, 0);
        return found;
    }

    // The pass drawn over a new float target of size x size texels.
    Target Run(EffectPass& pass, std::uint32_t size, const std::vector<float>& quad = StageQuad(),
               DAL_FormatWord format = DAL_FORMAT_R32G32B32A32_FLOAT)
    {
        // A new target for each run keeps earlier results readable, which the tests that feed one
        // pass's output to another rely on.
        const Target target = FloatTarget(size, format);
        DrawInto(target, pass, kQuadInputs, quad);
        return target;
    }

    // A texture of size x size texels of one colour.
    void BindUniform(const char* texture, const Rgba& colour, std::uint32_t size = 1)
    {
        // With one colour everywhere the colour read does not depend on the sample position, so a
        // single texel is enough by default.
        SetTexture(texture, FloatTexture(Repeated(colour, size * size), size));
    }
    void SetTextureSize(int index, std::uint32_t size)
    {
        // Index 0 and size 16 set IN_Texture0Size to (16, 16, 0.0625, 0.0625): the size in texels,
        // then the size of one texel.
        const std::string name = "IN_Texture" + std::to_string(index) + "Size";
        SetFloat4(name.c_str(), float(size), float(size), 1.0f / float(size), 1.0f / float(size));
    }

    // Grade and colorize that change nothing.
    void SetNeutralGrade()
    {
        // The fourth value is the share of tinted grey that replaces the colour, so 0 switches the
        // desaturation off.
        SetFloat4("IN_HDRSMul", 1, 1, 1, 0);
        // The weights add up to 1, so a grey keeps its level when it is reduced to luma.
        SetFloat4("IN_HDRSDot", 0.2125f, 0.7154f, 0.0721f, 0);
        SetFloat4("IN_HDRColorize", 0, 0, 0, 0);
        SetFloat4("IN_HDRColorizeClamp", 1, 0, 0, 0);
    }
};

// A 2 x 2 image on a 2 x 2 target checks four inputs with one draw. The last texel shows the upper
// limit: 1e6, 65536 and 70000 all come out as the encoding of 65536, about 154.6. The one with
// negative channels shows the lower limit at 0.
TEST_F(HDREffectGlTest, SimpleClampsAndEncodesEachTexelAndKeepsAlpha)
{
    EffectPass* pass = HDRPass("DrawHDRSimple.efo", "p0");
    ASSERT_NE(pass, nullptr);
    // Texels (bottom row first) and their expected encodings.
    const std::vector<std::pair<Rgba, Rgba>> cases = {
        {{1, 1, 1, 0.25f}, {1, 1, 1, 0.25f}},
        {{0.218f, 0.218f, 0.218f, 1}, {0.5f, 0.5f, 0.5f, 1}},
        {{-2, -0.5f, 0, 0.5f}, {0, 0, 0, 0.5f}},
        {{1e6f, 65536, 70000, 1}, {float(Encoded(65536)), float(Encoded(65536)), float(Encoded(65536)), 1}},
    };
    std::vector<float> texels;
    for (const auto& [input, expected] : cases)
        texels.insert(texels.end(), input.begin(), input.end());
    SetTexture("IN_RendertargetMain", FloatTexture(texels, 2));
    const Target target = Run(*pass, 2);
    // The index runs along the rows, so index 3 is column 1 of row 1. The tolerance grows with the
    // value, to about 0.31 at 154.6.
    for (std::uint32_t index = 0; index < cases.size(); ++index)
        EXPECT_TRUE(RgbaNear(FloatTexel(target, index % 2, index / 2), cases[index].second, 2e-3)) << index;
}

// From the composite and the depth buffer at once, the image the depth
// resolve's colour pass and the simple pass give one after the other.
TEST_F(HDREffectGlTest, SimpleResolvingDepthGivesWhatTheColourResolveAndTheSimplePassGive)
{
    // A projection from 1 to 100, as rows, and its inverse.
    const float a = -101.0f / 99.0f;
    // The two depth terms of the projection: z becomes a * z + b and w becomes -z. After the
    // division a view z of -1 gives -1, and a view z of -100 gives 1.
    const float b = -200.0f / 99.0f;
    // Undoes that projection: a clip position goes back to z = -w and w = (z + a * w) / b. For a
    // depth of 1 with w = 1 this is w = 0.01 and z = -1, so z / w = -100.
    const std::vector<float> inverse = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 / b, 0, 0, -1, a / b};
    // The four alphas are positive, which lets the sign test at the end tell them from the depth
    // that takes their place.
    const std::vector<float> composite = {1, 1, 1, 0.25f, 0.218f, 0.4f, 0.9f, 1, -2, -0.5f, 0, 0.5f, 1e6f, 7, 70000, 1};
    // Stored depths in red: near, middle, close to far, far.
    const std::vector<float> depth = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0.99f, 0, 0, 0, 1, 0, 0, 0};
    // Both ways of drawing get the same scene from here. IN_Viewport is set as well, because the
    // passes that use this scene are looked up with Pass and not with HDRPass.
    const auto bindScene = [&](const char* colour) {
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        SetMatrix("IN_ProjectionMatrixInv", inverse);
        SetTexture(colour, FloatTexture(composite, 2));
        SetTexture("IN_DepthTexture", FloatTexture(depth, 2));
    };

    EffectPass* resolve = Pass("DepthResolve.efo", "RenderDepthLinear", "p0");
    ASSERT_NE(resolve, nullptr);
    bindScene("IN_ColorTexture");
    const Target finalColour = Run(*resolve, 2, kFullScreenQuad);
    EffectPass* simple = HDRPass("DrawHDRSimple.efo", "p0");
    ASSERT_NE(simple, nullptr);
    // The output of the resolve becomes the scene colour of the simple pass, so the resolve has to
    // be drawn first.
    SetTexture("IN_RendertargetMain", finalColour.texture);
    const Target twoPasses = Run(*simple, 2);

    EffectPass* resolving = Pass("DrawHDRSimple.efo", "RenderHDRResolvingDepth", "resolving_depth");
    ASSERT_NE(resolving, nullptr);
    bindScene("IN_ColorTexture");
    const Target onePass = Run(*resolving, 2, kFullScreenQuad);
    for (std::uint32_t index = 0; index < 4; ++index)
    {
        const std::vector<float> expected = FloatTexel(twoPasses, index % 2, index / 2);
        // One GPU result is compared with another here, not with a CPU value, so the tolerance can
        // be far tighter than the 2e-3 of the test above.
        EXPECT_TRUE(RgbaNear(FloatTexel(onePass, index % 2, index / 2), expected, 1e-6)) << index;
        // View-space z is negative in front of the camera, so a negative alpha shows that it came
        // from the depth and not from the composite.
        EXPECT_LT(expected[3], 0.0f) << index;
    }
}

TEST_F(HDREffectGlTest, MobileGradeKeepsColourWithoutDesaturationAndGreysByTheTintAtFull)
{
    EffectPass* pass = HDRPass("DrawHDRMobile.efo", "HDRMainCompositePassThru");
    ASSERT_NE(pass, nullptr);
    const Rgba scene = {0.8f, 0.3f, 0.05f, 0.75f};
    const Rgba encoded = {float(Encoded(0.8)), float(Encoded(0.3)), float(Encoded(0.05)), 0.75f};
    // The luma is taken from the encoded channels, not the linear ones: about 0.90, 0.58 and 0.26
    // give a grey of about 0.62.
    const float grey = 0.2125f * encoded[0] + 0.7154f * encoded[1] + 0.0721f * encoded[2];
    BindUniform("IN_RendertargetMain", scene);
    SetNeutralGrade();
    EXPECT_TRUE(RgbaNear(FloatTexel(Run(*pass, 4), 1, 2), encoded, 1e-4));

    // Full desaturation with a different tint for each channel. The grey of about 0.62 becomes
    // roughly (0.31, 0.62, 1.25), and the float target keeps the value above 1.
    SetFloat4("IN_HDRSMul", 0.5f, 1, 2, 1);
    EXPECT_TRUE(RgbaNear(FloatTexel(Run(*pass, 4), 1, 2), {grey * 0.5f, grey, grey * 2, 0.75f}, 1e-4));
}

// The plain composite hands the view-space z on in alpha. The variants with depth of field write a
// blur amount instead, which is 0 at the focus, grows with the distance from it and stops at 1.
TEST_F(HDREffectGlTest, FilmicCompositeMapsTheWhitePointToOneAndWritesTheBlurAmount)
{
    // An exposure of 1, no bloom, rays or colorize: 5.6 is twice the curve's
    // white point 11.2, so it shows as 1. The alpha is the view-space z.
    const struct
    {
        const char* pass;
        // Written to the alpha of the scene, where negative means in front of the camera: -8 is a
        // distance of 8.
        float viewZ;
        // For -40 the rule gives 30 * 0.1 = 3, which is cut to 1.
        float alpha;
    } cases[] = {
        {"HDRMainComposite", 3.0f, 3.0f},
        {"HDRMainCompositeWithDOF", -10.0f, 0.0f}, // in focus
        {"HDRMainCompositeWithDOF", -8.0f, 0.5f},  // 2 in front, at 0.25 a unit
        {"HDRMainCompositeWithDOF", -13.0f, 0.3f}, // 3 behind, at 0.1 a unit
        {"HDRMainCompositeWithDOF", -40.0f, 1.0f},
        {"HDRMainCompositeWithDAD", -8.0f, 0.5f}, // the adopted focus is also 10
    };
    for (const auto& test : cases)
    {
        EffectPass* pass = HDRPass("DrawHDRFilmic.efo", test.pass);
        ASSERT_NE(pass, nullptr);
        BindUniform("IN_RendertargetMain", {5.6f, 5.6f, 5.6f, test.viewZ});
        // The layout is the one HDREqualizeLuminance writes: exposure, bloom cut-off, adapted
        // luminance, 0. The exposure of 1 leaves 5.6 as it is until the curve doubles it.
        BindUniform("IN_TextureLuminance", {1, 0.8f, 1, 0});
        BindUniform("IN_TextureDOFAdopted", {10, 10, 10, 10});
        for (const char* texture : {"IN_Texture0", "IN_Texture1", "IN_Texture2", "IN_Texture3"})
            BindUniform(texture, {0, 0, 0, 0});
        SetFloat4("IN_BloomMultiplier", 1, 1, 1, 1);
        SetFloat4("IN_GoodRaysMultiplier", 1, 1, 1, 1);
        // The focus distance, then the blur per unit in front of it and behind it. At 8 this is
        // (10 - 8) * 0.25 = 0.5, at 13 it is (13 - 10) * 0.1 = 0.3.
        SetFloat4("IN_DOFParams", 10, 0.25f, 0.1f, 0);
        SetNeutralGrade();
        EXPECT_TRUE(RgbaNear(FloatTexel(Run(*pass, 4), 2, 2), {1, 1, 1, test.alpha}, 1e-4))
            << test.pass << " at " << test.viewZ;
    }
}

// A value that adapts over frames: this frame's, the last frame's, the frame
// time and the seconds since the start, and the adapted value expected.
struct Adaptation
{
    float current;
    // Chosen far from the current value, so that a wrong share of either one shows in the result.
    float previous;
    // A frame time of 0 raises 0.98 to the power 0, which is 1, and so keeps the previous value
    // whole.
    float frameTime;
    // Goes into the third component of IN_TimeAndDelta, where HDRFilmic puts its frame count.
    // Below 4 the luminance pass takes the current value whole; from 4 on it adapts.
    float seconds;
    float expected;
};

TEST_F(HDREffectGlTest, AdaptationTakesTheCurrentLuminanceOnTheFirstFramesAndKeepsExposureAndCutInRange)
{
    EffectPass* pass = HDRPass("DrawHDRFilmic.efo", "HDREqualizeLuminance");
    ASSERT_NE(pass, nullptr);
    const Adaptation cases[] = {
        {2, 100, 0.1f, 0, 2},
        {2, 100, 0.1f, 3.9f, 2},
        {2, 100, 0.1f, 4, float(100 + (2 - 100) * (1 - std::pow(0.98, 3.0)))},
        {2, 100, 0, 10, 100},
        {1e-6f, 1, 0, 0, 1e-6f}, // dark: exposure capped at 5, cut at 0.5
        {5000, 1, 0, 0, 5000},   // bright: exposure floored at 0.2, cut at 0.98
    };
    for (const Adaptation& test : cases)
    {
        // The 8 x 8 log luminances of a uniform scene.
        const float logLuminance = std::log(test.current);
        // The pass returns the exponent of the mean logarithm, so equal logarithms give back the
        // scene's own luminance.
        BindUniform("IN_Texture0", {logLuminance, logLuminance, logLuminance, logLuminance}, 8);
        BindUniform("IN_TextureLuminance", {1, 0.5f, test.previous, 0});
        SetFloat4("IN_TimeAndDelta", 0, test.frameTime, test.seconds, 0);
        const Rgba state = FloatTexel(Run(*pass, 1), 0, 0);
        // The 0.001 keeps the quotient finite for a black scene. At 5000 the quotient is about
        // 0.0002 and is raised to 0.2.
        const float exposure = std::clamp(1.0f / (0.001f + test.expected), 0.2f, 5.0f);
        EXPECT_TRUE(RgbaNear(state, {exposure, 1 - exposure / 10, test.expected, 0}, 1e-4)) << test.current;
        // The comparison above would let an exposure of 5.0001 pass; this one has no tolerance, so
        // the limits hold exactly.
        EXPECT_TRUE(state[0] >= 0.2f && state[0] <= 5.0f && state[1] >= 0.5f && state[1] <= 0.98f) << test.current;
    }
}

// One power of 0.98 covers a fiftieth of the way: from 30 towards 12 that is 18 * 0.02 = 0.36,
// which gives 29.64.
TEST_F(HDREffectGlTest, AutoFocusTakesTheCurrentDepthOnTheFirstFramesThenFollowsIt)
{
    EffectPass* pass = HDRPass("DrawHDRFilmic.efo", "HDRDOFAutoFocus");
    ASSERT_NE(pass, nullptr);
    // Rate (0.1 + 0.4) * 20: one power of 0.98 per tenth of a second.
    const Adaptation cases[] = {
        {12, 30, 0.1f, 0, 12},
        {12, 30, 0.1f, 5, float(30 + (12 - 30) * (1 - 0.98))},
        {12, 30, 0, 5, 30},
        {50000, 30, 0, 0, 32768}, // capped
    };
    // The fourth value is the focus speed, the 0.4 in the rate above.
    SetFloat4("IN_DOFParams", 0, 0, 0, 0.4f);
    for (const Adaptation& test : cases)
    {
        // The pass reads view-space z from alpha, so the distance goes in negated and the focus
        // comes out positive.
        BindUniform("IN_Texture0", {0, 0, 0, -test.current}, 16);
        BindUniform("IN_Texture1", {test.previous, 0, 0, 0});
        SetFloat4("IN_TimeAndDelta", 0, test.frameTime, test.seconds, 0);
        const float focus = test.expected;
        EXPECT_TRUE(RgbaNear(FloatTexel(Run(*pass, 1), 0, 0), {focus, focus, focus, focus}, 1e-4)) << test.seconds;
    }
}

TEST_F(HDREffectGlTest, BlursLeaveAUniformImageUnchanged)
{
    const struct
    {
        const char* effect;
        const char* pass;
    } blurs[] = {
        {"DrawHDRMobile.efo", "HDRGausianX"}, {"DrawHDRMobile.efo", "HDRGausianY"},
        {"DrawHDRFilmic.efo", "HDRGausianX"}, {"DrawHDRFilmic.efo", "HDRGausianY"},
        {"DrawHDRFilmic.efo", "HDRDOFBlurX"}, {"DrawHDRFilmic.efo", "HDRDOFBlurY"},
    };
    const Rgba colour = {0.3f, 0.6f, 1.5f, 0.25f};
    for (const auto& blur : blurs)
    {
        EffectPass* pass = HDRPass(blur.effect, blur.pass);
        ASSERT_NE(pass, nullptr);
        BindUniform("IN_Texture0", colour, 16);
        SetTextureSize(0, 16);
        const Target target = Run(*pass, 16, StageQuad(), DAL_FORMAT_R16G16B16A16_FLOAT);
        // At the corners and the right edge the taps can reach outside the image and must still
        // find the same colour, since black from there would darken the result. The point (7, 9)
        // covers the inside.
        for (const auto& [x, y] : {std::pair{0u, 0u}, {7u, 9u}, {15u, 3u}, {15u, 15u}})
            EXPECT_TRUE(RgbaNear(FloatTexel(target, x, y), colour, 2e-3))
                << blur.effect << " " << blur.pass << " at " << x << "," << y;
    }
}

// Sends a 16 x 16 image through HDRDOFComposite with an empty blur layer, so that any difference
// from the input is the work of the edge smoothing.
class HDRFxaaGlTest : public HDREffectGlTest
{
protected:
    static constexpr std::uint32_t kImage = 16;

    // The depth-of-field composite with nothing blurred over it: the edge
    // smoothing of texture 1 alone.
    Target Smoothed(const std::vector<float>& image)
    {
        EffectPass* pass = HDRPass("DrawHDRFilmic.efo", "HDRDOFComposite");
        EXPECT_NE(pass, nullptr);
        // EXPECT_NE records the failure and goes on, and ASSERT_NE cannot stand in a function that
        // returns a value, so this check keeps a null pass from being drawn.
        if (pass == nullptr)
            return {};
        BindUniform("IN_Texture0", {0, 0, 0, 0});
        SetTexture("IN_Texture1", FloatTexture(image, kImage));
        // The input takes the size of one texel, 1/16, and not the 16 texels of the image.
        SetFloat4("IN_RTMainSize", 1.0f / kImage, 1.0f / kImage, 0, 0);
        // The first value is the one HDRFilmic::End sets to 1 when depth of field is on.
        SetFloat4("IN_DOFParams", 1, 0, 0, 0);
        return Run(*pass, kImage);
    }
};

TEST_F(HDRFxaaGlTest, LowContrastStaysExactlyAsItIs)
{
    // Grey ripples: in the dark below the luma floor of 1/16, in the light
    // below a sixth of the brightest luma.
    for (const auto& [base, ripple] : {std::pair{0.0f, 0.005f}, {0.4f, 0.0125f}})
    {
        std::vector<float> image;
        for (std::uint32_t index = 0; index < kImage * kImage; ++index)
        {
            // The factor takes the values 0 to 4 and differs between neighbours in a row and in a
            // column. The contrast is at most 4 * 0.005 = 0.02 in the dark, and 4 * 0.0125 = 0.05
            // in the light against 0.45 / 6 = 0.075.
            const float grey = base + ripple * float((index * 7) % 5);
            image.insert(image.end(), {grey, grey, grey, 0.5f});
        }
        // Compared without a tolerance, alpha included: below the threshold the pass has to return
        // the texel itself.
        EXPECT_EQ(FloatTexels(Smoothed(image)), image) << base;
    }
}

TEST_F(HDRFxaaGlTest, AHardDiagonalEdgeIsSmoothedAndFlatAreasKept)
{
    // White above the diagonal, black below.
    std::vector<float> image;
    for (std::uint32_t y = 0; y < kImage; ++y)
    {
        for (std::uint32_t x = 0; x < kImage; ++x)
        {
            const float value = x < y ? 1.0f : 0.0f;
            image.insert(image.end(), {value, value, value, 1});
        }
    }
    const Target target = Smoothed(image);
    std::uint32_t softened = 0;
    // Steps 2 to 13 stay clear of the ends of the diagonal, where the image border would affect
    // the smoothing.
    for (std::uint32_t step = 2; step + 2 < kImage; ++step)
    {
        // The two texels that meet at the edge in this row: (step, step) is black and (step - 1,
        // step) is white.
        for (const std::uint32_t x : {step, step - 1})
        {
            const float value = FloatTexel(target, x, step)[1];
            softened += value > 0.05f && value < 0.95f ? 1 : 0;
        }
    }
    // More than (16 - 4) / 2 = 6 of the 24 texels looked at must have turned grey.
    EXPECT_GT(softened, (kImage - 4) / 2) << "texels on the edge between black and white";
    // Both points lie ten columns away from the edge, so they have to keep their value exactly.
    EXPECT_TRUE(RgbaNear(FloatTexel(target, 12, 2), {0, 0, 0, 1}, 0));
    EXPECT_TRUE(RgbaNear(FloatTexel(target, 2, 12), {1, 1, 1, 1}, 0));
}

TEST_F(HDREffectGlTest, LuminanceChainGivesTheExponentOfTheMeanLogLuminance)
{
    // Grey levels spread over five decades.
    constexpr std::uint32_t kScene = 32;
    std::vector<float> scene;
    double logSum = 0;
    for (std::uint32_t index = 0; index < kScene * kScene; ++index)
    {
        // The remainder runs from 0 to 10, so the exponent goes from -3 to 2 in halves and the
        // levels from 0.001 to 100.
        const float level = std::pow(10.0f, float((index * 37) % 11) / 2 - 3);
        scene.insert(scene.end(), {level, level, level, 1});
        // The same 0.0001 is part of the value the shaders reduce; it keeps the logarithm of black
        // finite.
        logSum += std::log(double{level} + 0.0001);
    }
    EffectPass* prepare = HDRPass("DrawHDRFilmic.efo", "HDRPrepareLuminance");
    ASSERT_NE(prepare, nullptr);
    SetTexture("IN_Texture0", FloatTexture(scene, kScene));
    Target level = Run(*prepare, kScene);

    // Each sum-up halves the size; its quad is shifted by half an output
    // texel so that the four taps cover one 2 x 2 block.
    EffectPass* sumUp = HDRPass("DrawHDRFilmic.efo", "HDRSumUpLuminance");
    ASSERT_NE(sumUp, nullptr);
    // Goes from 32 to 16 and then 8, the size the equalize pass is given.
    for (std::uint32_t size = kScene / 2; size >= 8; size /= 2)
    {
        SetTexture("IN_Texture0", RefHolder<DAL_Texture>(level.texture));
        // This is the size of the input, twice that of the target being drawn.
        SetTextureSize(0, size * 2);
        // For the 16 x 16 target the shift is 1/32, one texel of its input. The old level is
        // replaced only after the draw, so it can be read while the new one is written.
        level = Run(*sumUp, size, StageQuad(0.5f / float(size)));
    }

    EffectPass* equalize = HDRPass("DrawHDRFilmic.efo", "HDREqualizeLuminance");
    ASSERT_NE(equalize, nullptr);
    SetTexture("IN_Texture0", RefHolder<DAL_Texture>(level.texture));
    BindUniform("IN_TextureLuminance", {1, 0.5f, 1, 0});
    // The 0 in the third place selects the rule of the first frames, so the previous luminance of
    // 1 has no part in the result.
    SetFloat4("IN_TimeAndDelta", 0, 0.016f, 0, 0);
    // This is the geometric mean, about 0.32 for these levels. Their plain average is about 13, so
    // the tolerance cannot confuse the two.
    const double expected = std::exp(logSum / (kScene * kScene));
    EXPECT_NEAR(FloatTexel(Run(*equalize, 1), 0, 0)[2], expected, expected * 1e-4);
}

TEST_F(HDREffectGlTest, RadialBlurAtItsOriginStaysOnThePixel)
{
    EffectPass* pass = HDRPass("DrawHDRFilmic.efo", "HDRProcessGoodRays");
    ASSERT_NE(pass, nullptr);
    // One colour inside, another in the corners, where undefined sample
    // positions would be clamped to.
    std::vector<float> image = Repeated({1, 0.5f, 0.25f, 1}, 64);
    // Row times 8 plus column gives the four corner texels. Their 100 is so far above the rest
    // that even one sample taken there would show.
    for (const std::size_t corner : {0, 7, 56, 63})
        std::fill_n(image.begin() + std::ptrdiff_t(corner * 4), 4, 100.0f);
    SetTexture("IN_Texture0", FloatTexture(image, 8));
    SetFloat4("IN_GoodRaysASINVAS", 1, 1, 1, 1);
    // The first value is the number of samples.
    SetFloat4("IN_GoodRaysParams", 8, 1, 0, 0);
    // Every pixel reads the coordinates (0.25, 0.25), the blur origin.
    std::vector<float> quad = StageQuad();
    for (std::size_t at = 0; at < quad.size(); at += 4)
    {
        quad[at + 2] = 0.25f;
        // The flip turns 0.75 into 1 - 0.75 = 0.25.
        quad[at + 3] = 0.75f;
    }
    // On the origin the way from the pixel to it has length 0. Dividing by that length would give
    // NaN, which the finite check below would catch.
    SetFloat4("IN_GoodRaysBlurOrigin", 0.25f, 0.25f, 0, 0);
    // The samples stay on the pixel: the row weights 2, 1.5, 1, 0.5 and
    // 1.75, 1.25, 0.75, 0.25 sum to 9, over 8 samples.
    const Target target = Run(*pass, 4, quad);
    for (const float value : FloatTexels(target))
        ASSERT_TRUE(std::isfinite(value));
    // The factor is 9 / 8 = 1.125, so 0.5 becomes 0.5625 and 0.25 becomes 0.28125.
    EXPECT_TRUE(RgbaNear(FloatTexel(target, 1, 1), {1.125f, 0.5625f, 0.28125f, 1.125f}, 1e-5));
}

// A tolerance of 0 is possible because the channels are powers of two, which a float holds exactly
// and doubles without rounding.
TEST_F(HDREffectGlTest, LensPassesWithoutAGhostOfTheirOwnCopyTextureZeroAndTheCompositeDoublesIt)
{
    const Rgba colour = {0.5f, 2, 0.125f, 1};
    for (const auto& [pass, expected] : {std::pair<const char*, Rgba>{"HDRChromaticLensP0", colour},
                                         {"HDRChromaticLensP1", colour},
                                         {"HDRChromaticLensPC", {1, 4, 0.25f, 2}}})
    {
        EffectPass* found = HDRPass("DrawHDRFilmic.efo", pass);
        ASSERT_NE(found, nullptr);
        BindUniform("IN_Texture0", colour, 4);
        EXPECT_TRUE(RgbaNear(FloatTexel(Run(*found, 4), 3, 0), expected, 0)) << pass;
    }
}

// The names of one built-in file: its parameters, and the passes of its
// techniques in file order.
struct EffectNames
{
    std::vector<std::string> parameters;
    // Passes of several techniques form one list: DrawHDRSimple gives p0 and then resolving_depth
    // from its second technique.
    std::vector<std::string> passes;
};

// Unpacks one embedded file and walks the children of its root element. If the file is missing or
// cannot be unpacked or parsed, the lists stay empty, and the comparison in the test fails under
// the file's name.
EffectNames NamesOf(const char* fileName)
{
    EffectNames names;
    const EmbeddedEffect* record = EmbeddedEffect::Find(fileName);
    std::vector<char> text;
    if (record == nullptr || !record->Unpack(text))
        return names;
    // The last character of the unpacked text is not part of the XML, so the length is one less.
    // The nodes belong to the document, which is why the names are copied into strings before it
    // goes.
    const std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), std::uint32_t(text.size() - 1));
    const XmlNode* effect = document ? document->GetFirstChildElement() : nullptr;
    for (const XmlNode* child = effect ? effect->GetFirstChildElement() : nullptr; child;
         child = child->GetNextSibling())
    {
        if (child->HasValue("Parameter"))
            names.parameters.push_back(child->FindAttribute("Name")->CStr());
        // For a child that is not a Technique the inner loop starts at null and does nothing.
        for (const XmlNode* pass = child->HasValue("Technique") ? child->GetFirstChildElement() : nullptr; pass;
             pass = pass->GetNextSibling())
        {
            if (pass->HasValue("Pass"))
                names.passes.push_back(pass->FindAttribute("Name")->CStr());
        }
    }
    return names;
}

// The stage finds passes and values by these names, misspellings included.
TEST(HDREffectFilesTest, BothFormsCarryThePassesInOrderAndTheValuesTheStageSets)
{
    const struct
    {
        const char* effect;
        std::vector<std::string> passes;
        std::vector<std::string> values;
    } effects[] = {
        {"DrawHDRSimple",
         {"p0", "resolving_depth"},
         {"IN_Viewport", "IN_RendertargetMain", "IN_ColorTexture", "IN_DepthTexture", "IN_ProjectionMatrixInv"}},
        {"DrawHDRMobile",
         {"HDRMainCompositePassThru", "HDRMainComposite", "HDRDownsample", "HDRPrepareBloom", "HDRGausianX",
          "HDRGausianY", "HDRColorizePrepare"},
         {"IN_RTMainSize", "IN_SceneLuminance", "IN_BloomMultiplier", "IN_HDRSMul", "IN_HDRSDot", "IN_HDRColorize",
          "IN_HDRColorizeClamp", "IN_Texture7Size", "IN_Texture7"}},
        {"DrawHDRFilmic",
         {"HDRDownsample",
          "HDRPrepareBloom",
          "HDRGausianX",
          "HDRGausianY",
          "HDRPrepareGoodRays",
          "HDRProcessGoodRays",
          "HDRMainComposite",
          "HDRMainCompositeWithDOF",
          "HDRMainCompositeWithDAD",
          "HDRDOFComposite",
          "HDRDOFAutoFocus",
          "HDRDOFDownsample",
          "HDRDOFBlurX",
          "HDRDOFBlurY",
          "HDRColorizePrepare",
          "HDRChromaticLensP0",
          "HDRChromaticLensP1",
          "HDRChromaticLensPC",
          "HDRPrepareLuminance",
          "HDRSumUpLuminance",
          "HDREqualizeLuminance",
          "HDRMainCompositeWithDOFLean",
          "HDRMainCompositeWithDADLean"},
         {"IN_Texture4Size", "IN_SceneLuminance", "IN_TimeAndDelta", "IN_DOFParams", "IN_GoodRaysTreshold",
          "IN_GoodRaysMultiplier", "IN_GoodRaysBlurOrigin", "IN_GoodRaysASINVAS", "IN_GoodRaysParams",
          "IN_ChromaticFlareScl", "IN_ChromaticFlareC0", "IN_ChromaticFlareC1", "IN_Texture4", "IN_TextureLuminance",
          "IN_TextureDOFAdopted"}},
    };
    for (const auto& expected : effects)
    {
        for (const char* form : {".efo.dx11", ".efo.glsl"})
        {
            const std::string file = std::string(expected.effect) + form;
            const EffectNames names = NamesOf(file.c_str());
            // The passes must match in full and in order, so an added, missing or moved pass
            // fails. For the parameters below only presence counts, and a file may hold more of
            // them.
            EXPECT_EQ(names.passes, expected.passes) << file;
            for (const std::string& value : expected.values)
                EXPECT_NE(std::find(names.parameters.begin(), names.parameters.end(), value), names.parameters.end())
                    << file << ": " << value;
        }
    }
}
} // namespace
