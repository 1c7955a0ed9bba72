/*
 * Checks that Rescale multiplies the sizes, positions and speeds of a loaded definition by a
 * horizontal and a vertical factor, and leaves other curves alone. One definition is rescaled
 * twice, first as a ring and then as a rectangle, so the second set of expected values builds on
 * the first.
 */
#include "support/ParticleRuntimeFixture.h"

#include <gtest/gtest.h>

TEST(ParticleEffectRescaleTest, HorizontalAndVerticalFieldsFollowTheirFactors)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.kind = 1;
    parts.emitter.radius = 10.0f;
    parts.emitter.extentValues[0] = 1.0f;
    parts.emitter.extentValues[2] = 1.0f;
    parts.emitter.curves.curves[1] = ParticleCurve::Table({1.0f, 2.0f});
    parts.emitter.curves.curves[2] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.curves[31] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.curves[35] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.curves[36] = ParticleCurve::Constant(1.0f);
    parts.particle.spriteWidth = 4.0f;
    parts.particle.spriteHeight = 4.0f;
    parts.particle.constantVelocity[0] = 1.0f;
    parts.particle.constantVelocity[2] = 1.0f;
    const auto data = WriteAndRead(parts);
    // The global curves are filled in after loading, straight into the definition.
    data->globals.curves.curves[0] = ParticleCurve::Constant(1.0f);
    data->globals.curves.curves[5] = ParticleCurve::Constant(1.0f);

    // Factors that differ from each other and from 1 show which one each field follows: radius 10
    // becomes 20 by the horizontal, sprite height 4 becomes 12 by the vertical.
    data->Rescale(2.0f, 3.0f);
    const ParticleEmitterData& e = *data->emitters[0];
    const ModelEmitterData& m = *data->modelEmitters[0];
    EXPECT_EQ(data->globals.curves.curves[0].constantValue, 2.0f);
    EXPECT_EQ(data->globals.curves.curves[5].constantValue, 3.0f);
    EXPECT_EQ(e.radius, 20.0f);
    EXPECT_EQ(e.extentValues[0], 2.0f);
    EXPECT_EQ(e.extentValues[2], 3.0f);
    // A table is scaled sample by sample, a constant curve through its single value.
    EXPECT_EQ(e.curves.curves[1].samples, (std::vector<float>{2.0f, 4.0f}));
    EXPECT_EQ(e.curves.curves[2].constantValue, 3.0f);
    EXPECT_EQ(e.curves.curves[31].constantValue, 2.0f);
    EXPECT_EQ(e.curves.curves[35].constantValue, 3.0f);
    // Not a position or shape curve.
    EXPECT_EQ(e.curves.curves[36].constantValue, 1.0f);
    EXPECT_EQ(m.spriteWidth, 8.0f);
    EXPECT_EQ(m.spriteHeight, 12.0f);
    EXPECT_EQ(m.constantVelocity[0], 2.0f);
    EXPECT_EQ(m.constantVelocity[2], 3.0f);

    // The rectangle's shape curves end before the ring's.
    data->emitters[0]->kind = 2;
    // Roughly undoes the first call: radius 20 returns to 10 and curve 31 from 2 to 1. Curve 35
    // keeps its 3, since for this kind it is no longer a shape curve.
    data->Rescale(0.5f, 1.0f / 3.0f);
    EXPECT_EQ(e.radius, 10.0f);
    EXPECT_EQ(e.curves.curves[31].constantValue, 1.0f);
    EXPECT_EQ(e.curves.curves[35].constantValue, 3.0f);
    // One third is not exact in a float, so this comparison allows for rounding.
    EXPECT_FLOAT_EQ(m.spriteHeight, 4.0f);
}
