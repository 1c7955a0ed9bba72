/*
 * Checks what a layer records for its drawing calls, without reading any pixels: vertices, pass,
 * primitive type, mask colours and samplers of the batches. The fixture starts a device and a
 * frame on the overlay, a test draws, and GetFrameBatches or OnlyBatch shows the outcome.
 * BeginFrame empties the list, so a test that needs a fresh count calls it again. Colour packing
 * is tested apart, with no device.
 */
#include "core/VectorMath.h"
#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A turn by 90 degrees: x goes to y, y to -x.
Matrix4 QuarterTurn()
{
    // Points are row vectors, so a row of the matrix is where an axis ends up: (1, 0) goes to (0,
    // 1) and (0, 1) to (-1, 0).
    Matrix4 turn = IdentityMatrix();
    turn.rows[0] = {0, 1, 0, 0};
    turn.rows[1] = {-1, 0, 0, 0};
    return turn;
}

constexpr Vector4 kWhite = {1, 1, 1, 1};
const Vector4 kWhiteCorners[4] = {kWhite, kWhite, kWhite, kWhite};

class Layer2DPrimitivesTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11));
        BeginFrame(Overlay());
    }
    // The draws so far must have ended up in one batch. The reference is into the current frame's
    // list, so vertices are copied out before the next BeginFrame.
    const Layer2DBatch& OnlyBatch()
    {
        EXPECT_EQ(Overlay().GetFrameBatches().size(), 1u);
        return *Overlay().GetFrameBatches().back();
    }
};

TEST(Layer2DColourTest, FloatColoursClampScaleAndTruncate)
{
    // NaN must be caught by the clamp and become 0, since converting it to an integer is undefined
    // in C++.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vector4 colour;
        std::uint32_t packed;
    } cases[] = {
        {{1, 0.5f, 0, 1}, 0xFF007FFFu},
        {{2, -1, 0.5f, 1}, 0xFF7F00FFu},
        {{nan, 1, nan, nan}, 0x0000FF00u},
        {{0.999f, 0.5f / 255.0f, 0, 0}, 0x000000FEu},
    };
    // Scaling by 255 drops the fraction: 0.5 gives 127.5 and so 0x7F, 0.999 gives 254.7 and so
    // 0xFE. Values outside 0..1 are clamped first, 2 to 0xFF and -1 to 0.
    for (const auto& c : cases)
        EXPECT_EQ(PackLayer2DColour(c.colour), c.packed) << std::hex << c.packed;
    const Vector4 unpacked = UnpackLayer2DColour(0x80FF0033u);
    EXPECT_FLOAT_EQ(unpacked.x, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(unpacked.z, 1.0f);
    EXPECT_FLOAT_EQ(unpacked.w, 0x80 / 255.0f);
}

TEST_F(Layer2DPrimitivesTest, ARectangleIsTwoTrianglesAtTheLayersDepthWithTheWholeWhiteTexture)
{
    Overlay().SetZ(0.25f);
    // The rectangle is left, right, top, bottom, so x runs from 0.1 to 0.3 and y from 0.2 to 0.4.
    // With no texture given, the layer's white one stands in, leaving the plain colour.
    Overlay().DrawTextureRect({}, false, 0x11223344u, {0.1f, 0.3f, 0.2f, 0.4f});
    const Layer2DBatch& batch = OnlyBatch();
    EXPECT_EQ(batch.texture0.Get(), Overlay().GetWhiteTexture().Get());
    EXPECT_EQ(batch.type, DAL_PRIMITIVE_TRIANGLES);
    // The corners come as top left, top right, bottom right, then top left, bottom right, bottom
    // left, so the two triangles share a diagonal.
    const float expected[6][4] = {{0.1f, 0.2f, 0, 0}, {0.3f, 0.2f, 1, 0}, {0.3f, 0.4f, 1, 1},
                                  {0.1f, 0.2f, 0, 0}, {0.3f, 0.4f, 1, 1}, {0.1f, 0.4f, 0, 1}};
    const std::vector<Layer2DVertex> vertices = Vertices(batch);
    ASSERT_EQ(vertices.size(), 6u);
    for (int index = 0; index < 6; ++index)
    {
        SCOPED_TRACE(index);
        const Layer2DVertex& vertex = vertices[index];
        EXPECT_FLOAT_EQ(vertex.position[0], expected[index][0]);
        EXPECT_FLOAT_EQ(vertex.position[1], expected[index][1]);
        EXPECT_FLOAT_EQ(vertex.position[2], 0.25f);
        EXPECT_FLOAT_EQ(vertex.position[3], 1.0f);
        // Both coordinate pairs run over the whole texture.
        EXPECT_FLOAT_EQ(vertex.uv[0], expected[index][2]);
        EXPECT_FLOAT_EQ(vertex.uv[1], expected[index][3]);
        EXPECT_FLOAT_EQ(vertex.uv[2], expected[index][2]);
        EXPECT_FLOAT_EQ(vertex.uv[3], expected[index][3]);
        EXPECT_EQ(vertex.colour, 0x11223344u);
    }
}

TEST_F(Layer2DPrimitivesTest, PassesFollowTheFlagsOnlyForSingleTextures)
{
    Layer2D& layer = Overlay();
    using P = Layer2D::Pass;
    const struct
    {
        bool gray;
        bool kill;
        P single;
    } flags[] = {{false, false, Layer2D::kDrawSimple},
                 {true, false, Layer2D::kDrawSimpleGray},
                 {false, true, Layer2D::kDrawSimpleKill},
                 {true, true, Layer2D::kDrawSimpleGrayKill}};
    const Vector4 masks[4] = {};
    for (const auto& f : flags)
    {
        SCOPED_TRACE(testing::Message() << "gray " << f.gray << " kill " << f.kill);
        BeginFrame(layer);
        layer.SetGray(f.gray);
        layer.SetKillColorEnabled(f.kill);
        // Rectangle and line use the same pass but differ in primitive type, so they cannot share
        // a batch. The two-texture draws keep their own pass whatever the flags say, which makes
        // four batches in a fixed order.
        layer.DrawTextureRect({}, false, 0xFFFFFFFF, {0, 1, 0, 1});
        layer.DrawLine({0, 0, 0, 1}, 0xFFFFFFFF, {1, 1, 0, 1}, 0xFFFFFFFF);
        layer.DrawMultipliedQuad({}, false, {}, false, {0, 0, 0, 1}, {}, {1, 1, 0, 1}, {}, kWhiteCorners);
        layer.DrawMaskedQuad({}, false, {}, false, {0, 0, 0, 1}, {}, {1, 1, 0, 1}, {}, kWhite, masks);
        const std::vector<Layer2DBatch*>& batches = layer.GetFrameBatches();
        ASSERT_EQ(batches.size(), 4u);
        EXPECT_EQ(batches[0]->pass, layer.GetPass(f.single));
        EXPECT_EQ(batches[1]->pass, layer.GetPass(f.single));
        EXPECT_EQ(batches[1]->type, DAL_PRIMITIVE_LINES);
        EXPECT_EQ(batches[2]->pass, layer.GetPass(Layer2D::kDrawMultiply));
        EXPECT_EQ(batches[3]->pass, layer.GetPass(Layer2D::kDrawMask));
    }

    const struct
    {
        std::int32_t mode;
        P combine;
    } modes[] = {{kLayer2DOpaque, Layer2D::kDrawCombine},
                 {kLayer2DAlpha, Layer2D::kDrawCombine},
                 {kLayer2DAdditive, Layer2D::kDrawCombineMullAlpha},
                 {kLayer2DMultiply, Layer2D::kDrawCombineMullAlpha}};
    // For combined draws the blend mode picks the pass: opaque and alpha share one, additive and
    // multiply the other.
    for (const auto& m : modes)
    {
        BeginFrame(layer);
        layer.SetBlendMode(m.mode);
        layer.DrawCombinedRect({}, false, {}, false, 0xFFFFFFFF, {0, 1, 0, 1}, {}, {});
        EXPECT_EQ(layer.GetFrameBatches()[0]->pass, layer.GetPass(m.combine)) << m.mode;
    }
}

TEST_F(Layer2DPrimitivesTest, MaskColoursKeyTheBatch)
{
    const Vector4 red[4] = {{1, 0, 0, 1}, {}, {}, {}};
    const Vector4 green[4] = {{0, 1, 0, 1}, {}, {}, {}};
    // The third quad has the first one's masks and joins that batch although a green one came
    // between, giving 6 + 6 = 12 vertices. Masks are compared and stored per batch, so merging
    // different ones would draw a quad with the wrong colours.
    for (const auto* masks : {&red, &green, &red})
        Overlay().DrawMaskedQuad({}, false, {}, false, {0, 0, 0, 1}, {}, {1, 1, 0, 1}, {}, kWhite, *masks);
    const std::vector<Layer2DBatch*>& batches = Overlay().GetFrameBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->colors[0], 0xFF0000FFu);
    EXPECT_EQ(batches[0]->vertexCount, 12u);
    EXPECT_EQ(batches[1]->colors[0], 0xFF00FF00u);
}

TEST_F(Layer2DPrimitivesTest, TransformedQuadsTurnAboutTheirCentreAndTrianglesAboutTheOrigin)
{
    // Corners 0 and 2 put the centre at (2, 1.5). Corner 0 is (-1, -0.5) from it, turns to (0.5,
    // -1) and lands on (2.5, 0.5).
    Overlay().DrawQuadTransformed({}, false, {1, 1, 0.5f, 1}, {}, {3, 2, 0.5f, 1}, {}, kWhiteCorners, QuarterTurn());
    std::vector<Layer2DVertex> quad = Vertices(OnlyBatch());
    ASSERT_EQ(quad.size(), 6u);
    // Corners 0, 1, 2 and 3 are vertices 0, 1, 2 and 5.
    const float corners[4][2] = {{2.5f, 0.5f}, {2.5f, 2.5f}, {1.5f, 2.5f}, {1.5f, 0.5f}};
    const int vertexOf[4] = {0, 1, 2, 5};
    for (int corner = 0; corner < 4; ++corner)
    {
        SCOPED_TRACE(corner);
        EXPECT_NEAR(quad[vertexOf[corner]].position[0], corners[corner][0], 1e-6);
        EXPECT_NEAR(quad[vertexOf[corner]].position[1], corners[corner][1], 1e-6);
        EXPECT_FLOAT_EQ(quad[vertexOf[corner]].position[2], 0.5f) << "z stays";
    }

    BeginFrame(Overlay());
    const Vector4 points[3] = {{1, 0, 0, 1}, {2, 0, 0, 1}, {1, 1, 0, 1}};
    const Vector4 colours[3] = {kWhite, kWhite, kWhite};
    const Vector4 uvs[3] = {};
    // No centre is taken out here, so (2, 0) turns straight to (0, 2) and (1, 1) to (-1, 1).
    Overlay().DrawCombinedTriangleTransformed({}, false, {}, false, points, colours, uvs, QuarterTurn());
    const std::vector<Layer2DVertex> triangle = Vertices(OnlyBatch());
    const float turned[3][2] = {{0, 1}, {0, 2}, {-1, 1}};
    ASSERT_EQ(triangle.size(), 3u);
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        EXPECT_NEAR(triangle[vertex].position[0], turned[vertex][0], 1e-6) << vertex;
        EXPECT_NEAR(triangle[vertex].position[1], turned[vertex][1], 1e-6) << vertex;
        EXPECT_FLOAT_EQ(triangle[vertex].position[3], 1.0f);
    }
}

TEST_F(Layer2DPrimitivesTest, SamplersFollowTheClampAndFilteringFlagsButLinesAlwaysWrapLinearly)
{
    Layer2D& layer = Overlay();
    layer.SetFiltering(false);
    layer.DrawTextureRect({}, true, 0xFFFFFFFF, {0, 1, 0, 1});
    // Drawn while filtering is off, yet the line must get the same sampler as the wrapped, linear
    // rectangle after it.
    layer.DrawLine({0, 0, 0, 1}, 0xFFFFFFFF, {1, 1, 0, 1}, 0xFFFFFFFF);
    layer.SetFiltering(true);
    layer.DrawTextureRect({}, false, 0xFFFFFFFF, {0, 1, 0, 1});
    const std::vector<Layer2DBatch*>& batches = layer.GetFrameBatches();
    ASSERT_EQ(batches.size(), 3u);
    // Neither value is an expected result, so a getter that wrote nothing would show up.
    std::uint32_t address = 9;
    std::uint32_t filter = 9;
    batches[0]->sampler0->GetAddressU(&address);
    batches[0]->sampler0->GetMinFilter(&filter);
    // A clamped, unfiltered draw reads 1 for both address and filter; the wrapped, linear one
    // below reads 0 and 2.
    EXPECT_EQ(address, 1u);
    EXPECT_EQ(filter, 1u);
    EXPECT_EQ(batches[1]->sampler0.Get(), batches[2]->sampler0.Get()) << "wrapped and linear";
    batches[2]->sampler0->GetAddressU(&address);
    batches[2]->sampler0->GetMinFilter(&filter);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(filter, 2u);
}
} // namespace
