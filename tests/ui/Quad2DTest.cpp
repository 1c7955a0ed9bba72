#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"
#include "ui/Canvas2D.h"
#include "ui/Quad2D.h"
#include "ui/Sprite2D.h"
#include "ui/Triangle2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
TEST(Quad2DTest, ANewQuadIsWhiteAtTheOriginWithWholeCoordinatesAndAFreshSetUp)
{
    const Quad2D quad;
    ExpectSameVector(quad.GetMinCorner(), {});
    ExpectSameVector(quad.GetMaxCorner(), {});
    for (const Vector4& colour : quad.GetColors())
        ExpectSameVector(colour, {1, 1, 1, 1});
    ExpectSameVector(quad.GetUVAtMin(), {0, 0, 0, 0});
    ExpectSameVector(quad.GetUVAtMax(), {1, 1, 1, 1});
    EXPECT_EQ(quad.GetType(), 1);
    EXPECT_FALSE(quad.IsGray());
    EXPECT_FALSE(quad.IsClamp());
    const Triangle2D triangle;
    EXPECT_FALSE(triangle.IsGray());
    EXPECT_EQ(triangle.GetType(), 1);

    const float centre[2] = {0.5f, 0.25f};
    const float size[2] = {0.2f, 0.1f};
    // Centre and size become corners: 0.5 - 0.1 = 0.4 and 0.25 - 0.05 = 0.2. The packed colour has
    // alpha in the highest byte and red in the lowest, so 0x80FF0033 unpacks to red 0x33, green 0,
    // blue 1 and alpha 0x80.
    const Quad2D placed(centre, size, 0x80FF0033u);
    ExpectSameVector(placed.GetMinCorner(), {0.4f, 0.2f, 0, 0});
    ExpectSameVector(placed.GetHalfSize(), {0.1f, 0.05f, 0, 0});
    ExpectSameVector(placed.GetColors()[3], {0x33 / 255.0f, 0, 1, 0x80 / 255.0f});
}

TEST(Quad2DTest, GeometryColoursAndCoordinatesChangeOnlyWhatTheyName)
{
    Quad2D quad({0.5f, 0.5f, 0, 0}, {0.2f, 0.4f, 0, 0}, Vector4{1, 1, 1, 1});
    // A new size keeps the centre and a new centre keeps the size. After both calls the minimum
    // corner is 0.25 - 0.2 = 0.05 and 0.75 - 0.1 = 0.65.
    quad.SetSize(Vector4{0.4f, 0.2f, 0, 0});
    ExpectSameVector(quad.GetCenter(), {0.5f, 0.5f, 0, 0});
    quad.SetCenter(Vector4{0.25f, 0.75f, 0, 0});
    ExpectSameVector(quad.GetSize(), {0.4f, 0.2f, 0, 0});
    ExpectSameVector(quad.GetMinCorner(), {0.05f, 0.65f, 0, 0});

    quad.SetColor(0xFF0000FFu, 2);
    ExpectSameVector(quad.GetColors()[1], {1, 1, 1, 1});
    ExpectSameVector(quad.GetColors()[2], {1, 0, 0, 1});
    quad.SetColor(0xFF00FF00u, Quad2D::kAllCorners);
    for (const Vector4& colour : quad.GetColors())
        ExpectSameVector(colour, {0, 1, 0, 1});
    // Corners are numbered 0 to 3, so index 4 names none and the call changes nothing.
    quad.SetColor(0xFFFFFFFFu, 4);
    ExpectSameVector(quad.GetColors()[3], {0, 1, 0, 1});

    // Coordinate set 0 lies in x and y, set 1 in z and w. There is no set 2: writing to it is
    // ignored and reading it gives 0.
    quad.SetUVRect(1, 0.1f, 0.2f, 0.3f, 0.4f);
    quad.SetUVRect(2, 9, 9, 9, 9);
    ExpectSameVector(quad.GetUVAtMin(), {0, 0, 0.1f, 0.2f});
    ExpectSameVector(quad.GetUVAtMax(), {1, 1, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(quad.GetUVMax(1).v, 0.4f);
    EXPECT_EQ(quad.GetUVMin(2).u, 0.0f);
    EXPECT_EQ(quad.GetUVMax(2).v, 0.0f);
}

TEST(Quad2DTest, RotationsTurnRowVectorsTheWayTheTransformIsApplied)
{
    Quad2D quad;
    quad.SetRotationZ(std::numbers::pi_v<float> / 2);
    // A quarter turn takes x to y about Z, y to z about X, and z to x about Y. Each setter
    // replaces the transform: if the turns added up, z would not end on x in the third check.
    const Vector4 x = TransformRowVector({1, 0, 0, 0}, quad.GetTransform());
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    quad.SetRotationX(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(TransformRowVector({0, 1, 0, 0}, quad.GetTransform()).z, 1.0f, 1e-6f);
    quad.SetRotationY(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(TransformRowVector({0, 0, 1, 0}, quad.GetTransform()).x, 1.0f, 1e-6f);
    quad.SetRotation(0.0f, 0.0f, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(TransformRowVector({1, 0, 0, 0}, quad.GetTransform()).y, 1.0f, 1e-6f);
}

// Textures and shaders on the Direct3D 11 stand-in.
class Quad2DTextureTest : public LayerRenderer
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_DX11, 0, 1280, 720)); }
};

TEST_F(Quad2DTextureTest, HoldersCountOnceAndResetKeepsOnlyCornersAndColours)
{
    const RefHolder<DAL_Texture2D> texture = SolidTexture(0xFFFFFFFFu);
    const std::int32_t held = texture->GetRefCount();
    Quad2D quad({0.5f, 0.5f, 0, 0}, {0.2f, 0.2f, 0, 0}, 0xFF0000FFu);
    // Setting a slot again to the same texture must release as much as it takes, and slot 2 does
    // not exist, so these three calls add one reference. Filling both slots adds two.
    quad.SetTexture(0, texture);
    quad.SetTexture(0, texture);
    quad.SetTexture(2, texture);
    EXPECT_EQ(texture->GetRefCount(), held + 1);
    EXPECT_FALSE(quad.GetTexture(2));
    EXPECT_EQ(quad.GetTexture(0).Get(), texture.Get());
    quad.SetTextures(texture, texture);
    EXPECT_EQ(texture->GetRefCount(), held + 2);

    quad.SetType(3);
    quad.SetGray(true);
    quad.SetClamp(true);
    quad.SetUVRect(0, 0.5f, 0.5f, 0.6f, 0.6f);
    quad.SetRotationZ(1.0f);
    // Both references go, which brings the count back to its start, and type, flags, coordinates
    // and rotation return to those of a new quad. The minimum corner, 0.5 - 0.1 = 0.4, and the red
    // colour remain.
    quad.Reset();
    EXPECT_EQ(texture->GetRefCount(), held);
    EXPECT_EQ(quad.GetType(), 1);
    EXPECT_FALSE(quad.IsGray());
    EXPECT_FALSE(quad.IsClamp());
    ExpectSameVector(quad.GetUVAtMin(), {0, 0, 0, 0});
    ExpectSameVector(quad.GetTransform().rows[0], {1, 0, 0, 0});
    ExpectSameVector(quad.GetMinCorner(), {0.4f, 0.4f, 0, 0});
    ExpectSameVector(quad.GetColors()[0], {1, 0, 0, 1});
}

// Sprites through the global canvas on the overlay of a 1280 x 720 stand-in.
class Sprite2DTest : public Quad2DTextureTest
{
protected:
    void SetUp() override
    {
        // The device has to be started before the canvas can begin on the overlay.
        Quad2DTextureTest::SetUp();
        Canvas2D::Instance()->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    }
    // The vertices are copied before Begin starts a new frame and gives up their batch. An ASSERT
    // cannot be used in a function that returns a value, so the check is an EXPECT and a frame
    // without batches yields an empty list.
    std::vector<Layer2DVertex> TakeVertices()
    {
        EXPECT_EQ(Overlay().GetFrameBatches().size(), 1u);
        std::vector<Layer2DVertex> vertices =
            Overlay().GetFrameBatches().empty() ? std::vector<Layer2DVertex>{} : Vertices(*Overlay().GetFrameBatches()[0]);
        Canvas2D::Instance()->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        return vertices;
    }
    static void ExpectCorner(const Layer2DVertex& vertex, float x, float y)
    {
        EXPECT_NEAR(vertex.position[0], x, 1e-6f);
        EXPECT_NEAR(vertex.position[1], y, 1e-6f);
    }
};

TEST_F(Sprite2DTest, ThePivotLandsOnThePositionAndAnUnturnedRotatedDrawIsAPlainOne)
{
    const float size[2] = {0.2f, 0.1f};
    Sprite2D sprite(size, {}, {});
    sprite.DrawAtXY(0.3f, 0.4f);
    const std::vector<Layer2DVertex> topLeft = TakeVertices();
    ASSERT_EQ(topLeft.size(), 6u);
    ExpectCorner(topLeft[0], 0.3f, 0.4f);
    ExpectCorner(topLeft[2], 0.5f, 0.5f);

    // The pivot is an offset from the sprite's top-left corner. Half the size centres the sprite
    // on the position: its corner lies at 0.3 - 0.1 = 0.2 and 0.4 - 0.05 = 0.35.
    sprite.SetPivot(0.1f, 0.05f);
    sprite.Draw({0.3f, 0.4f, 0, 0});
    const std::vector<Layer2DVertex> centred = TakeVertices();
    ExpectCorner(centred[0], 0.2f, 0.35f);
    ExpectCorner(centred[2], 0.4f, 0.45f);

    // This pivot is neither a corner nor the centre, so the rotated and the plain path have to
    // apply it alike to agree on all six vertices.
    sprite.SetPivot(0.05f, 0.02f);
    sprite.DrawRotated(0.3f, 0.4f, 1.0f, 0.0f);
    const std::vector<Layer2DVertex> rotated = TakeVertices();
    sprite.DrawAtXY(0.3f, 0.4f);
    const std::vector<Layer2DVertex> plain = TakeVertices();
    ASSERT_EQ(rotated.size(), plain.size());
    for (std::size_t index = 0; index < plain.size(); ++index)
        ExpectCorner(rotated[index], plain[index].position[0], plain[index].position[1]);
}

TEST_F(Sprite2DTest, ARotatedDrawTurnsAndScalesAboutThePivotAndTheNextPlainDrawDropsTheTurn)
{
    const float size[2] = {0.2f, 0.1f};
    Sprite2D sprite(size, {}, {});
    // The top-left corner as pivot: it stays on the position, and a quarter
    // turn at scale 2 sends the top edge down the y axis.
    sprite.DrawRotated(0.5f, 0.25f, 2.0f, std::numbers::pi_v<float> / 2);
    const std::vector<Layer2DVertex> turned = TakeVertices();
    ASSERT_EQ(turned.size(), 6u);
    ExpectCorner(turned[0], 0.5f, 0.25f);
    // At scale 2 the edges are 0.4 and 0.2 long. The turn takes x to y and y to -x, so the
    // top-right corner lies 0.4 below the pivot, and the bottom-right corner is also 0.2 to its
    // left.
    ExpectCorner(turned[1], 0.5f, 0.25f + 0.4f);
    ExpectCorner(turned[2], 0.5f - 0.2f, 0.25f + 0.4f);

    sprite.DrawAtXY(0.5f, 0.25f);
    const std::vector<Layer2DVertex> plain = TakeVertices();
    // Neither turn nor scale is left over: the top-right corner is again 0.5 + 0.2 = 0.7 along x.
    ExpectCorner(plain[1], 0.7f, 0.25f);
}

TEST_F(Sprite2DTest, SpritesDrawWithTheirDepthAndBlendMode)
{
    const float size[2] = {0.2f, 0.1f};
    Sprite2D sized(size, {}, {});
    // A sprite made without a size starts at the unset depth rather than at 0.
    Sprite2D unset;
    EXPECT_EQ(sized.GetDepth(), 0u);
    EXPECT_EQ(unset.GetDepth(), Sprite2D::kUnsetDepth);
    EXPECT_EQ(unset.GetBlendMode(), kLayer2DAlpha);

    sized.SetBlendMode(kLayer2DAdditive);
    sized.SetDepth(7);
    sized.DrawAtXY(0.1f, 0.1f);
    // Drawing passes the sprite's depth and blend mode on to the layer, where they stay set
    // afterwards.
    EXPECT_EQ(Overlay().GetDepth(), 7u);
    EXPECT_EQ(Overlay().GetBlendMode(), kLayer2DAdditive);
    ASSERT_EQ(Overlay().GetFrameBatches().size(), 1u);
    EXPECT_EQ(Overlay().GetFrameBatches()[0]->depth, 7u);
}
TEST_F(Sprite2DTest, ASpriteDrawsThroughTheGlobalCanvasThatIsCurrentWhenItDraws)
{
    const float size[2] = {0.2f, 0.1f};
    Sprite2D sprite(size, {}, {});
    // The sprite was made while the former canvas existed. It has to ask for the instance when it
    // draws, since a pointer kept from its construction would refer to a deleted canvas. The new
    // canvas must begin on the overlay before the draw.
    Canvas2D::DeleteInstance();
    Canvas2D::Instance()->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    sprite.DrawAtXY(0.3f, 0.4f);
    ExpectCorner(TakeVertices()[0], 0.3f, 0.4f);
}
} // namespace
