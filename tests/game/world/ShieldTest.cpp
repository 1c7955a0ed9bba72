/*
 * Reads one shield record into the parameter database and checks how a shield built from it
 * spends, refills and caps its power. The database is shared, so each test fills it before
 * SetRecord looks the record up and destroys it afterwards.
 */
#include "game/world/ParameterDatabase.h"
#include "game/world/Shield.h"

#include "support/ParameterFileWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::int32_t kShieldRecord = 40;

// A shield of the record "maxPower" 100, "reg" 10.
class ShieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(
            {{"SHIELD", {{"ID", kShieldRecord}, {"maxPower", 100.0f}, {"reg", 10.0f}}}}, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
        shield.SetRecord(kShieldRecord);
    }

    void TearDown() override { ParameterDatabase::Destroy(); }

    Shield shield;
};
} // namespace

// Absorb takes the damage by reference and leaves in it what got through: power 10 against 30
// leaves 20. Damage equal to the power still counts as held.
TEST_F(ShieldTest, HitsBeyondThePowerBreakThroughWithTheRest)
{
    struct Case
    {
        float power;
        float damage;
        bool held;
        float powerAfter;
        float damageAfter;
    };
    const Case cases[] = {{10.0f, 30.0f, false, 0.0f, 20.0f},
                          {30.0f, 30.0f, true, 0.0f, 0.0f},
                          {50.0f, 20.0f, true, 30.0f, 0.0f}};
    for (const Case& c : cases)
    {
        shield.SetPower(c.power);
        float damage = c.damage;
        EXPECT_EQ(shield.Absorb(damage), c.held) << c.power;
        EXPECT_EQ(shield.GetPower(), c.powerAfter) << c.power;
        EXPECT_EQ(damage, c.damageAfter) << c.power;
    }
}

TEST_F(ShieldTest, PowerStopsAtTheMaximumAndTheExcessIsHandedBack)
{
    EXPECT_EQ(shield.GetPower(), 100.0f);
    EXPECT_EQ(shield.GetFraction(), 1.0f);
    shield.SetPower(95.0f);
    // A rate of 10 over 0.25 adds 2.5.
    shield.Regenerate(0.25f);
    EXPECT_EQ(shield.GetPower(), 97.5f);
    shield.Regenerate(1.0f);
    EXPECT_EQ(shield.GetPower(), 100.0f);
    shield.SetPower(80.0f);
    // Only 20 of the 25 fit under the maximum of 100, so 5 come back.
    EXPECT_EQ(shield.AddPower(25.0f), 5.0f);
    EXPECT_EQ(shield.GetPower(), 100.0f);
    EXPECT_EQ(shield.AddPower(-40.0f), 0.0f);
    EXPECT_EQ(shield.GetFraction(), 0.6f);

    // An ID without a record keeps its ID and holds nothing.
    Shield unknown;
    unknown.SetRecord(99);
    EXPECT_EQ(unknown.GetId(), 99);
    EXPECT_EQ(unknown.GetPower(), 0.0f);
    // With a maximum of 0 the fraction has to be 0 and not the result of a division by zero.
    EXPECT_EQ(unknown.GetFraction(), 0.0f);
    unknown.Regenerate(1.0f);
    EXPECT_EQ(unknown.GetPower(), 0.0f);
}
