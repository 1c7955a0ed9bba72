/*
 * Checks the smoke trail in two stages: AddPosition turns the emitter's path into points with
 * their trail distance in w, and BuildGeometry turns the points into two crossed ribbons for a
 * given camera position. The points are fixed 8 units apart, with a moving head as the last one.
 * Geometry must be built after the positions are added, since the tests compare its vertices with
 * the current points.
 */
#include "particles/SmokeEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
// The alpha is the top byte of the packed colour.
std::uint32_t SmokeAlpha(const ParticleVertex& vertex)
{
    return vertex.colour >> 24;
}

// The inner vertex of a segment's new edge on ribbon 0 or 1.
const ParticleVertex& NewInnerVertex(const SmokeEmitterInstance& smoke, std::size_t segment, int ribbon)
{
    return smoke.GetVertices()[SmokeEmitterInstance::kVerticesPerSegment * segment + 12 * ribbon + 2];
}

// One division by a zero length would show up here as a NaN or an infinity.
bool AllFinite(const SmokeEmitterInstance& smoke)
{
    for (const ParticleVertex& vertex : smoke.GetVertices())
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z) || !std::isfinite(vertex.v))
            return false;
    return true;
}

// Points at x = 0, 8, 16 and the head at 20, all on the x axis.
void LayStraightTrail(SmokeEmitterInstance& smoke)
{
    // The first call fixes the point at 0, the second makes a head at 1, and the third carries the
    // head to 20, fixing 8 and 16 on its way.
    smoke.AddPosition({0.0f, 0.0f, 0.0f, 1.0f});
    smoke.AddPosition({1.0f, 0.0f, 0.0f, 1.0f});
    smoke.AddPosition({20.0f, 0.0f, 0.0f, 1.0f});
}

TEST(SmokeEmitterTest, PointsAreFixedEverySegmentAndTheHeadFollows)
{
    SmokeEmitterInstance smoke;
    smoke.AddPosition({0.0f, 0.0f, 0.0f, 1.0f});
    // A move of 0.04 is too small to count: no head appears, and the box stays empty, its minimum
    // above its maximum.
    smoke.AddPosition({0.04f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(smoke.GetPoints().size(), 1u);
    EXPECT_GT(smoke.GetBoxMin().x, smoke.GetBoxMax().x);

    smoke.AddPosition({1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(smoke.GetPoints().size(), 2u);
    EXPECT_EQ(smoke.GetPoints()[1].w, 1.0f);

    // A 19-unit jump from the head lays points at 8 and 16 along it.
    smoke.AddPosition({20.0f, 0.0f, 0.0f, 1.0f});
    const float expected[4][2] = {{0, 0}, {8, 8}, {16, 16}, {20, 20}};
    ASSERT_EQ(smoke.GetPoints().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(smoke.GetPoints()[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(smoke.GetPoints()[i].w, expected[i][1]) << i;
    }
    // The counter covers the fixed points 0, 8 and 16 but not the head.
    EXPECT_EQ(smoke.GetPointCounter(), 3);
    // The box is the trail from 0 to 20 widened by 5 on each side.
    EXPECT_EQ(smoke.GetBoxMin().x, -5.0f);
    EXPECT_EQ(smoke.GetBoxMax().x, 25.0f);
    EXPECT_EQ(smoke.GetBoxMax().y, 5.0f);
}

TEST(SmokeEmitterTest, ALongTrailDropsItsOldestPointsAndKeepsCounting)
{
    SmokeEmitterInstance smoke;
    // The path is 850 units long, which at 8 units a point lays more points than the trail keeps.
    // The steps of 8.5 never match the spacing, so points fall between the positions given.
    for (int step = 0; step <= 100; ++step)
        smoke.AddPosition({8.5f * static_cast<float>(step), 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(smoke.GetPoints().size(), static_cast<std::size_t>(SmokeEmitter::kMaxPoints + 1));
    EXPECT_GT(smoke.GetPointCounter(), SmokeEmitter::kMaxPoints + 1);
    EXPECT_FLOAT_EQ(smoke.GetPoints().back().x, 850.0f);
    // Fixed points stay 8 apart at their trail distance.
    EXPECT_FLOAT_EQ(smoke.GetPoints()[1].w - smoke.GetPoints()[0].w, 8.0f);
}

TEST(SmokeEmitterTest, ATeleportNeverOutgrowsTheTrailOrTheVertexStore)
{
    SmokeEmitterInstance smoke;
    LayStraightTrail(smoke);
    // Filling this jump at 8 units a point would take about 125,000 points, so the trail has to be
    // cut to its limit while the head still arrives.
    smoke.AddPosition({1.0e6f, 0.0f, 0.0f, 1.0f});
    EXPECT_LE(smoke.GetPoints().size(), static_cast<std::size_t>(SmokeEmitter::kMaxPoints + 1));
    EXPECT_FLOAT_EQ(smoke.GetPoints().back().x, 1.0e6f);
    smoke.BuildGeometry({0.0f, 0.0f, 100.0f, 1.0f});
    EXPECT_EQ(smoke.GetVertices().size(),
              SmokeEmitterInstance::kVerticesPerSegment * (smoke.GetPoints().size() - 1));
    EXPECT_LE(smoke.GetVertices().size(), smoke.GetVertexCapacity());
    EXPECT_TRUE(AllFinite(smoke));
}

TEST(SmokeEmitterTest, RibbonsStartTransparentAndFadeEdgeOnAndWithAge)
{
    SmokeEmitterInstance smoke;
    // Without points there are no segments and nothing is drawn.
    smoke.BuildGeometry({});
    EXPECT_TRUE(smoke.GetVertices().empty());
    LayStraightTrail(smoke);
    // Straight above the point at 16, which ends the untwisted segment.
    smoke.BuildGeometry({16.0f, 0.0f, 100.0f, 1.0f});
    // Four points make three segments.
    ASSERT_EQ(smoke.GetVertices().size(), 3u * SmokeEmitterInstance::kVerticesPerSegment);
    // The trail's oldest edge is fully transparent, so the smoke has no hard end.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(smoke.GetVertices()[i].colour, 0u);
        EXPECT_EQ(smoke.GetVertices()[i].v, 0.0f);
    }
    // The upright ribbon is seen edge-on, the flat one face-on.
    EXPECT_EQ(SmokeAlpha(NewInnerVertex(smoke, 1, 0)), 0u);
    EXPECT_EQ(SmokeAlpha(NewInnerVertex(smoke, 1, 1)), 254u);
    // This is the outer vertex next to the inner one on the flat ribbon: 5 units off the axis,
    // transparent so the edge is soft, with v as the trail distance 16 divided by 25.
    const ParticleVertex& outer = smoke.GetVertices()[SmokeEmitterInstance::kVerticesPerSegment + 12 + 3];
    EXPECT_EQ(outer.colour, 0u);
    EXPECT_FLOAT_EQ(outer.y, 5.0f);
    EXPECT_FLOAT_EQ(outer.u, 0.01f);
    EXPECT_FLOAT_EQ(outer.v, 16.0f / 25.0f);

    // 448 units of trail behind the head the ribbons are gone.
    SmokeEmitterInstance aged;
    // The trail runs 512 units, long enough to pass the fade length.
    for (int step = 0; step <= 64; ++step)
        aged.AddPosition({8.0f * static_cast<float>(step), 0.0f, 0.0f, 1.0f});
    aged.BuildGeometry({0.0f, 0.0f, 100.0f, 1.0f});
    const std::size_t segments = aged.GetPoints().size() - 1;
    const float headDistance = aged.GetPoints().back().w;
    for (std::size_t segment = 0; segment < segments; ++segment)
    {
        // Either ribbon may be edge-on to the camera and so invisible, which is why the brighter
        // of the two is judged.
        const std::uint32_t brightest =
            std::max(SmokeAlpha(NewInnerVertex(aged, segment, 0)), SmokeAlpha(NewInnerVertex(aged, segment, 1)));
        // A segment's new edge lies at point segment + 1, so the age is measured from there to the
        // head.
        if (headDistance - aged.GetPoints()[segment + 1].w >= SmokeEmitter::kFadeLength)
            EXPECT_EQ(brightest, 0u) << segment;
        else
            EXPECT_GT(brightest, 0u) << segment;
    }
}

TEST(SmokeEmitterTest, SegmentsOfNoLengthAreLeftOut)
{
    SmokeEmitterInstance smoke;
    LayStraightTrail(smoke);
    // The head returns onto the last fixed point.
    smoke.AddPosition({16.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(smoke.GetPoints().size(), 4u);
    // The points are 0, 8, 16 and the head at 16 again. The last segment has no direction to build
    // a ribbon from, so two of the three are drawn.
    smoke.BuildGeometry({0.0f, 0.0f, 100.0f, 1.0f});
    EXPECT_EQ(smoke.GetVertices().size(), 2u * SmokeEmitterInstance::kVerticesPerSegment);
    EXPECT_TRUE(AllFinite(smoke));
}
} // namespace
