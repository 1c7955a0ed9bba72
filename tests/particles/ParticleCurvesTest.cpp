/*
 * Tests the arithmetic behind particle curves: turning seconds into steps, reading a curve at a
 * step, and adding a random range to a base curve. A curve is read from a table of samples or from
 * one constant, and the pair functions scale the second curve by a random number, tried here from
 * 0 to 32767. Packed colours, the tint and two string helpers are covered as well. Step rate and
 * tint are settings kept between calls, so the tests run on the particle state fixture.
 */
#include "support/ParticleStateTest.h"

#include "particles/ParticleColour.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleSteps.h"
#include "particles/ParticleText.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace
{
// 0, 10, 20, ... 100.
ParticleCurve ElevenSamples()
{
    // Sample 3 is 35 and not 30, which bends the line: halfway between samples 2 and 3 lies 27.5,
    // where a straight line would give 25.
    ParticleCurve curve;
    for (int i = 0; i <= 10; ++i)
        curve.samples.push_back(static_cast<float>(i * 10 + (i == 3 ? 5 : 0)));
    return curve;
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class ParticleCurvesTest : public ParticleStateTest
{
};
} // namespace

TEST_F(ParticleCurvesTest, SecondsTurnIntoStepsInSinglePrecision)
{
    // At 30 steps a second, 0.25 s is 7.5 steps and gives 7, and -0.25 s gives -7, so halves go
    // towards zero. NaN has a fixed answer, INT_MIN, where a plain C++ conversion would be
    // undefined.
    struct Case
    {
        float seconds;
        std::int32_t steps;
    };
    // An exact half step adds nothing; 0.05 s is an exact 1.5 only in float.
    for (const Case c : {Case{0.25f, 7}, Case{0.3f, 9}, Case{2.0f, 60}, Case{1.0f, 30}, Case{0.1f, 3},
                         Case{0.05f, 1}, Case{10.5f, 315}, Case{0.0f, 0}, Case{-0.25f, -7}, Case{-0.3f, -9},
                         Case{std::numeric_limits<float>::quiet_NaN(), INT_MIN}})
        EXPECT_EQ(FramesFromSeconds(c.seconds), c.steps) << c.seconds;
    // The given step count wins over the seconds, which alone would give 7.
    EXPECT_EQ(FramesFromPair(0.25f, 11), 11);
}

TEST_F(ParticleCurvesTest, StepRateStaysThirtyUnlessDoubled)
{
    EXPECT_EQ(GetStepRate(), 30.0f);
    // Doubling changes the effective rate only; the base and requested rates stay at 30. Seconds
    // convert at the effective rate, so 0.25 s becomes 15 steps instead of 7.
    SetStepRate(30.0f, true);
    EXPECT_EQ(GetStepRate(), 60.0f);
    EXPECT_EQ(GetBaseStepRate(), 30.0f);
    EXPECT_EQ(GetRequestedStepRate(), 30.0f);
    EXPECT_TRUE(IsStepRateDoubled());
    EXPECT_EQ(FramesFromSeconds(0.25f), 15);
    ResetParticleStateForTests();
    EXPECT_EQ(GetStepRate(), 30.0f);
    EXPECT_FALSE(IsStepRateDoubled());
}

TEST_F(ParticleCurvesTest, CurvesStretchOverTheirLength)
{
    // A step reads position step * 10 / length in the eleven samples: step 1 of 5 reads sample 2,
    // and step 25 of 20 is held at the last one.
    const ParticleCurve curve = ElevenSamples();
    struct Case
    {
        std::int32_t step;
        std::int32_t length;
        float expected;
    };
    // Length 10 reads the samples directly; length 20 puts step 5 halfway
    // between samples 2 and 3 (20 and 35).
    for (const Case c : {Case{4, 10, 40.0f}, Case{3, 10, 35.0f}, Case{5, 20, 27.5f}, Case{4, 20, 20.0f},
                         Case{20, 20, 100.0f}, Case{25, 20, 100.0f}, Case{1, 5, 20.0f}, Case{0, 40, 0.0f}})
        EXPECT_EQ(EvaluateParticleCurve(curve, c.step, c.length), c.expected) << c.step << "/" << c.length;
    // A constant curve does not depend on the length, so even length 0 gives its value.
    EXPECT_EQ(EvaluateParticleCurve(ParticleCurve::Constant(4.5f), 3, 0), 4.5f);
}

TEST_F(ParticleCurvesTest, DegenerateCurvesNeverReadOutsideTheirTable)
{
    const ParticleCurve curve = ElevenSamples();
    // A length of 0 or less, a negative step, an empty table.
    EXPECT_EQ(EvaluateParticleCurve(curve, 0, 0), 100.0f);
    // Without a positive length the last sample is taken whatever the step, even -3. With one, a
    // negative step takes the first sample.
    EXPECT_EQ(EvaluateParticleCurve(curve, -3, 0), 100.0f);
    EXPECT_EQ(EvaluateParticleCurve(curve, -3, 20), 0.0f);
    EXPECT_EQ(EvaluateParticleCurve(curve, 3, -20), 100.0f);
    EXPECT_EQ(EvaluateParticleCurve(ParticleCurve::Table({}), 3, 20), 0.0f);
    // 400000000 * 10 does not fit in 32 bits; a wrapped product could pick a wrong sample instead
    // of the last.
    EXPECT_EQ(EvaluateParticleCurve(curve, 400000000, 10), 100.0f);

    // Keys past a table shorter than the timeline take its last sample.
    const ParticleCurve shortTable = ParticleCurve::Table({1.0f, 2.0f, 3.0f});
    // CurveValueAt uses the step as an index, without stretching, and clamps it to the table: 50
    // reads entry 2 and -1 reads entry 0.
    EXPECT_EQ(CurveValueAt(shortTable, 2), 3.0f);
    EXPECT_EQ(CurveValueAt(shortTable, 50), 3.0f);
    EXPECT_EQ(CurveValueAt(shortTable, -1), 1.0f);
    EXPECT_EQ(CurveValueAt(ParticleCurve::Table({}), 0), 0.0f);
    // An empty range curve adds 0 even at the highest random number, which leaves the clamped base
    // of 3.
    EXPECT_EQ(SampleCurvePair(shortTable, ParticleCurve::Table({}), false, 9, 32767), 3.0f);
}

TEST_F(ParticleCurvesTest, PairsAddTheirRangeScaledByTheRandomFraction)
{
    const ParticleCurve base = ParticleCurve::Table({10.0f, 20.0f});
    const ParticleCurve range = ParticleCurve::Table({4.0f, 8.0f});
    EXPECT_EQ(CurveRandomFraction(0), 0.0f);
    // 32767 * 3.051944e-05 is about 1.00003, so a result can pass base plus range by a hair.
    EXPECT_GT(CurveRandomFraction(32767), 1.0f);
    EXPECT_EQ(CurveRandomFraction(16383), 16383.0f * 3.051944e-05f);
    EXPECT_EQ(SampleCurvePair(base, range, false, 1, 0), 20.0f);
    EXPECT_EQ(SampleCurvePair(base, range, false, 1, 16383), 20.0f + CurveRandomFraction(16383) * 8.0f);
    // With the flag set the range is left out, even at the highest random number.
    EXPECT_EQ(SampleCurvePair(base, range, true, 1, 32767), 20.0f);
    EXPECT_EQ(SampleCurvePair(ParticleCurve::Constant(3.0f), ParticleCurve::Constant(1.0f), false, 7, 32767),
              3.0f + CurveRandomFraction(32767));
    // Step 1 of 2 falls midway between the two samples: base 15, range 6.
    EXPECT_EQ(EvaluateParticleCurvePair(base, range, false, 1, 2, 32767), 15.0f + CurveRandomFraction(32767) * 6.0f);
    EXPECT_EQ(EvaluateParticleCurvePair(base, range, true, 1, 2, 32767), 15.0f);
}

TEST_F(ParticleCurvesTest, ConstantEmissionIsOneBurstAtTheFirstStep)
{
    const ParticleCurve burst = ParticleCurve::Constant(40.0f);
    const ParticleCurve spread = ParticleCurve::Constant(10.0f);
    // A constant curve emits at step 0 only, spread included, and gives 0 from step 1; read like
    // other pairs it would emit 40 at every step.
    EXPECT_EQ(SampleEmissionPair(burst, spread, false, 0, 0), 40.0f);
    EXPECT_EQ(SampleEmissionPair(burst, spread, false, 0, 32767), 40.0f + CurveRandomFraction(32767) * 10.0f);
    EXPECT_EQ(SampleEmissionPair(burst, spread, false, 1, 32767), 0.0f);
    // A table is still read by step, so step 1 gives its second sample.
    EXPECT_EQ(SampleEmissionPair(ParticleCurve::Table({1.0f, 2.0f}), spread, true, 1, 0), 2.0f);
}

TEST_F(ParticleCurvesTest, ScalingReachesEverySampleAndTheConstant)
{
    ParticleCurve curve = ParticleCurve::Table({1.0f, -2.0f});
    // A curve can carry samples and a constant together; scaling has to change both.
    curve.constantValue = 3.0f;
    ScaleParticleCurve(curve, 0.5f);
    EXPECT_EQ(curve.samples, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(curve.constantValue, 1.5f);
}

TEST_F(ParticleCurvesTest, PackedColoursAndTheTint)
{
    // From the top byte down the order is alpha, red, green, blue, which land in w, x, y and z.
    // The alpha byte 0x80 is 128.
    const Vector4 colour = ParticleColorFromARGB(0x80FF0000u);
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_EQ(colour.z, 0.0f);
    // Compared exactly, so the factor is written as a multiplication by 1/255; dividing by 255
    // could round differently.
    EXPECT_EQ(colour.w, 128.0f * (1.0f / 255.0f));
    EXPECT_NEAR(colour.w, 0.50196f, 1e-5f);
    const Vector4 blueGreen = ParticleColorFromARGB(0x0000FF01u);
    EXPECT_EQ(blueGreen.y, 1.0f);
    EXPECT_EQ(blueGreen.z, 1.0f / 255.0f);

    EXPECT_EQ(GetParticleTint().w, 1.0f);
    // Each component comes back clamped to 0 to 1: 2 becomes 1, -1 becomes 0 and 0.25 stays.
    SetParticleTint({2.0f, -1.0f, 0.25f, 1.5f});
    EXPECT_EQ(GetParticleTint().x, 1.0f);
    EXPECT_EQ(GetParticleTint().y, 0.0f);
    EXPECT_EQ(GetParticleTint().z, 0.25f);
    EXPECT_EQ(GetParticleTint().w, 1.0f);
}

TEST_F(ParticleCurvesTest, ReplacingEndsEvenWhenTheReplacementHoldsTheSearchText)
{
    struct Case
    {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
        std::uint32_t count;
    };
    // The search has to resume behind the inserted text, so each a in "aaa" is replaced once,
    // giving six letters and a count of 3. An empty search text replaces nothing and returns 0.
    for (const Case c : {Case{"fx/a.tga fx/b.tga", ".tga", ".dds", "fx/a.dds fx/b.dds", 2},
                         Case{"Textures/x", "Textures/", "", "x", 1}, Case{"aaa", "a", "aa", "aaaaaa", 3},
                         Case{"abc", "", "x", "abc", 0}, Case{"abc", "d", "x", "abc", 0}})
    {
        String text(c.text);
        EXPECT_EQ(ReplaceAllInString(text, c.search, c.replacement), c.count) << c.text;
        EXPECT_STREQ(text.CStr(), c.result);
    }
    // Only the letters change; digits, slash, underscore and dot stay as they are.
    String mixed("Fx/SPARK_01.Prt");
    LowerCaseInString(mixed);
    EXPECT_STREQ(mixed.CStr(), "fx/spark_01.prt");
}
