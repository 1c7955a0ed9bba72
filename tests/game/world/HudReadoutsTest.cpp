/*
 * Checks the arithmetic behind the HUD's figures and colours with plain numbers, so no device,
 * ship or font is needed. Each test hands fixed inputs to static HudReadouts functions and
 * compares the results, with the cases chosen around the points where a readout changes unit,
 * stops falling or turns back.
 */
#include "game/world/HudReadouts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string FrameText(float units)
{
    char text[32];
    HudReadouts::FormatFrameDistance(HudReadouts::FrameDistance(units), text, sizeof text);
    return text;
}
} // namespace

TEST(HudReadouts, TargetFramesShowMetresBelowAHundredUnitsAndTenthsOfKilometresFromThere)
{
    // One unit is ten metres and surplus digits are cut, not rounded: 199.99 units are 1999.9 m
    // and show as 1.9 km.
    const struct
    {
        float units;
        const char* text;
    } cases[] = {
        {99.9f, " 999 m "}, {100.0f, " 1.0 km "},  {1234.5f, " 12.3 km "},
        {1.5f, " 15 m "},   {199.99f, " 1.9 km "}, {123456.0f, " 1 234.5 km "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameText(c.units), c.text) << c.units;
}

TEST(HudReadouts, TargetTextsCountWholeUnitsAsTensOfMetres)
{
    // The fraction of a unit is dropped before the tens are counted, so 99.9 gives 990 here where
    // the frame shows 999.
    const struct
    {
        float units;
        bool kilometres;
        int whole;
        int tenth;
    } cases[] = {
        {99.0f, false, 990, 0}, {99.9f, false, 990, 0}, {100.0f, true, 1, 0}, {1234.5f, true, 12, 3},
    };
    for (const auto& c : cases)
    {
        const HudDistance distance = HudReadouts::TargetTextDistance(c.units);
        EXPECT_EQ(distance.kilometres, c.kilometres) << c.units;
        EXPECT_EQ(distance.whole, c.whole) << c.units;
        EXPECT_EQ(distance.tenth, c.tenth) << c.units;
    }
}

TEST(HudReadouts, BlipsDimWithDistanceDownToHalfAndKeepTheirAlpha)
{
    // Products are cut to whole numbers: at 200, 0x80 becomes 128 * 245 / 256 = 122.5, kept as
    // 0x7A.
    const struct
    {
        float distance;
        std::uint32_t dimmed;
    } cases[] = {
        // 255/256 turns 255 into 254; 245/256 and 128/256 beyond.
        {50.0f, 0x80FEFEFEu},
        {100.0f, 0x80FEFEFEu},
        {200.0f, 0x80F4F4F4u},
        {1500.0f, 0x807F7F7Fu},
        {100000.0f, 0x807F7F7Fu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HudReadouts::DimBlipColour(0x80FFFFFFu, c.distance), c.dimmed) << c.distance;
    // Each channel on its own, red in the low byte.
    EXPECT_EQ(HudReadouts::DimBlipColour(0xFF804020u, 200.0f), 0xFF7A3D1Eu);
}

TEST(HudReadouts, TheMissileBarGrowsWithTheDistanceAndIsRedForItsFirstPart)
{
    const HudMissileBar near = HudReadouts::MissileBar(50.0f);
    EXPECT_FLOAT_EQ(near.redLength, 0.025f);
    EXPECT_FLOAT_EQ(near.restLength, 0.0f);
    const HudMissileBar far = HudReadouts::MissileBar(500.0f);
    // Ten times the distance gives 0.05 + 0.15 = 0.2, only eight times the length at 50.
    EXPECT_FLOAT_EQ(far.redLength, 0.05f);
    EXPECT_FLOAT_EQ(far.restLength, 0.15f);
    const HudMissileBar none = HudReadouts::MissileBar(0.0f);
    EXPECT_FLOAT_EQ(none.redLength + none.restLength, 0.0f);
}

TEST(HudReadouts, GaugesShrinkWithTheThrottleOnlyInTheChaseView)
{
    EXPECT_FLOAT_EQ(HudReadouts::GaugeScale(1.15f, true, 5.0f), 1.15f * 0.69f);
    EXPECT_FLOAT_EQ(HudReadouts::GaugeScale(1.15f, false, 0.0f), 1.15f * 0.59f);
    EXPECT_FLOAT_EQ(HudReadouts::GaugeScale(1.15f, false, 1.0f), 1.15f * 0.59f - 0.2f);
    // 0.6785 less 0.2 * 5 would be negative, so the scale stops at 0.3.
    EXPECT_FLOAT_EQ(HudReadouts::GaugeScale(1.15f, false, 5.0f), 0.3f);
}

TEST(HudReadouts, TheWarningBlinksUpAndDownOverHalfASecondAndTheShieldColourTurnsRed)
{
    EXPECT_FLOAT_EQ(HudReadouts::WarningBlink(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(HudReadouts::WarningBlink(0.125f), 0.5f);
    EXPECT_FLOAT_EQ(HudReadouts::WarningBlink(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(HudReadouts::WarningBlink(0.5f), 0.0f);

    // The second argument comes back as the alpha.
    const Vector4 empty = HudReadouts::ShieldColour(0.0f, 0.6f);
    EXPECT_FLOAT_EQ(empty.x, 1.0f);
    EXPECT_FLOAT_EQ(empty.y, 0.0f);
    EXPECT_FLOAT_EQ(empty.z, 0.0f);
    EXPECT_FLOAT_EQ(empty.w, 0.6f);
    const Vector4 full = HudReadouts::ShieldColour(1.0f, 0.6f);
    EXPECT_FLOAT_EQ(full.x, 0.6f);
    EXPECT_FLOAT_EQ(full.y, 1.0f);
    EXPECT_FLOAT_EQ(full.z, 0.6f);
}
