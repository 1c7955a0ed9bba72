/*
 * Draws the built-in GLSL effects and compares the texels read back with values worked out by
 * hand. One test walks the GLSL passes and checks that they link; the others fetch a pass by
 * effect, technique and pass name, set its uniforms and textures, draw into a small target and
 * read it. A pass is fetched before its uniforms are set, and one that is to be drawn is first
 * checked for null. Colours are packed with red in the lowest byte, so 0xFF000040 is red 64 with
 * full alpha.
 */
#include "support/BuiltInEffectGl.h"
#include "support/BuiltInEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The full-screen quad as 2D-layer vertices: position at depth 0, both
// coordinate pairs the same, white.
std::vector<float> InterfaceQuad()
{
    std::vector<float> vertices;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
    {
        // The shared quad holds four floats a vertex, x, y, u, v. Each becomes eleven here, which
        // must match the 3 + 4 + 4 floats of kInterfaceInputs, or the attributes after the first
        // mismatch would read each other's values.
        const float* v = &kFullScreenQuad[at];
        vertices.insert(vertices.end(), {v[0], v[1], 0, v[2], v[3], v[2], v[3], 1, 1, 1, 1});
    }
    return vertices;
}
const std::vector<VertexInput> kInterfaceInputs = {{"POSITION", 0, 3}, {"TEXCOORD", 0, 4}, {"COLOR", 0, 4}};

using BuiltInEffectGlTest = BuiltInEffectGl;

TEST_F(BuiltInEffectGlTest, EveryPassOfEveryOpenGlFileLinksAndBindsEveryUniform)
{
    const std::uint32_t files = ForEachBuiltInPass(
        "glsl", [](const Effect& effect, EffectPass& pass, const std::string& where) {
        // ASSERT leaves just this lambda, so one unlinked pass is reported by name and the walk
        // goes on to the next.
        ASSERT_TRUE(pass.GetLinkedShader()) << where;
        ExpectEveryVariableHasAParameter(effect, pass.GetLinkedShader().Get(), where);
    });
    // The embedded table holds two entries for each GLSL file, so a file that the walk skips makes
    // the count come out short.
    EXPECT_EQ(files * 2, EmbeddedEffectTable::GetCount());
}

TEST_F(BuiltInEffectGlTest, DrawQuadCopiesAFloatTextureExactlyAndScalesIntegersBy255)
{
    std::vector<std::uint32_t> source(std::size_t{kSize} * kSize);
    // The multiplier is odd, so the low 24 bits differ between any two indices below 2^24. A copy
    // that is shifted, mirrored or filtered therefore cannot pass the exact comparison. Alpha is
    // forced to 255.
    for (std::size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<std::uint32_t>(index * 2654435761u) | 0xFF000000u;
    EffectPass* copy = Pass("DrawQuad.efo", "RenderQuad", "p0");
    ASSERT_NE(copy, nullptr);
    SetFloat4("IN_Viewport", 1, 1, 0, 0);
    SetTexture("IN_TextureFlt", Texture(source, kSize));
    EXPECT_EQ(DrawQuad(*copy), source);

    // Unsigned 255 is 1.0, 51 is 0.2.
    EffectPass* integers = Pass("DrawQuad.efo", "RenderQuad", "p1");
    ASSERT_NE(integers, nullptr);
    SetTexture("IN_TextureUInt", Texture({0xFF00FF33u}, 1, DAL_FORMAT_R8G8B8A8_UINT));
    const std::vector<std::uint32_t> texels = DrawQuad(*integers);
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 10, 10), {51, 255, 0, 255}));
}
TEST_F(BuiltInEffectGlTest, VolumesAddOverlappingTrianglesOntoTheTarget)
{
    EffectPass* pass = Pass("DrawVolumes.efo", "RenderVolumes", "p0");
    ASSERT_NE(pass, nullptr);
    SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
    // The lower-left triangle twice, in a quarter red and a tenth green.
    std::vector<float> vertices;
    for (int copy = 0; copy < 2; ++copy)
    {
        // The source triangle has three floats a vertex; its third is dropped for depth 0 and w 1,
        // followed by the colour.
        for (std::size_t at = 0; at < kLowerLeftTriangle.size(); at += 3)
            vertices.insert(vertices.end(),
                            {kLowerLeftTriangle[at], kLowerLeftTriangle[at + 1], 0, 1, 0.25f, 0.1f, 0, 0.5f});
    }
    const DAL_Colour grey{0.2f, 0.2f, 0.2f, 1.0f};
    const std::vector<std::uint32_t> texels = Draw(*pass, {{"POSITION", 0, 4}, {"COLOR", 0, 4}}, vertices, grey);
    // Red is 0.2 + 2 x 0.25 = 0.7 and green 0.2 + 2 x 0.1 = 0.4, so colour is added without being
    // weighted by alpha. Alpha is not summed: it ends as the source's 0.5, although the target
    // started at 1.
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 4, 4), {0.7 * 255, 0.4 * 255, 0.2 * 255, 0.5 * 255}));
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, kSize - 4, kSize - 4), {51, 51, 51, 255}));
}

TEST_F(BuiltInEffectGlTest, DepthResolveGivesViewSpaceDepthAndCopiesColour)
{
    // A standard projection from 1 to 100, as rows, and its inverse.
    const float n = 1.0f;
    const float f = 100.0f;
    const float a = -(f + n) / (f - n);
    const float b = -2.0f * f * n / (f - n);
    // The rows suit a row vector (x, y, clipZ, 1): z becomes -1 and w becomes (clipZ + a) / b, and
    // their quotient is the view depth. With a = -1.0202 and b = -2.0202, a stored 250 gives clipZ
    // 0.9608 and a depth of about -34. The first two diagonal entries stay 1 because x and y play
    // no part in that depth.
    const std::vector<float> inverse = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 / b, 0, 0, -1, a / b};

    EffectPass* depth = Pass("DepthResolve.efo", "RenderDepthLinear", "p2");
    ASSERT_NE(depth, nullptr);
    SetFloat4("IN_Viewport", 1, 1, 0, 0);
    SetMatrix("IN_ProjectionMatrixInv", inverse);
    // The near plane (stored 0) gives minus the near distance; a stored
    // depth d gives -b / (2d - 1 + a).
    for (const std::uint8_t stored : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{250}})
    {
        const float clipZ = 2.0f * stored / 255.0f - 1.0f;
        const float viewZ = stored == 0 ? -n : -b / (clipZ + a);
        SetTexture("IN_DepthTexture", Texture({stored}, 1));
        // A float target is needed because the depths are negative and go far beyond 1.
        const Target target = FloatTarget();
        DrawInto(target, *depth, kQuadInputs, kFullScreenQuad);
        // The pass writes the same depth to each channel. The tolerance is relative, 0.1 percent,
        // because the expected values run from -1 to about -34.
        for (float value : FloatTexel(target, 10, 10))
            EXPECT_NEAR(value, viewZ, std::abs(viewZ) * 1e-3f) << int{stored};
    }

    EffectPass* copy = Pass("DepthResolve.efo", "RenderDepthLinear", "cpy");
    ASSERT_NE(copy, nullptr);
    SetTexture("IN_ColorTexture", Texture({0x80402010u}, 1));
    EXPECT_EQ(TexelAt(DrawQuad(*copy), kSize, 30, 30), 0x80402010u);

    // The multisampled passes exist only for Direct3D 11: a GL caller finds
    // none and draws nothing.
    EXPECT_EQ(Pass("DepthResolve.efo", "RenderDepthLinear", "p1"), nullptr);
    EXPECT_EQ(Pass("DepthResolve.efo", "RenderDepthLinear", "p3"), nullptr);
}

TEST_F(BuiltInEffectGlTest, PlanarShadowBlurKeepsAUniformMaskAndTheFinalPassDarkensByIt)
{
    const std::uint32_t mask = 0xFF000040u;
    for (const char* axis : {"p0", "p1"})
    {
        EffectPass* blur = Pass("DrawPlanarShadows.efo", "RenderPost", axis);
        ASSERT_NE(blur, nullptr) << axis;
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        // Width and height of the mask, then one texel's size in each direction; they have to
        // agree with the 8 x 8 texture bound next.
        SetFloat4("IN_Texture0Size", 8, 8, 1 / 8.0f, 1 / 8.0f);
        SetTexture("IN_Texture0", Texture(std::vector<std::uint32_t>(64, mask), 8));
        const std::vector<std::uint32_t> texels = DrawQuad(*blur);
        // The columns at both borders are included because taps reach past the edge there. The
        // mask survives unchanged only if the tap weights add up to 1 and those outer taps still
        // read the mask.
        for (const std::uint32_t x : {0u, 1u, 31u, 62u, 63u})
            EXPECT_EQ(TexelAt(texels, kSize, x, 17), mask) << axis << " at " << x;
    }

    EffectPass* darken = Pass("DrawPlanarShadows.efo", "RenderFinal", "p0");
    ASSERT_NE(darken, nullptr);
    SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
    SetFloat4("IN_ShdCtrl", 1.0f, 0.5f, 0.0f, 0.8f);
    SetTexture("IN_Texture0", Texture({mask}, 1));
    std::vector<float> receiver;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        receiver.insert(receiver.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], 0});
    // Blended over black: the colour times the alpha, whose own channel
    // takes the source.
    const double alpha = (1.0 - 0x40 / 255.0) * 0.8;
    // Alpha is (255 - 64) x 0.8 = 152.8 on the 0 to 255 scale, so red is 152.8 and green half of
    // it, 76.4. Had the alpha channel been blended too, it would come out near 91.6.
    const std::vector<std::uint32_t> texels = Draw(*darken, {{"POSITION", 0, 3}}, receiver);
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 40, 20), {alpha * 255, alpha * 0.5 * 255, 0, alpha * 255}));
}

// One white texel of a 16 x 16 mask spreads along the blur's axis by the
// five taps' weights, the outer taps landing between texels.
TEST_F(BuiltInEffectGlTest, PlanarShadowBlurSpreadsOneWhiteTexelByItsTapWeights)
{
    constexpr std::uint32_t kMaskSize = 16;
    constexpr std::uint32_t kWhite = 8;
    std::vector<std::uint32_t> mask(std::size_t{kMaskSize} * kMaskSize, 0xFF000000u);
    mask[std::size_t{kWhite} * kMaskSize + kWhite] = 0xFFFFFFFFu;
    // Offsets from the white texel along the axis and what they receive.
    const std::vector<std::pair<int, float>> spread = {{0, 0.35f},     {1, 0.15f},     {-1, 0.15f}, {2, 0.1125f},
                                                       {-2, 0.1125f}, {3, 0.0625f}, {-3, 0.0625f}, {4, 0.0f}};
    for (const char* axis : {"p0", "p1"})
    {
        EffectPass* blur = Pass("DrawPlanarShadows.efo", "RenderPost", axis);
        ASSERT_NE(blur, nullptr) << axis;
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        SetFloat4("IN_Texture0Size", kMaskSize, kMaskSize, 1.0f / kMaskSize, 1.0f / kMaskSize);
        SetTexture("IN_Texture0", Texture(mask, kMaskSize));
        // The target is as large as the mask, so each pixel centre falls on a texel centre and the
        // weights can be read off directly.
        const Target target = FloatTarget(kMaskSize);
        DrawInto(target, *blur, kQuadInputs, kFullScreenQuad);
        const bool across = std::string(axis) == "p0";
        // The shares at 2 and 3 texels belong to one outer tap of weight 0.1125 + 0.0625 = 0.175,
        // which linear filtering splits. The whole list adds up to 0.35 + 2 x (0.15 + 0.175) = 1,
        // and the entry at 4 marks where the blur ends.
        for (const auto& [offset, weight] : spread)
        {
            // The sum is made in signed integers because offsets go down to -3; the result stays
            // within 5 to 12, inside the mask.
            const auto along = static_cast<std::uint32_t>(static_cast<int>(kWhite) + offset);
            const std::vector<float> texel =
                across ? FloatTexel(target, along, kWhite) : FloatTexel(target, kWhite, along);
            EXPECT_NEAR(texel[0], weight, 1.5f / 255) << axis << " at " << offset;
        }
        // Nothing reaches the neighbouring row or column.
        const std::vector<float> aside =
            across ? FloatTexel(target, kWhite, kWhite + 1) : FloatTexel(target, kWhite + 1, kWhite);
        EXPECT_NEAR(aside[0], 0.0f, 1.5f / 255) << axis;
    }
}

// A test that needs further uniforms calls Pass first, sets them, and then calls DrawInterface,
// which fetches the pass again and writes just the shared values, so the test's own settings stay
// in force.
class InterfaceEffectGlTest : public BuiltInEffectGlTest
{
protected:
    // The pass over the whole target with T0 and T1 each one texel.
    std::uint32_t DrawInterface(const char* passName, std::uint32_t texel0, std::uint32_t texel1 = 0xFFFFFFFFu)
    {
        EffectPass* pass = Pass("DrawInterface.efo", "RenderGUI", passName);
        EXPECT_NE(pass, nullptr) << passName;
        // A function that returns a value cannot use ASSERT, so the null pass is reported above
        // and left here with 0.
        if (pass == nullptr)
            return 0;
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        SetFloat4("IN_ZBiasScale", 0, 0, 0, 0);
        SetMatrix("IN_GlobalMatrix", kIdentityRows);
        SetTexture("IN_Texture0", Texture({texel0}, 1));
        SetTexture("IN_Texture1", Texture({texel1}, 1));
        return TexelAt(Draw(*pass, kInterfaceInputs, InterfaceQuad()), kSize, 20, 20);
    }
};

TEST_F(InterfaceEffectGlTest, KillTakesTheKeyColourOutAndKeepsAColourTwoStepsAway)
{
    const std::uint32_t key = 0xFFC08040u;
    Pass("DrawInterface.efo", "RenderGUI", "DrawSimpleKill");
    SetFloat4("IN_KillColor", 0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1);
    // The key texel is still written with its colour and alpha 0, rather than discarded. Adding 2
    // to the packed value raises red alone, from 0x40 to 0x42, which is enough to keep alpha at
    // 255.
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleKill", key), {0x40, 0x80, 0xC0, 0}));
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleKill", key + 2), {0x42, 0x80, 0xC0, 255}));
}

TEST_F(InterfaceEffectGlTest, MaskTintsByTheColoursThatTheSecondTextureWeighs)
{
    Pass("DrawInterface.efo", "RenderGUI", "DrawMask");
    SetFloat4("IN_PColor0", 0.2f, 0.4f, 0.6f, 0.5f);
    SetFloat4("IN_PColor1", 1, 1, 1, 1);
    SetFloat4("IN_PColor2", 1, 1, 1, 1);
    SetFloat4("IN_PColor3", 1, 1, 1, 1);
    // The second texture has just its red channel set, which selects IN_PColor0: 0.2, 0.4 and 0.6
    // become 51, 102 and 153. The other three colours are white, so a wrong choice would show. The
    // 0.5 in IN_PColor0 does not reach the alpha.
    EXPECT_TRUE(TexelNear(DrawInterface("DrawMask", 0xFFFFFFFFu, 0x000000FFu), {51, 102, 153, 255}));
}

TEST_F(InterfaceEffectGlTest, GrayWeighsTheChannelsAndKeepsAlpha)
{
    // The texel 0x803264C8 is red 200, green 100, blue 50 and alpha 128, which gives 42.5 + 71.54
    // + 3.6 = 117.6.
    const double gray = 0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50;
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleGray", 0x803264C8u), {gray, gray, gray, 128}));
}
} // namespace
