/*
 * Feeds the screen-space triangle code below the sprite level and reads back what reaches the
 * overlay layer. Vertices are queued one at a time and become a batch once three are there, while
 * the clipping function cuts a triangle to a horizontal band and passes the pieces on to the same
 * layer. Both write to the global screen target that the fixture sets. Two further tests cover the
 * hit test of an effect and the choice between an upright rectangle and a general quad, which need
 * no recorded vertices.
 */
#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"

#include "particles/ModelEmitterData.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleScreenTriangles.h"
#include "particles/ParticleState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Screen-space triangles recorded by the overlay layer of a renderer on the
// Direct3D 11 stand-in, whose batches the tests read back.
class ParticleScreenTrianglesTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ResetParticleStateForTests();
        ASSERT_TRUE(Start(DAL_DEVICE_DX11));
        BeginFrame(Overlay());
        // Queued triangles go to this global target. The first test sets it to null at its end, so
        // it has to be set again for every test.
        SetParticleScreenTarget(&Overlay());
        texture_ = SolidTexture(0xFFFFFFFFu);
    }
    void TearDown() override { ResetParticleStateForTests(); }

    std::vector<Layer2DVertex> AllVertices() { return FrameVertices(Overlay()); }

    // Only position and colour are filled in; everything else keeps the default of the vertex
    // type.
    static ParticleScreenVertex ScreenVertex(float x, float y, std::uint32_t colour = 0xFFFFFFFFu)
    {
        ParticleScreenVertex vertex;
        vertex.x = x;
        vertex.y = y;
        vertex.colour = colour;
        return vertex;
    }

    RefHolder<DAL_Texture2D> texture_;
};

TEST_F(ParticleScreenTrianglesTest, EveryThirdVertexDrawsATintedTriangleInLayerUnits)
{
    // The tint multiplies each vertex colour: alpha 0x80 is 0.502, and half of that is the 0.25
    // expected below. The other channels are multiplied by 1 and stay as they are.
    SetParticleTint({1.0f, 1.0f, 1.0f, 0.5f});
    QueueScreenVertex(ScreenVertex(1280.0f, 720.0f, 0x80FF8000u), texture_, false, true);
    QueueScreenVertex(ScreenVertex(0.0f, 0.0f), texture_, false, true);
    // Two vertices are only held back. They survive between calls, so callers have to queue in
    // threes or a later vertex completes the wrong triangle.
    EXPECT_TRUE(Overlay().GetFrameBatches().empty());
    QueueScreenVertex(ScreenVertex(640.0f, 0.0f), texture_, false, true);
    ASSERT_EQ(Overlay().GetFrameBatches().size(), 1u);
    const Layer2DBatch& batch = *Overlay().GetFrameBatches()[0];
    EXPECT_EQ(Overlay().GetBlendMode(), kLayer2DAlpha);
    // The sampling choice asks for wrapped coordinates.
    EXPECT_EQ(batch.sampler0.Get(), Overlay().GetSampler(false));
    const std::vector<Layer2DVertex> vertices = Vertices(batch);
    ASSERT_EQ(vertices.size(), 3u);
    // Pixels are divided by the virtual screen size: 1280 / 1280 and 720 / 720 give 1, and the
    // third vertex has 640 / 1280 = 0.5.
    EXPECT_FLOAT_EQ(vertices[0].position[0], 1.0f);
    EXPECT_FLOAT_EQ(vertices[0].position[1], 1.0f);
    EXPECT_FLOAT_EQ(vertices[2].position[0], 0.5f);
    // The word holds alpha, red, green and blue from the top byte down, so 0x80FF8000 has full
    // red, half green and no blue.
    const Vector4 colour = UnpackLayer2DColour(vertices[0].colour);
    EXPECT_NEAR(colour.w, 0.25f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_NEAR(colour.y, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(colour.z, 0.0f);

    // The third argument now asks for additive blending. The three equal points make a triangle
    // without area, which is still recorded and brings the total to six.
    for (int i = 0; i < 3; ++i)
        QueueScreenVertex(ScreenVertex(10.0f, 10.0f), texture_, true, true);
    EXPECT_EQ(Overlay().GetBlendMode(), kLayer2DAdditive);
    EXPECT_EQ(AllVertices().size(), 6u);

    // Without a target, a complete triangle is dropped, and the count of six stays as it was.
    SetParticleScreenTarget(nullptr);
    for (int i = 0; i < 3; ++i)
        QueueScreenVertex(ScreenVertex(10.0f, 10.0f), texture_, true, true);
    EXPECT_EQ(AllVertices().size(), 6u);
}

TEST_F(ParticleScreenTrianglesTest, TrianglesAreCutToTheBand)
{
    ModelEmitterData definition;
    definition.alphaBlend = true;
    const std::int32_t order[3] = {0, 1, 2};
    const ParticleUV uvs[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    const float top = 100.0f;
    const float bottom = 200.0f;
    struct Case
    {
        const char* label;
        ParticleScreenPoint corners[3];
        bool drawn;
        std::size_t vertices;
    };
    // The band runs from y 100 to 200. With one corner inside, the piece is again a triangle; with
    // two inside, the piece has four corners and needs two triangles, hence six vertices.
    const std::vector<Case> cases = {
        {"wholly above", {{0, 0}, {50, 0}, {0, 50}}, false, 0},
        {"wholly inside", {{0, 120}, {50, 120}, {0, 180}}, true, 3},
        {"one corner inside", {{0, 150}, {100, 50}, {0, 250}}, true, 3},
        {"two corners inside", {{0, 150}, {100, 150}, {0, 250}}, true, 6},
    };
    // The cases share one frame, so vertices pile up. This marks where the current case begins.
    std::size_t before = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ClipScreenTriangle(order, c.corners, uvs, texture_, definition, true, top, bottom,
                                     ScreenVertex(0.0f, 0.0f)),
                  c.drawn);
        const std::vector<Layer2DVertex> all = AllVertices();
        ASSERT_EQ(all.size() - before, c.vertices);
        for (std::size_t i = before; i < all.size(); ++i)
        {
            const float y = all[i].position[1] * kParticleScreenHeight;
            EXPECT_GE(y, top - 0.01f);
            EXPECT_LE(y, bottom + 0.01f);
        }
        before = all.size();
    }
    // One corner inside: the other two land on the band's edges, their
    // coordinates part of the way along their edges.
    const std::vector<Layer2DVertex> all = AllVertices();
    // The wholly inside case took entries 0 to 2, so this piece is 3 to 5. The edge from (0, 150)
    // to (100, 50) meets y 100 halfway, at x 50 and u 0.5. The edge down to (0, 250) meets y 200
    // halfway too, at v 0.5.
    EXPECT_FLOAT_EQ(all[4].position[1] * kParticleScreenHeight, top);
    EXPECT_FLOAT_EQ(all[4].position[0] * kParticleScreenWidth, 50.0f);
    EXPECT_FLOAT_EQ(all[4].uv[0], 0.5f);
    EXPECT_FLOAT_EQ(all[5].position[1] * kParticleScreenHeight, bottom);
    EXPECT_FLOAT_EQ(all[5].uv[1], 0.5f);
}

TEST_F(ParticleScreenTrianglesTest, EffectsAreHitByTheirBoxOrTheirMask)
{
    ParticleEffectData data;
    // Half the size is taken in whole numbers: x runs from 100 - 5 = 95 up to but not including
    // 105, and y from 50 - 2 = 48 up to but not including 53.
    data.globals.hitWidth = 10;
    data.globals.hitHeight = 5;
    const struct
    {
        float x;
        float y;
        bool hit;
    } boxCases[] = {{95.0f, 48.0f, true}, {104.9f, 52.9f, true}, {105.0f, 50.0f, false}, {94.9f, 50.0f, false},
                    {100.0f, 53.0f, false}, {100.0f, 47.9f, false}};
    for (const auto& c : boxCases)
        EXPECT_EQ(HitTestScreenEffect(data, 100.0f, 50.0f, c.x, c.y), c.hit) << c.x << ", " << c.y;

    // A 2 x 1 mask with only its right pixel set, over 20 x 10 pixels.
    HitMask mask;
    mask.width = 2;
    mask.height = 1;
    // Pixels are stored from the lowest bit up, so 0x02 is the second pixel of the row.
    mask.bits = {0x02};
    // From here on the mask decides in place of the box: (105, 50) lies outside the 10 x 5 box and
    // still hits below.
    data.hitMask = &mask;
    const std::int32_t rect[4] = {-10, 10, -5, 5};
    const std::int32_t maskRect[4] = {0, 2, 0, 1};
    std::copy(rect, rect + 4, data.hitRect);
    std::copy(maskRect, maskRect + 4, data.hitMaskRect);
    // The rectangle covers x 90 to 110 on screen. Point 95 maps to (95 - 90) / 20 x 2 = 0.5, the
    // empty pixel 0; point 105 maps to 1.5, the set pixel 1; point 110 is already past the right
    // edge.
    EXPECT_FALSE(HitTestScreenEffect(data, 100.0f, 50.0f, 95.0f, 50.0f));
    EXPECT_TRUE(HitTestScreenEffect(data, 100.0f, 50.0f, 105.0f, 50.0f));
    EXPECT_FALSE(HitTestScreenEffect(data, 100.0f, 50.0f, 110.0f, 50.0f));
    // The mask is a local declared after data and is destroyed first, so data must not keep a
    // pointer to it.
    data.hitMask = nullptr;
}

TEST(ParticleScreenQuadTest, OnlyUprightRectanglesWithinTheTextureNeedNoGeneralQuad)
{
    // NaN is not equal even to itself, so two left corners that are both NaN fail the test for a
    // shared x and fall to the general path.
    const float nan = std::nanf("");
    const struct
    {
        const char* label;
        // Corners come as top left, bottom left, top right, bottom right. The first two must share
        // an x for the rectangle to count as upright; the slanted case breaks this with 0 and 1.
        ParticleScreenPoint corners[4];
        // The middle entry is not checked against 0 and 1: the upright case holds a 9 there and
        // still needs no general quad.
        float texture[5];
        bool general;
    } cases[] = {
        {"upright", {{0, 0}, {0, 5}, {8, 0}, {8, 5}}, {0, 0, 9, 1, 1}, false},
        {"slanted", {{0, 0}, {1, 5}, {8, 0}, {8, 5}}, {0, 0, 0, 1, 1}, true},
        {"not a number", {{nan, 0}, {nan, 5}, {8, 0}, {8, 5}}, {0, 0, 0, 1, 1}, true},
        {"texture past 1", {{0, 0}, {0, 5}, {8, 0}, {8, 5}}, {0, 0, 0, 1.5f, 1}, true},
        {"texture below 0", {{0, 0}, {0, 5}, {8, 0}, {8, 5}}, {0, -0.5f, 0, 1, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsGeneralQuad(c.corners, c.texture), c.general) << c.label;
}
} // namespace
