/*
 * Checks how a sky turns its parameters into the values and textures that drawing uses. One group
 * runs without a device: gamma conversion, fog values taken from parameters and camera, cloud
 * drift over time, and the comparing and blending of parameter sets. The other starts a renderer
 * and loads small DDS files, telling them apart by width. Several tests carry one sky's state from
 * step to step, so their blocks depend on order: the wind offset accumulates, and a blend may
 * start from the one before.
 */
#include "render/Sky.h"

#include "core/VectorMath.h"
#include "dal/SaveDds.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
// The checks are non-fatal, so a failing vector reports each wrong channel. The default tolerance
// hides errors in very small values, so callers pass a tighter one for those.
void ExpectSkyVector(const Vector4& actual, const Vector4& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// A sky on a renderer without a device, looking through a default camera.
class SkyTest : public ::testing::Test
{
protected:
    SkyTest() { renderer_.camera = &camera_; }
    // The camera is a plain member of the fixture, so the pointer is cleared before the renderer's
    // own destructor runs.
    ~SkyTest() override { renderer_.camera = nullptr; }

    Camera camera_;
    // Declared before the sky, which is built from it and has to be destroyed first.
    Renderer renderer_;
    Sky sky_{renderer_};
};
}

TEST(GammaToLinear, RaisesColourTo2Point2AndCountsNegativeChannelsAsBlack)
{
    // 0.5 to the power 2.2 is about 0.2176, while alpha stays 0.3. Channels above one are not
    // clamped: 2.0 gives about 4.59.
    ExpectSkyVector(GammaToLinear({0.5f, 1.0f, 0.0f, 0.3f}), {0.2176376f, 1.0f, 0.0f, 0.3f});
    ExpectSkyVector(GammaToLinear({2.0f, 0.25f, 1.0f, -4.0f}), {4.5947934f, 0.0473661f, 1.0f, -4.0f}, 1e-5f);
    // A negative channel would have no real power; alpha passes as it is.
    const Vector4 negative = GammaToLinear({-0.5f, 0.5f, -1e-3f, -2.0f});
    EXPECT_FALSE(std::isnan(negative.x) || std::isnan(negative.z));
    ExpectSkyVector(negative, {0.0f, 0.2176376f, 0.0f, -2.0f});
}

TEST_F(SkyTest, DefaultFogValuesFollowTheCameraAndTheSmallestFogValue)
{
    // Z is one over the squared fog range, here 1024 * 1024. That is below 1e-6, so the default
    // tolerance would accept zero. W stays 0 and is not raised to the 0.01 that other components
    // get at least.
    ExpectSkyVector(sky_.GetFogCtrl0(), {0.0f, 1.0f, 1.0f / 1048576.0f, 0.0f}, 1e-12f);
    ExpectSkyVector(sky_.GetFogCtrl2(), {8192.0f, 8192.0f, 8192.0f, 8192.0f});
    // X is the camera's near distance squared, 0.1 * 0.1, and z is one over the squared distance
    // between the planes, 4096 - 0.1.
    ExpectSkyVector(sky_.GetFogCtrl1(), {0.01f, 1.0f, 1.0f / (4095.9f * 4095.9f), 1.0f}, 1e-9f);
    ExpectSkyVector(sky_.GetFogColorNear(), {1.0f, 1.0f, 1.0f, 0.0f});
    ExpectSkyVector(sky_.GetFogColorFar(), {1.0f, 1.0f, 1.0f, 0.0f});
    ExpectSkyVector(sky_.GetFogColorSun(), {1.0f, 1.0f, 1.0f, 1.0f});

    SkyParameters p;
    // A fog range whose square is at most 1 divides by 1.
    p.fogNear = 5.0f;
    // The range is 0.5 and its square 0.25, so z of the first control becomes 1 instead of 4.
    p.fogFar = 5.5f;
    p.fogCtrl0W = 3.0f;
    p.fogCtrl0Y = 0.005f;
    p.fogCtrl1Y = 0.0f;
    p.fogCtrl1W = -3.0f;
    // Not a number must also end up as the smallest value, 0.01, and not pass through to the
    // shader constants.
    p.fogCtrl2X = std::numeric_limits<float>::quiet_NaN();
    p.fogCtrl2Y = 0.01f;
    p.fogCtrl2Z = 0.011f;
    p.fogCtrl2W = 9.0f;
    p.fogColorNear = {0.5f, 0.5f, 0.5f, 0.9f};
    // Takes the place of the colour's own alpha: the result below has 0.25, not 0.9.
    p.fogNearAlpha = 0.25f;
    sky_.SetParameters(p);
    camera_.nearDistance = 2.0f;
    camera_.farDistance = 12.0f;
    ExpectSkyVector(sky_.GetFogCtrl0(), {25.0f, 0.01f, 1.0f, 3.0f});
    // Near 2 gives 4, and planes 10 apart give 1 / 100. The 0 and -3 set above are both raised to
    // 0.01.
    ExpectSkyVector(sky_.GetFogCtrl1(), {4.0f, 0.01f, 0.01f, 0.01f});
    ExpectSkyVector(sky_.GetFogCtrl2(), {0.01f, 0.01f, 0.011f, 9.0f});
    ExpectSkyVector(sky_.GetFogColorNear(), {0.2176376f, 0.2176376f, 0.2176376f, 0.25f});

    // Without a camera, that of a default lens.
    renderer_.camera = nullptr;
    // The detached camera still has a near distance of 2, so a stale pointer would give 4 here.
    EXPECT_NEAR(sky_.GetFogCtrl1().x, 0.01f, 1e-9f);
}

TEST_F(SkyTest, WindDriftsTheCloudsAndTurnsTheMotionMatrixAboutItself)
{
    // The default wind (1, -0.1, 0.4) for one second.
    sky_.Advance(1.0f);
    // One second moves the offset by ten times the wind.
    ExpectSkyVector(sky_.GetWindOffset(), {10.0f, -1.0f, 4.0f, 0.0f}, 1e-5f);
    // The offset lies along the wind, so a = |wind|^2 = 1.17.
    const float angle = static_cast<float>(std::sin(1.17L) * std::numbers::pi_v<long double> * 0.5L);
    const Vector4 axis = Normalize3({1.0f, -0.1f, 0.4f, 0.0f});
    const Matrix4& turn = sky_.GetWindMotionMatrix();
    // These are entries of the axis-angle rotation matrix for row vectors. The sign of the sine
    // term in the second one fixes the direction of the turn.
    EXPECT_NEAR(turn.rows[0].x, (1.0f - std::cos(angle)) * axis.x * axis.x + std::cos(angle), 1e-5f);
    EXPECT_NEAR(turn.rows[0].y, (1.0f - std::cos(angle)) * axis.x * axis.y + std::sin(angle) * axis.z, 1e-5f);
    // A rotation leaves its own axis where it is, which checks the remaining rows too.
    ExpectSkyVector(TransformRowVector(axis, turn), axis, 1e-5f);

    // The drift wraps inside (-8192, 8192), keeping its sign.
    SkyParameters p;
    p.windDirection = {1000.0f, -1000.0f, 0.0f, 0.5f};
    sky_.SetParameters(p);
    sky_.Advance(1.0f);
    // The offset goes on from the earlier second: 10 + 10000 - 8192 = 1818 and -1 - 10000 + 8192 =
    // -1809. Z keeps its 4, and w drifts like the others, 0.5 * 10 = 5.
    ExpectSkyVector(sky_.GetWindOffset(), {1818.0f, -1809.0f, 4.0f, 5.0f}, 1e-3f);

    // No wind: the offset stays and the matrix is the identity.
    p.windDirection = {};
    // A zero wind has no direction to normalise, so the matrix needs this case of its own.
    sky_.SetParameters(p);
    const Vector4 before = sky_.GetWindOffset();
    sky_.Advance(3.0f);
    ExpectSkyVector(sky_.GetWindOffset(), before);
    const Matrix4 identity = IdentityMatrix();
    for (int row = 0; row < 4; ++row)
        ExpectSkyVector(sky_.GetWindMotionMatrix().rows[row], identity.rows[row]);
}

TEST(SkyParameters, ChangesCountByTheToleranceOfTheirKind)
{
    struct Case
    {
        const char* change;
        std::function<void(SkyParameters&)> apply;
        // Expected from the comparison that ignores texture names.
        bool nearlyEqual;
        // Expected from the comparison that also counts names, whatever their letter case or slash
        // direction. Neither comparison notices skyColorConst.
        bool equal;
    };
    const Case cases[] = {
        {"nothing", [](SkyParameters&) {}, true, true},
        {"skyColorConst", [](SkyParameters& p) { p.skyColorConst = {1, 1, 1, 1}; }, true, true},
        {"name", [](SkyParameters& p) { p.cloudsTextureName = String("Sky/Storm.dds"); }, true, false},
        {"name case and slash", [](SkyParameters& p) { p.sunTextureName = String("SKY\\defaultsun.DDS"); }, true,
         true},
        {"colour below a step", [](SkyParameters& p) { p.sunColor.x += 0.5f / 255.0f; }, true, true},
        {"colour by two steps", [](SkyParameters& p) { p.fogColorFar.z += 2.0f / 255.0f; }, false, false},
        {"alpha of a colour", [](SkyParameters& p) { p.bloomColor.w = 0.0f; }, true, true},
        {"w of a full vector", [](SkyParameters& p) { p.chromaticFlareC1.w += 0.1f; }, false, false},
        {"query size below 1e-4", [](SkyParameters& p) { p.flareQuerySize += 0.00005f; }, true, true},
        {"query size above 1e-4", [](SkyParameters& p) { p.flareQuerySize += 0.0002f; }, false, false},
        {"ssao distance", [](SkyParameters& p) { p.ssaoDistance += 0.002f; }, false, false},
        {"soft z below 0.01", [](SkyParameters& p) { p.particleSoftZ += 0.005f; }, true, true},
        {"fog far", [](SkyParameters& p) { p.fogFar += 1.0f; }, false, false},
        {"samples", [](SkyParameters& p) { p.goodRaysSamples = 33; }, false, false},
        {"a flag", [](SkyParameters& p) { p.sunShadows = false; }, false, false},
        {"not a number", [](SkyParameters& p) { p.skyFogPower = std::numeric_limits<float>::quiet_NaN(); }, false,
         false},
    };
    const SkyParameters defaults;
    for (const Case& c : cases)
    {
        SkyParameters changed;
        c.apply(changed);
        // Each case starts from fresh defaults, so only its one change can make the sets differ.
        EXPECT_EQ(SkyParameters::NearlyEquals(defaults, changed), c.nearlyEqual) << c.change;
        EXPECT_EQ(SkyParameters::Equals(defaults, changed), c.equal) << c.change;
    }

    // SetDefaults writes every member back, names included.
    SkyParameters reset;
    reset.fogNear = 7.0f;
    reset.starfieldTextureName = String("none");
    reset.SetDefaults();
    EXPECT_TRUE(SkyParameters::Equals(reset, defaults));
}

TEST_F(SkyTest, BlendingMixesValuesAndTakesFlagsAndNamesFromTheNearerSet)
{
    SkyParameters from;
    SkyParameters to;
    to.sunColor = {0.1f, 0.3f, 0.5f, 1.0f};
    to.skyColorConst = {1.0f, 1.0f, 1.0f, 1.0f};
    to.fogFar = 0.0f;
    to.goodRaysSamples = 16;
    to.sunShadows = false;
    to.sunTextureName = String("Sky/Moon.dds");

    const SkyParameters half = SkyParameters::Blend(from, to, 0.5f);
    // The default sun colour is 1.1 in each colour channel with alpha 0, so halfway to 0.1 is 0.6.
    ExpectSkyVector(half.sunColor, {0.6f, 0.7f, 0.8f, 0.5f});
    ExpectSkyVector(half.skyColorConst, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(half.fogFar, 512.0f);
    EXPECT_EQ(half.goodRaysSamples, 24u);
    // An exact half still counts as nearer to the first set, for flags and names alike.
    EXPECT_TRUE(half.sunShadows);
    EXPECT_STREQ(half.sunTextureName.CStr(), "Sky/DefaultSun.dds");

    const SkyParameters later = SkyParameters::Blend(from, to, 0.75f);
    // Samples are mixed even though flags switch: 32 + 0.75 * (16 - 32) = 20.
    EXPECT_EQ(later.goodRaysSamples, 20u);
    EXPECT_FALSE(later.sunShadows);
    EXPECT_STREQ(later.sunTextureName.CStr(), "Sky/Moon.dds");
    // Rising samples step up as well.
    EXPECT_EQ(SkyParameters::Blend(to, from, 0.5f).goodRaysSamples, 24u);

    // Near either end one set is taken whole, with no second textures.
    sky_.SetParametersBlended(from, to, 0.00005f);
    EXPECT_TRUE(SkyParameters::Equals(sky_.GetParameters(), from));
    EXPECT_FLOAT_EQ(sky_.GetSunMorph(), 0.0f);
    sky_.SetParametersBlended(from, to, 0.99995f);
    EXPECT_TRUE(SkyParameters::Equals(sky_.GetParameters(), to));
    sky_.SetParametersBlended(from, to, 0.5f);
    EXPECT_EQ(sky_.GetParameters().goodRaysSamples, 24u);
    // The morph is the weight of the second textures, so it is 0 when one set is taken whole and
    // at most a half in these tests.
    EXPECT_FLOAT_EQ(sky_.GetSunMorph(), 0.5f);
    EXPECT_FLOAT_EQ(sky_.GetCloudsBlend(), 0.5f);

    // The sky's own set may be one of the two.
    sky_.SetParametersBlended(sky_.GetParameters(), to, 0.5f);
    // The sky held 24 samples from the blend before, and halfway from there to 16 is 20.
    EXPECT_EQ(sky_.GetParameters().goodRaysSamples, 20u);
}

namespace
{
// Sky textures on the Direct3D 11 stand-in, from DDS files in the resource
// root.
class SkyTexturesTest : public StartedRenderer
{
protected:
    // A fatal failure here keeps the test body from running on a renderer that did not start.
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64)); }

    // Writes a square of one colour with no further mip levels. Tests recognise the file again by
    // its edge, so each one needs a different edge.
    static void WriteSkyTexture(const char* path, std::uint32_t edge)
    {
        const std::vector<std::uint32_t> texels(std::size_t{edge} * edge, 0xFF8040C0u);
        ASSERT_TRUE(SaveDds(path, texels.data(), static_cast<std::uint32_t>(texels.size() * 4),
                            DAL_FORMAT_R8G8B8A8_UNORM, edge, edge, 0, 1, 2));
    }
    static std::uint32_t WidthOf(const RefHolder<DAL_Texture2D>& texture)
    {
        // No texture gives a width that no test file has, so the comparison fails instead of
        // reading through null.
        return texture ? texture->GetWidth() : 0xFFFFFFFFu;
    }
};
}

TEST_F(SkyTexturesTest, TexturesLoadOnceFromTheNamesAndAgainAfterAChange)
{
    WriteSkyTexture("Textures/Sky/DefaultSun.dds", 8);
    WriteSkyTexture("Textures/Sky/DefaultClouds.dds", 16);
    WriteSkyTexture("Textures/Sky/Moon.dds", 32);
    Sky& sky = *renderer_.GetSky();
    EXPECT_FALSE(sky.GetSunTexture());

    sky.LoadTextures();
    EXPECT_EQ(WidthOf(sky.GetSunTexture()), 8u);
    EXPECT_EQ(WidthOf(sky.GetCloudsTexture()), 16u);
    // A missing file still gives a texture, which is kept.
    ASSERT_TRUE(sky.GetStarfieldTexture());
    const DAL_Texture2D* starfield = sky.GetStarfieldTexture().Get();
    sky.LoadTextures();
    // The same object after a second call shows that loading skips what is already there, even
    // when the file was missing.
    EXPECT_EQ(sky.GetStarfieldTexture().Get(), starfield);
    EXPECT_FALSE(sky.GetSecondSunTexture());

    // Halfway the second textures carry the set not taken.
    SkyParameters moon;
    moon.sunTextureName = String("Sky/Moon.dds");
    sky.SetParametersBlended(SkyParameters(), moon, 0.5f);
    // Blending drops the first textures until the next LoadTextures, but loads the second ones at
    // once.
    EXPECT_FALSE(sky.GetSunTexture());
    EXPECT_EQ(WidthOf(sky.GetSecondSunTexture()), 32u);
    EXPECT_EQ(WidthOf(sky.GetSecondCloudsTexture()), 16u);
    sky.SetParametersBlended(SkyParameters(), moon, 0.8f);
    // Past the half the roles swap: the moon set is now the main one, so the second sun is the
    // default, 8 wide, with weight 1 - 0.8.
    EXPECT_EQ(WidthOf(sky.GetSecondSunTexture()), 8u);
    EXPECT_NEAR(sky.GetSunMorph(), 0.2f, 1e-6f);
    sky.LoadTextures();
    EXPECT_EQ(WidthOf(sky.GetSunTexture()), 32u);

    // A new set lets every texture go.
    sky.SetParameters(moon);
    // The names match those already in use, yet the textures are still released.
    EXPECT_FALSE(sky.GetSunTexture() || sky.GetSecondSunTexture() || sky.GetStarfieldTexture());
    EXPECT_FLOAT_EQ(sky.GetSunMorph(), 0.0f);
}
