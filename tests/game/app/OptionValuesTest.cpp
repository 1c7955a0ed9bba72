/*
 * Checks how the options turn into values for the HUD, the renderer and the sky. Stereo separation
 * and HUD sliders are mapped by plain calculation, while ApplyStereo and ApplyCinema write into
 * the object they are given. For these the tests first set recognisable values, then check both
 * what changed and what had to stay.
 */
#include "game/app/OptionValues.h"
#include "game/world/Player.h"

#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <gtest/gtest.h>

#include <limits>

TEST(OptionValues, StereoSeparationGivesAnEyeSeparationWithinItsBounds)
{
    // The eye separation is a fifth of the setting, held between 0.01 and 0.2: 0.5 gives 0.1, 3
    // stops at 0.2, and -1 rises to 0.01. NaN compares false with everything, so it must be led to
    // the lower bound on purpose.
    const struct
    {
        float separation;
        float eye;
    } cases[] = {
        {1.0f, 0.2f},  {0.5f, 0.1f},   {0.05f, 0.01f}, {0.01f, 0.01f},
        {0.0f, 0.01f}, {-1.0f, 0.01f}, {3.0f, 0.2f},   {std::numeric_limits<float>::quiet_NaN(), 0.01f},
    };
    for (const auto& entry : cases)
        EXPECT_FLOAT_EQ(OptionValues::GetEyeSeparation(entry.separation), entry.eye) << entry.separation;
}

TEST(OptionValues, HudSlidersMapOntoTheirRangesAndBack)
{
    const struct
    {
        const char* what;
        OptionValues::SliderMapping mapping;
        float value;
        float low;
        float high;
    } cases[] = {
        {"distance", OptionValues::kHudDistanceSlider, Player::kDefaultHudDistance, 1.0f, 3.0f},
        {"scale", OptionValues::kHudScaleSlider, Player::kDefaultHudScale, 0.4f, 1.9f},
        {"alpha", OptionValues::kHudAlphaSlider, Player::kDefaultHudAlpha, 0.2f, 1.0f},
    };
    for (const auto& entry : cases)
    {
        // Every default shows the slider in the middle.
        EXPECT_FLOAT_EQ(entry.mapping.ToSlider(entry.value), 0.5f) << entry.what;
        EXPECT_FLOAT_EQ(entry.mapping.ToValue(0.5f), entry.value) << entry.what;
        EXPECT_FLOAT_EQ(entry.mapping.ToValue(0.0f), entry.low) << entry.what;
        EXPECT_FLOAT_EQ(entry.mapping.ToValue(1.0f), entry.high) << entry.what;
        // The way back to the slider may round, hence the small tolerance.
        EXPECT_NEAR(entry.mapping.ToSlider(entry.high), 1.0f, 1e-6f) << entry.what;
    }
}

TEST(OptionValues, StereoValuesReachOnlyARendererWithStereoOutput)
{
    Renderer renderer;
    // These values differ from the ones ApplyStereo writes, so an unwanted write would show.
    renderer.eyeSeparation = 0.3f;
    renderer.overlayStereoShift = 0.05f;
    renderer.convergence = 2.0f;
    OptionValues::ApplyStereo(renderer, 1.0f);
    EXPECT_FLOAT_EQ(renderer.eyeSeparation, 0.3f);
    EXPECT_FLOAT_EQ(renderer.overlayStereoShift, 0.05f);
    EXPECT_FLOAT_EQ(renderer.convergence, 2.0f);

    // The same call now writes all three values; the flag alone makes the difference.
    renderer.stereoActive = true;
    OptionValues::ApplyStereo(renderer, 1.0f);
    EXPECT_FLOAT_EQ(renderer.eyeSeparation, 0.2f);
    EXPECT_FLOAT_EQ(renderer.overlayStereoShift, -0.001f);
    EXPECT_FLOAT_EQ(renderer.convergence, 1.5f);
}

TEST(OptionValues, TheCinemaVectorReplacesOnlyTheSkysColouriseVector)
{
    Renderer renderer;
    Sky sky(renderer);
    SkyParameters before = sky.GetParameters();
    // Marks on two other parameters reveal a write that replaces the whole set.
    before.colorizeClamp = {0.3f, 0.0f, 0.0f, 0.0f};
    before.flareStrength = 0.25f;
    sky.SetParameters(before);
    OptionValues values;
    // Only w is changed; the x, y and z expected below are the defaults of a fresh OptionValues.
    values.cinema.w = 0.8f;

    values.ApplyCinema(sky);
    const SkyParameters& after = sky.GetParameters();
    EXPECT_FLOAT_EQ(after.colorize.x, 1.0f);
    EXPECT_FLOAT_EQ(after.colorize.y, 1.0f);
    EXPECT_FLOAT_EQ(after.colorize.z, 0.9f);
    EXPECT_FLOAT_EQ(after.colorize.w, 0.8f);
    // The earlier parameters with just the new vector put in: equality shows that nothing else
    // moved.
    SkyParameters expected = before;
    expected.colorize = after.colorize;
    EXPECT_TRUE(SkyParameters::Equals(after, expected));
}
