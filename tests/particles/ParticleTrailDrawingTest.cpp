#include "support/ParticleDrawFixture.h"
#include "support/ParticleRuntimeFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// x and y of a vertex against the expected ones.
void ExpectTrailCorner(const ParticleVertex& v, float x, float y, float tolerance = 2e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
}

// Trails of 0.2 wide (10 pixels each side on the screen), white and opaque.
class ParticleTrailTest : public ParticleDrawTest
{
protected:
    void SetUp() override
    {
        ParticleDrawTest::SetUp();
        Definition().particleType = 5;
    }
};

TEST_F(ParticleTrailTest, EveryPairOfParticlesMakesOneSegmentAndCrossedRibbonsTwo)
{
    struct Case
    {
        std::uint16_t trailMode;
        int particles;
        std::size_t quads;
    };
    const Case cases[] = {
        {0, 1, 0}, {0, 2, 1}, {0, 4, 3}, {1, 1, 0}, {1, 2, 1}, {1, 3, 2}, {2, 2, 2}, {2, 3, 4},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << test.trailMode << ", " << test.particles << " particles");
        State().DeleteParticles();
        for (int i = 0; i < test.particles; ++i)
            AddParticle(-0.5f + 0.25f * static_cast<float>(i), 0.0f, 0.5f);
        Definition().trailMode = test.trailMode;
        EXPECT_EQ(Draw().size(), test.quads);
    }
}

TEST_F(ParticleTrailTest, AScreenRibbonMitresItsJointsOnTheBisectorAndEndsSquare)
{
    struct Case
    {
        const char* name;
        float x3;
        float y3;
        // The far corners of the first segment (vertices 3 and 2) in the
        // world.
        std::array<float, 4> far;
    };
    const float d = 0.1f / std::sqrt(2.0f);
    const Case cases[] = {
        {"straight on", 0.5f, 0.0f, {0.0f, -0.1f, 0.0f, 0.1f}},
        {"a quarter turn down", 0.0f, -0.5f, {-d, -d, d, d}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        State().DeleteParticles();
        AddParticle(-0.5f, 0.0f, 0.5f);
        AddParticle(0.0f, 0.0f, 0.5f);
        AddParticle(test.x3, test.y3, 0.5f);
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 2u);
        // The start square to the segment, 0.1 each side.
        ExpectTrailCorner(quads[0].vertices[0], -0.5f, -0.1f);
        ExpectTrailCorner(quads[0].vertices[1], -0.5f, 0.1f);
        ExpectTrailCorner(quads[0].vertices[3], test.far[0], test.far[1]);
        ExpectTrailCorner(quads[0].vertices[2], test.far[2], test.far[3]);
        // The next segment starts on the same joint.
        ExpectTrailCorner(quads[1].vertices[0], quads[0].vertices[3].x, quads[0].vertices[3].y, 0.0f);
        ExpectTrailCorner(quads[1].vertices[1], quads[0].vertices[2].x, quads[0].vertices[2].y, 0.0f);
        EXPECT_NEAR(quads[1].vertices[0].z, 0.5f, 1e-5f);
    }
}

TEST_F(ParticleTrailTest, WorldRibbonsLieAcrossTheSegmentAndTheCrossedOneStandsUpright)
{
    Definition().trailMode = 2;
    AddParticle(-0.5f, 0.0f, 0.5f);
    AddParticle(0.5f, 0.0f, 0.5f);
    const std::vector<QueuedParticleQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    ExpectTrailCorner(quads[0].vertices[0], -0.5f, -0.1f);
    ExpectTrailCorner(quads[0].vertices[1], -0.5f, 0.1f);
    ExpectTrailCorner(quads[0].vertices[2], 0.5f, 0.1f);
    EXPECT_NEAR(quads[1].vertices[0].z, 0.4f, 1e-3f);
    EXPECT_NEAR(quads[1].vertices[1].z, 0.6f, 1e-3f);
    ExpectTrailCorner(quads[1].vertices[0], -0.5f, 0.0f);
}

TEST_F(ParticleTrailTest, SegmentsSeenAlongTheViewFadeOut)
{
    struct Case
    {
        std::uint16_t trailMode;
        // The far particle's offset from the first; the camera looks along z.
        float dx;
        float dz;
        std::size_t quads;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {0, 0.3f, 0.0f, 1, 255}, {0, 0.3f, 0.4f, 1, 127}, {0, 0.0f, 0.4f, 0, 0},
        {1, 0.3f, 0.4f, 1, 127}, {1, 0.0f, 0.4f, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << test.trailMode << " along (" << test.dx << ", 0, " << test.dz
                                        << ")");
        State().DeleteParticles();
        Definition().trailMode = test.trailMode;
        AddParticle(0.0f, 0.0f, 0.1f);
        AddParticle(test.dx, 0.0f, 0.1f + test.dz);
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), test.quads);
        for (std::size_t quad = 0; quad < quads.size(); ++quad)
            for (const ParticleVertex& vertex : quads[quad].vertices)
                EXPECT_EQ(vertex.colour >> 24, test.alpha) << "a first segment starts as it ends";
    }
}

TEST_F(ParticleTrailTest, TheNewestSegmentOfAReplayingEmitterGrowsOutOfTheEmitter)
{
    // Quarter-turned, so the far corners' u runs along the trail.
    Definition().uvRotation = 1;
    AddParticle(-0.5f, 0.0f, 0.5f);
    Particle& newest = AddParticle(0.0f, 0.0f, 0.5f);
    State().flags |= EmitterState::kReplay;
    newest.nextEmissionSteps = 4;
    struct Case
    {
        std::int16_t replayCount;
        float farU;
        std::uint32_t farAlpha;
    };
    const Case cases[] = {{2, 0.5f, 127}, {4, 1.0f, 255}, {6, 1.0f, 255}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "replayed " << test.replayCount);
        newest.replayCount = test.replayCount;
        const std::vector<QueuedParticleQuad> quads = Draw();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].vertices[3].u, test.farU);
        EXPECT_FLOAT_EQ(quads[0].vertices[2].u, test.farU);
        EXPECT_EQ(quads[0].vertices[0].colour >> 24, 255u);
        EXPECT_EQ(quads[0].vertices[2].colour >> 24, test.farAlpha) << "faded on the 0..255 scale";
    }
}

// Under load an owned emitter's trail skips the particles the load level
// thins out; a segment across a skipped one stretches a scrolling sheet over
// as many steps as the list positions it spans.
TEST_F(ParticleTrailTest, ASegmentAcrossThinnedParticlesStretchesAScrollingSheet)
{
    Definition().trailMode = 1;
    Definition().sheetColumns = 4;
    Definition().sheetStepU = 0.5f;
    FakeSceneObject owner;
    Runtime().owner = &owner;
    // Level 3 leaves out every sequence ending in 0, 3 or 6.
    GetParticleState().loadLevel = 3;
    for (std::int16_t sequence = 1; sequence <= 5; ++sequence)
        AddParticle(-0.5f + 0.25f * static_cast<float>(sequence), 0.0f, 0.5f).sequence = sequence;
    const std::vector<QueuedParticleQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 3u) << "1 to 2, 2 to 4 and 4 to 5";
    // Each step of the sheet is 0.5 / 4 of the texture, starting at the
    // near particle's sequence.
    const float starts[] = {0.125f, 0.25f, 0.5f};
    const float widths[] = {0.125f, 0.25f, 0.125f};
    for (std::size_t i = 0; i < quads.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "segment " << i);
        float low = 1.0f;
        float high = 0.0f;
        for (const ParticleVertex& vertex : quads[i].vertices)
        {
            low = std::min(low, vertex.u);
            high = std::max(high, vertex.u);
        }
        EXPECT_FLOAT_EQ(low, starts[i]);
        EXPECT_FLOAT_EQ(high - low, widths[i]);
    }
}
} // namespace
