#include "dal/DAL_TextureCUBE.h"
#include "render/ShadowMaps.h"
#include "support/BuiltInEffectGl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Float4 = std::array<float, 4>;

// Every input that a material effect or the light baker reads, as floats.
const std::vector<VertexInput> kMeshInputs = {
    {"POSITION", 0, 3}, {"NORMAL", 0, 4},      {"TANGENT", 0, 4},      {"BINORMAL", 0, 4},
    {"TEXCOORD", 0, 2}, {"BLENDWEIGHT", 0, 4}, {"BLENDINDICES", 0, 4},
};

// Directions are stored in [0, 1].
Float4 Stored(const std::array<float, 3>& direction)
{
    return {(direction[0] + 1) / 2, (direction[1] + 1) / 2, (direction[2] + 1) / 2, 1};
}

// Two triangles over the whole target at depth z, one normal, tangent +x
// and binormal +y, texture coordinates (0, 0) to (uMax, 1) on screen from
// the left edge, bone 0 alone with full weight (bones 1 to 3 named with
// weight 0).
std::vector<float> MeshQuad(const std::array<float, 3>& normal, float z = 0, float uMax = 1)
{
    std::vector<float> vertices;
    const Float4 storedNormal = Stored(normal);
    const Float4 tangent = Stored({1, 0, 0});
    const Float4 binormal = Stored({0, 1, 0});
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
    {
        const float u = kFullScreenQuad[at + 2] * uMax;
        const float v = kFullScreenQuad[at + 3];
        vertices.insert(vertices.end(), {2 * u - 1, 2 * v - 1, z});
        vertices.insert(vertices.end(), storedNormal.begin(), storedNormal.end());
        vertices.insert(vertices.end(), tangent.begin(), tangent.end());
        vertices.insert(vertices.end(), binormal.begin(), binormal.end());
        vertices.insert(vertices.end(), {u, v, 1, 0, 0, 0, 0, 1, 2, 3});
    }
    return vertices;
}

// The mesh with every vertex bound to the four bones by the weights.
std::vector<float> WithBones(std::vector<float> vertices, const Float4& weights, const Float4& bones)
{
    constexpr std::size_t kStride = 25;
    for (std::size_t at = kStride - 8; at < vertices.size(); at += kStride)
    {
        std::copy(weights.begin(), weights.end(), vertices.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(bones.begin(), bones.end(), vertices.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    return vertices;
}

// Rows that put every point outside a shadow cascade (depth 2).
const std::vector<float> kOutsideCascade = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1};
// Rows that map world x and y from [-1, 1] to [0, 1], depth 0.5.
const std::vector<float> kScreenCascade = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};

double ToLinear(double stored)
{
    return std::pow(stored, 2.2);
}

::testing::AssertionResult Near(const std::vector<float>& actual, const Float4& expected, float tolerance = 2e-4f)
{
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        if (!(std::abs(actual[channel] - expected[channel]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << actual[channel] << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

std::uint32_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The material effects and the light baker drawn on test meshes, with the
// parameters a material would fill set directly. The scene by default:
// identity camera and world, the camera at z = 5, no light, no fog, every
// point beyond the shadow distance.
class MaterialEffectGlTest : public BuiltInEffectGl
{
protected:
    // Sets the value when the effect declares the parameter.
    void Set(const char* name, const Float4& value)
    {
        if (EffectParameter* parameter = effect_->FindParameter(name))
            parameter->SetVector(value);
    }
    void SetRows(const char* name, const std::vector<float>& rows)
    {
        if (EffectParameter* parameter = effect_->FindParameter(name))
            parameter->SetMatrix(rows.data());
    }
    void SetLights(const char* name, const Float4& first)
    {
        std::vector<float> values(16, 0.0f);
        std::copy(first.begin(), first.end(), values.begin());
        if (EffectParameter* parameter = effect_->FindParameter(name))
            parameter->SetVectorArray(values.data(), 4);
    }
    void SetTextureIfDeclared(const char* name, const RefHolder<DAL_Texture>& texture)
    {
        if (effect_->FindParameter(name) != nullptr)
            SetTexture(name, texture);
    }

    // A float texture of width x height texels, four floats each, bottom
    // row first.
    RefHolder<DAL_Texture> FloatTexture(const std::vector<float>& values, std::uint32_t width, std::uint32_t height)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, width, height, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, false, false,
                                 false, 0, 0);
        EXPECT_TRUE(texture && texture->Upload(0, values.data(), DAL_FORMAT_R32G32B32A32_FLOAT, width * 16));
        return RefHolder<DAL_Texture>(texture);
    }

    // The pass of the effect with the default scene set.
    EffectPass* ScenePass(const std::string& effect, const char* technique, const char* pass = "p0")
    {
        EffectPass* found = Pass((effect + ".efo").c_str(), technique, pass);
        if (found == nullptr)
            return nullptr;
        for (const char* matrix : {"IN_CameraProjectionMatrix", "IN_CameraMatrix", "IN_WorldMatrix", "IN_CSTotalMatrix"})
            SetRows(matrix, kIdentityRows);
        Set("IN_CameraPosition", {0, 0, 5, 1});
        for (const char* zero : {"IN_DefaultLightAmbient", "IN_DefaultLightColor", "IN_DefaultLightDirection",
                                 "IN_DefaultLightDirectionWorldSpace", "IN_SpecularColor", "IN_FogColorNear",
                                 "IN_FogColorFar", "IN_FogColorSun", "IN_FogCtrl0", "IN_FogCtrl1"})
            Set(zero, {0, 0, 0, 0});
        Set("IN_FogCtrl2", {1, 1, 1, 1});
        Set("IN_AtmosphereSpecularModifier", {0, 0, 0, 1});
        for (const char* lights : {"IN_PVL_Position", "IN_PVL_Direction", "IN_PVL_Diffuse", "IN_PVL_Params"})
            SetLights(lights, {0, 0, 0, 0});
        Set("IN_ShadowParam2", {0, 0, 0, 0});
        Set("IN_ShadowCasters", {1, 1, 1, ShadowMaps::kCascadeTaps});
        for (const char* cascade : {"IN_ShadowMatrix0", "IN_ShadowMatrix1", "IN_ShadowMatrix2"})
            SetRows(cascade, kOutsideCascade);
        const RefHolder<DAL_Texture> lit = Texture({0xFFFFFFFFu}, 1);
        for (const char* cascade : {"IN_ShadowCascade0", "IN_ShadowCascade1", "IN_ShadowCascade2"})
            SetTextureIfDeclared(cascade, lit);
        SetTextureIfDeclared("IN_TSlot0_Texture", Texture({kSurfaceTexel}, 1));
        // A flat normal map whose alpha is the specular mask.
        SetTextureIfDeclared("IN_TSlot1_Texture", FloatTexture({0.5f, 0.5f, 1, 200 / 255.0f}, 1, 1));
        SetTextureIfDeclared("IN_SkinningData", Palette());
        return found;
    }

    // Bone 0 the identity, bones 1 to 3 scaling by 3.
    RefHolder<DAL_Texture> Palette()
    {
        std::vector<float> palette(512 * 4, 0.0f);
        for (int bone = 0; bone < 128; ++bone)
        {
            for (int row = 0; row < 4; ++row)
                palette[(bone * 4 + row) * 4 + row] = bone == 0 || row == 3 ? 1.0f : 3.0f;
        }
        return FloatTexture(palette, 512, 1);
    }

    // All floats of a drawn float target, bottom row first.
    static std::vector<float> FloatImage(const Target& target)
    {
        std::vector<float> values(std::size_t{kSize} * kSize * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*target.texture).GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return values;
    }

    Target DrawFloat(EffectPass& pass, const std::vector<float>& vertices, const DAL_Colour& clear = {0, 0, 0, 0})
    {
        const Target target = FloatTarget();
        DrawInto(target, pass, kMeshInputs, vertices, clear);
        return target;
    }

    // (R 255, G 128, B 255, A 64): a texture of three stored values.
    static constexpr std::uint32_t kSurfaceTexel = 0x40FF80FFu;
    const double kSurfaceGreen = ToLinear(128 / 255.0);
};

TEST_F(MaterialEffectGlTest, AmbientLightAloneShadesByKindAndOnlyEmissiveWritesTheTextureAlpha)
{
    const Float4 ambient = {0.2f, 0.3f, 0.4f, 0};
    const double g = kSurfaceGreen;
    // Fixed multiplies by its default diffuse multiplier (1, 0.21952, 1) and
    // adds its default emissive 0.21952.
    const double e = 0.21952;
    struct Case
    {
        const char* effect;
        Float4 expected;
    };
    const Case cases[] = {
        {"Default", {0.2f, 0.3f, 0.4f, 1}},
        {"Diffuse", {0.2f, float(0.3 * g), 0.4f, 1}},
        {"BumpSimple", {0.2f, float(0.3 * g), 0.4f, 1}},
        {"Fixed", {float(0.2 + e), float((0.3 + e) * g * e), float(0.4 + e), 1}},
        {"Emissive", {1, float(g), 1, 64 / 255.0f}},
    };
    for (const Case& test : cases)
    {
        EffectPass* pass = ScenePass(test.effect, "RenderMainFwdNoShadow");
        ASSERT_NE(pass, nullptr) << test.effect;
        Set("IN_DefaultLightAmbient", ambient);
        EXPECT_TRUE(Near(FloatTexel(DrawFloat(*pass, MeshQuad({0, 0, 1})), 30, 20), test.expected)) << test.effect;
    }
}

TEST_F(MaterialEffectGlTest, SkinnedFormsWithOneIdentityBoneMatchThePlainFormsPixelForPixel)
{
    for (const std::string effect : {"Default", "Diffuse", "Emissive", "BumpSimple", "Fixed"})
    {
        std::vector<float> images[2];
        for (int skinned = 0; skinned < 2; ++skinned)
        {
            EffectPass* pass = ScenePass(effect + (skinned != 0 ? "HS" : ""), "RenderMainFwdNoShadow");
            ASSERT_NE(pass, nullptr) << effect;
            // Sun, a point light, highlights and fog all vary over the quad.
            Set("IN_DefaultLightAmbient", {0.1f, 0.1f, 0.1f, 0});
            Set("IN_DefaultLightColor", {0.8f, 0.7f, 0.6f, 0});
            Set("IN_DefaultLightDirectionWorldSpace", {0.36f, 0.48f, 0.8f, 0});
            Set("IN_DefaultLightDirection", {0.36f, 0.48f, 0.8f, 0});
            Set("IN_SpecularColor", {0.5f, 0.5f, 0.5f, 1});
            SetLights("IN_PVL_Position", {0.5f, -0.5f, 1, 0.5f});
            SetLights("IN_PVL_Diffuse", {0.9f, 0.2f, 0.1f, 1});
            SetLights("IN_PVL_Params", {0.5f, 0, -2, 1});
            Set("IN_FogColorNear", {0.3f, 0.3f, 0.5f, 0.7f});
            Set("IN_FogColorFar", {0.6f, 0.3f, 0.1f, 0});
            Set("IN_FogCtrl0", {20, 0.5f, 1, 0});
            images[skinned] = FloatImage(DrawFloat(*pass, MeshQuad({0.28f, 0.2f, 0.94f})));
        }
        EXPECT_EQ(images[0], images[1]) << effect;
    }
}

TEST_F(MaterialEffectGlTest, TwoBonesOfThePaletteMoveTheVerticesByTheirWeights)
{
    // Bone 5 moves one unit right, bone 6 stays: half of each lands the quad
    // half a unit to the right.
    std::vector<float> palette(512 * 4, 0.0f);
    for (const int bone : {5, 6})
    {
        for (int row = 0; row < 4; ++row)
            palette[(bone * 4 + row) * 4 + row] = 1;
    }
    palette[(5 * 4 + 3) * 4] = 1;
    EffectPass* pass = ScenePass("DefaultHS", "RenderMainFwdNoShadow");
    ASSERT_NE(pass, nullptr);
    Set("IN_DefaultLightAmbient", {0.2f, 0.3f, 0.4f, 0});
    SetTexture("IN_SkinningData", FloatTexture(palette, 512, 1));
    const Target target = DrawFloat(*pass, WithBones(MeshQuad({0, 0, 1}), {0.5f, 0.5f, 0, 0}, {5, 6, 0, 0}));
    EXPECT_TRUE(Near(FloatTexel(target, 8, 30), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(FloatTexel(target, 20, 30), {0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(Near(FloatTexel(target, 63, 30), {0.2f, 0.3f, 0.4f, 1}));
}

TEST_F(MaterialEffectGlTest, FogAndPointLightsAddNothingWhenSwitchedOff)
{
    const Float4 ambient = {0.2f, 0.3f, 0.4f, 0};
    const Float4 fog = {0.9f, 0.1f, 0.1f, 0};
    // A point light 2 above the quad's plane, off or on: every corner sees
    // it at the same distance, its cosine 2 / distance.
    const double lit = ToLinear(2 / std::sqrt(6.0001));
    // Height fog bands so wide that they cover every point.
    const Float4 kHigh = {1e6f, 1e6f, 1e6f, 1e6f};
    struct Case
    {
        const char* what;
        Float4 fogNear;
        Float4 fogCtrl0;
        Float4 fogCtrl1;
        Float4 fogCtrl2;
        float fogBaseHeight;
        float lightOn;
        Float4 expected;
    };
    const Case cases[] = {
        {"full fog", {0.9f, 0.1f, 0.1f, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, kHigh, 0, 0, {0.9f, 0.1f, 0.1f, 1}},
        {"fog scaled to 0", {0.9f, 0.1f, 0.1f, 0}, {0, 1, 1, 1}, {0, 0, 1, 1}, kHigh, 0, 0, {0.2f, 0.3f, 0.4f, 1}},
        // The distance and height terms raise 0 to the power 0.
        {"fog scaled to 0 at powers of 0", {0.9f, 0.1f, 0.1f, 0}, {1e6f, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, -10, 0,
         {0.2f, 0.3f, 0.4f, 1}},
        {"light off", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kHigh, 0, 0, {0.2f, 0.3f, 0.4f, 1}},
        {"light on", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kHigh, 0, 1,
         {float(0.2 + lit), float(0.3 + lit), float(0.4 + lit), 1}},
    };
    for (const Case& test : cases)
    {
        EffectPass* pass = ScenePass("Default", "RenderMainFwd");
        ASSERT_NE(pass, nullptr);
        Set("IN_DefaultLightAmbient", ambient);
        Set("IN_FogColorNear", test.fogNear);
        Set("IN_FogColorFar", {fog[0], fog[1], fog[2], test.fogBaseHeight});
        Set("IN_FogColorSun", fog);
        Set("IN_FogCtrl0", test.fogCtrl0);
        Set("IN_FogCtrl1", test.fogCtrl1);
        Set("IN_FogCtrl2", test.fogCtrl2);
        SetLights("IN_PVL_Position", {0, 0, 2, 10});
        SetLights("IN_PVL_Params", {0, 0, -2, 1});
        SetLights("IN_PVL_Diffuse", {1, 1, 1, test.lightOn});
        EXPECT_TRUE(Near(FloatTexel(DrawFloat(*pass, MeshQuad({0, 0, 1})), 33, 30), test.expected)) << test.what;
    }
}

TEST_F(MaterialEffectGlTest, TheGBufferNormalOfAKnownSurfaceDecodesBack)
{
    // The camera turned a quarter around y: world +x is view +z, world +z
    // view -x.
    const std::vector<float> camera = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    const std::array<float, 3> normal = {0.48f, 0.6f, 0.64f};
    const std::array<float, 3> viewNormal = {-0.64f, 0.6f, 0.48f};
    const float power = 16 / 255.0f;
    struct Case
    {
        const char* effect;
        float material;
        Float4 albedo;
    };
    const Case cases[] = {
        {"Default", 0, {1, 1, 1, 1}},
        // The normal map is flat, its alpha the albedo's.
        {"BumpSimple", 0.125489995f, {1, 128 / 255.0f, 1, 200 / 255.0f}},
    };
    for (const Case& test : cases)
    {
        EffectPass* pass = ScenePass(test.effect, "RenderMainGBuffer");
        ASSERT_NE(pass, nullptr) << test.effect;
        SetRows("IN_CameraMatrix", camera);
        Set("IN_SpecularColor", {0.25f, 0.5f, 0.75f, 1});
        const Target first = FloatTarget();
        const Target targets[3] = {first, AddFloatTarget(first, 1), AddFloatTarget(first, 2)};
        const DAL_Colour clears[3] = {};
        DrawInto(targets[0], *pass, kMeshInputs, MeshQuad(normal), clears);

        EXPECT_TRUE(Near(FloatTexel(targets[0], 20, 20), test.albedo)) << test.effect;
        const std::vector<float> encoded = FloatTexel(targets[1], 20, 20);
        const float x = (encoded[0] * 2 - 1) * 1.125f;
        const float y = (encoded[1] * 2 - 1) * 1.125f;
        const float q = x * x + y * y;
        EXPECT_TRUE(Near({2 * x / (1 + q), 2 * y / (1 + q), (1 - q) / (1 + q), encoded[3]},
                         {viewNormal[0], viewNormal[1], viewNormal[2], power}))
            << test.effect;
        EXPECT_NEAR(encoded[2], test.material, 1e-6f) << test.effect;
        EXPECT_TRUE(Near(FloatTexel(targets[2], 20, 20), {0.25f, 0.5f, 0.75f, 1})) << test.effect;
    }
}

TEST_F(MaterialEffectGlTest, TheCascadeTermCountsLitTapsOverNine)
{
    // A depth map lit (stored 1) left of column 32 and shadowed (stored
    // 0.25, below the point's depth 0.5 once read as 2d - 1) from it on; one
    // tap per texel, so a pixel's 5x5 taps see the columns from x - 2 to
    // x + 2.
    std::vector<std::uint32_t> depths(std::size_t{kSize} * kSize);
    for (std::size_t index = 0; index < depths.size(); ++index)
        depths[index] = Bits(index % kSize < 32 ? 1.0f : 0.25f);
    struct Case
    {
        std::uint32_t column;
        float shadowDistance;
        float expected;
        // A cascade that held no casters this frame is a cleared map.
        float casters = 1;
    };
    const Case cases[] = {
        {29, 100, 1},       // 25 lit taps
        {32, 100, 1},       // 10 lit taps: nine or more light fully
        {33, 100, 5 / 9.0f}, // 5 lit taps
        {36, 100, 0},
        {36, 0, 1}, // beyond the shadow distance
        {36, 100, 1, 0},
    };
    for (const Case& test : cases)
    {
        EffectPass* pass = ScenePass("Default", "RenderMainFwd");
        ASSERT_NE(pass, nullptr);
        Set("IN_DefaultLightColor", {1, 1, 1, 0});
        Set("IN_DefaultLightDirectionWorldSpace", {0, 0, 1, 0});
        SetRows("IN_ShadowMatrix0", kScreenCascade);
        Set("IN_ShadowParam0", {2.0f / kSize, 2.0f / kSize, 0, 0});
        Set("IN_ShadowParam2", {0, 0, 0, test.shadowDistance});
        Set("IN_ShadowCasters", {test.casters, 1, 1, ShadowMaps::kCascadeTaps});
        RefHolder<DAL_Texture2D> map;
        device_->CreateTexture2D(&map, kSize, kSize, 1, DAL_FORMAT_R32_FLOAT, false, false, false, false, 0, 0);
        ASSERT_TRUE(map && map->Upload(0, depths.data(), DAL_FORMAT_R32_FLOAT, kSize * 4));
        SetTexture("IN_ShadowCascade0", RefHolder<DAL_Texture>(map));
        const std::vector<float> texel = FloatTexel(DrawFloat(*pass, MeshQuad({0, 0, 1})), test.column, 40);
        EXPECT_NEAR(texel[0], test.expected, 1e-4f) << "column " << test.column;
    }
}

TEST_F(MaterialEffectGlTest, TheOverlayIsClearFacingTheCameraAndGreenGreyAtSilhouettes)
{
    struct Case
    {
        std::array<float, 3> normal;
        float rim;
    };
    // Facing: 1 - 5 / |corner - camera| at every corner.
    const float facing = float(std::pow(1 - 5 / std::sqrt(27.0), 3));
    const Case cases[] = {{{0, 0, 1}, facing}, {{1, 0, 0}, float(std::pow(1 - 1 / std::sqrt(27.0), 3))}};
    for (const Case& test : cases)
    {
        EffectPass* pass = ScenePass("Diffuse", "RenderOverlay");
        ASSERT_NE(pass, nullptr);
        // Blended over black; the alpha channel takes the source.
        const std::vector<float> texel = FloatTexel(DrawFloat(*pass, MeshQuad(test.normal)), 32, 32);
        EXPECT_TRUE(Near(texel, {0.5f * test.rim, 0.7f * test.rim, 0.5f * test.rim, test.rim}, 0.01f))
            << test.normal[0];
    }
}

class LightsBakerGlTest : public MaterialEffectGlTest
{
protected:
    EffectPass* BakerPass(const char* pass)
    {
        EffectPass* found = Pass("LightsBaker.efo", "LightBaker", pass);
        if (found == nullptr)
            return nullptr;
        // Light-map coordinates [0, 1] cover the target.
        Set("IN_Viewport", {2, 2, -1, -1});
        Set("IN_FinalSSAOSize", {1.0f / kSize, 1.0f / kSize, 0, 0});
        Set("IN_FinalLMapTSize", {1.0f / kSize, 1.0f / kSize, 0, 0});
        const RefHolder<DAL_Texture> none = Texture({0}, 1);
        for (const char* texture : {"IN_FinalSS", "IN_FinalAO", "IN_FinalLMap"})
            SetTexture(texture, none);
        return found;
    }
};

TEST_F(LightsBakerGlTest, TheMaskFlagsCoveredTexelsAndTheDownSampleGivesThemAlphaOneTenth)
{
    EffectPass* mask = BakerPass("MainMask");
    ASSERT_NE(mask, nullptr);
    // The mesh covers the left half of the light map.
    const Target coverage = DrawFloat(*mask, MeshQuad({0, 0, 1}, 0, 0.5f));
    EXPECT_TRUE(Near(FloatTexel(coverage, 10, 40), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(FloatTexel(coverage, 50, 40), {0, 0, 0, 0}));

    // Neither the shadow nor the occlusion flag is up.
    EffectPass* downSample = BakerPass("DownSample");
    ASSERT_NE(downSample, nullptr);
    Set("IN_Viewport", {1, 1, 0, 0});
    SetTexture("IN_FinalLMap", RefHolder<DAL_Texture>(coverage.texture));
    const Target finished = FloatTarget();
    DrawInto(finished, *downSample, kQuadInputs, kFullScreenQuad);
    EXPECT_TRUE(Near(FloatTexel(finished, 10, 40), {0, 0, 0, 0.1f}));
    EXPECT_TRUE(Near(FloatTexel(finished, 50, 40), {0, 0, 0, 0}));
}

TEST_F(LightsBakerGlTest, MainLightAddsTheSunUnlessTheBakedShadowCoversTheTexel)
{
    // Shadow texels count one sample each (x) and, where shadowed, one in y.
    struct Case
    {
        std::uint32_t shadowTexel;
        float lit;
    };
    const Case cases[] = {{0x000000FFu, 1}, {0x0000FFFFu, 0}};
    for (const Case& test : cases)
    {
        EffectPass* pass = BakerPass("MainLight");
        ASSERT_NE(pass, nullptr);
        Set("IN_DefaultLightDirection", {0.6f, 0, 0.8f, 0});
        Set("IN_DefaultLightColor", {0.5f, 0.25f, 1, 0});
        Set("IN_DefaultLightAmbient", {0.1f, 0.1f, 0.1f, 0});
        SetTexture("IN_FinalSS", Texture({test.shadowTexel}, 1));
        const std::vector<float> texel = FloatTexel(DrawFloat(*pass, MeshQuad({0, 0, 1})), 20, 20);
        const float sun = 0.8f * test.lit;
        EXPECT_TRUE(Near(texel, {0.5f * sun + 0.1f, 0.25f * sun + 0.1f, sun + 0.1f, 1})) << test.lit;
    }
}

TEST_F(LightsBakerGlTest, BakePosWritesTheObjectPositionAtTheMappedTexel)
{
    EffectPass* pass = BakerPass("BakePos");
    ASSERT_NE(pass, nullptr);
    const Target positions = DrawFloat(*pass, MeshQuad({0, 0, 1}, 0.75f));
    for (const std::uint32_t x : {5u, 40u})
    {
        const float expectedX = (x + 0.5f) / kSize * 2 - 1;
        const float expectedY = 20.5f / kSize * 2 - 1;
        EXPECT_TRUE(Near(FloatTexel(positions, x, 20), {expectedX, expectedY, 0.75f, 0})) << x;
    }
}

TEST_F(LightsBakerGlTest, EveryLocalLightPassAddsOneDefinedLight)
{
    // A white light straight above the quad's centre, its fade starting
    // beyond the quad; no shadow is baked and both projections are white.
    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 1, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0);
    ASSERT_TRUE(cube);
    const std::uint32_t white = 0xFFFFFFFFu;
    for (std::uint32_t face = 0; face < 6; ++face)
        ASSERT_TRUE(cube->UploadFace(0, face, &white, DAL_FORMAT_R8G8B8A8_UNORM, 4));
    // At texel (32, 32) the surface point is (1/64, 1/64, 0), 2 below the
    // light; the light falls off with the cosine to the normal.
    const float d = std::sqrt(2 * (1.0f / kSize) * (1.0f / kSize) + 4 + 0.0001f);
    const float light = 0.5f * 2 / d;
    for (const char* name : {"LocalLight", "LocalLightShadow", "LocalLightCubeProjection",
                             "LocalLightCubeProjectionShadow", "LocalLight2DProjection", "LocalLight2DProjectionShadow"})
    {
        EffectPass* pass = BakerPass(name);
        ASSERT_NE(pass, nullptr) << name;
        Set("IN_PVL_Position", {0, 0, 2, 10});
        Set("IN_PVL_Direction", {0, 0, -1, 0});
        Set("IN_PVL_Diffuse", {0.5f, 0.5f, 0.5f, 1});
        Set("IN_PVL_Params", {0, 0, -2, 1});
        SetTexture("IN_ProjectionTexture", Texture({white}, 1));
        effect_->FindParameter("IN_ProjectionCubemap")->SetTexture(RefHolder<DAL_Texture>(cube));
        // Added onto what the target held; the alpha becomes 1.
        const Target target = DrawFloat(*pass, MeshQuad({0, 0, 1}), {0.25f, 0.25f, 0.25f, 0});
        EXPECT_TRUE(Near(FloatTexel(target, 32, 32), {0.25f + light, 0.25f + light, 0.25f + light, 1}, 1e-3f))
            << name;
    }
}
} // namespace
