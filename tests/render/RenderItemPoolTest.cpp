/*
 * Checks the per-frame render item pool, the projection used for planar shadows, the bone palette
 * textures and the culling of items. Pool and ring follow the same pattern: they hand out records
 * or textures in order during a frame, and after the frame change the same ones come out again.
 * The pool grows in Reset rather than in Alloc, while the ring adds a texture when an upload finds
 * no usable one. The ring and cull tests work on the global pool and ring that the started
 * renderer sets up.
 */
#include "render/BonePaletteRing.h"
#include "render/RenderItem.h"
#include "render/RenderItemPool.h"
#include "render/RenderItems.h"

#include "core/VectorMath.h"
#include "dal/DAL_Texture2D.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(RenderItemPool, GrowsBy512AfterAFrameThatUsedItUp)
{
    // Using the last record is enough to trigger growth, with no refused request needed: 8192 +
    // 512 = 8704.
    const struct
    {
        const char* what;
        std::uint32_t taken;
        std::uint32_t nextCapacity;
    } cases[] = {
        {"one short of full", 8191, 8192},
        {"exactly full", 8192, 8704},
        {"asked once more than full", 8193, 8704},
    };
    for (const auto& c : cases)
    {
        RenderItemPool pool;
        pool.Init();
        std::uint32_t handedOut = 0;
        // Request 8193 gets null because the pool does not grow while a frame is being filled, so
        // callers have to check the pointer.
        for (std::uint32_t request = 0; request < c.taken; ++request)
            if (pool.Alloc() != nullptr)
                ++handedOut;
        EXPECT_EQ(handedOut, std::min(c.taken, RenderItemPool::kInitialCapacity)) << c.what;
        pool.Reset();
        EXPECT_EQ(pool.GetCapacity(), c.nextCapacity) << c.what;
        EXPECT_EQ(pool.GetCount(), 0u) << c.what;
    }
}

TEST(RenderItemPool, AHandedOutRecordForgetsItsLastDraw)
{
    RenderItemPool pool;
    pool.Init();
    RenderItem* item = pool.Alloc();
    // Each field checked below gets a value other than its default, so one that the pool forgets
    // to reset shows up.
    item->flags = 0x20;
    item->viewMask = RenderItem::kAllViews;
    item->reflectionSlot = 2;
    item->lightMask = 4;
    item->sortKey = 99;
    item->lightSet = 7;
    item->drawParam0 = 1;
    item->drawParam1 = 2;
    item->requestIndex = 3;
    item->partId = 5;
    item->layer = 6;
    pool.Reset();
    RenderItem* again = pool.Alloc();
    // The checks below only mean something if this is the very record that was written to. It also
    // shows that a pointer kept across Reset would alias a new item.
    ASSERT_EQ(again, item);
    EXPECT_EQ(again->flags, 0u);
    EXPECT_EQ(again->viewMask, 0u);
    EXPECT_EQ(again->reflectionSlot, -1);
    EXPECT_EQ(again->lightMask, 0xFFFFFFFFu);
    EXPECT_EQ(again->sortKey, 0u);
    EXPECT_EQ(again->lightSet, 0);
    EXPECT_EQ(again->drawParam0, 0);
    EXPECT_EQ(again->drawParam1, 0);
    EXPECT_EQ(again->requestIndex, -1);
    EXPECT_EQ(again->partId, 0u);
    // The layer is the filler's to write.
    EXPECT_EQ(again->layer, 6);
}

TEST(RenderItemPlanarShadow, ProjectsPointsAlongTheDirectionOntoThePlane)
{
    const Vector4 plane{0, 1, 0, 2}; // y = 2
    const Vector4 direction{0.3f, -1, 0.2f, 7}; // w is ignored
    // The point (1, 5, -3) has to fall 3 units to reach y = 2. Along (0.3, -1, 0.2) that moves it
    // by 0.9 in x and 0.6 in z, to (1.9, 2, -2.4). The point (0, 2, 0) is on the plane already and
    // must stay where it is.
    const Matrix4 projection = RenderItem::ProjectOntoPlane(plane, direction);
    for (const Vector4 point : {Vector4{1, 5, -3, 1}, Vector4{-4, 10, 2, 1}, Vector4{0, 2, 0, 1}})
    {
        const Vector4 moved = TransformRowVector(point, projection);
        // The projection may leave w at something other than 1, so the result is divided by it
        // before comparing.
        ASSERT_NE(moved.w, 0.0f);
        const Vector4 onPlane{moved.x / moved.w, moved.y / moved.w, moved.z / moved.w, 1};
        EXPECT_NEAR(onPlane.y, 2.0f, 1e-5f);
        // The offset from the point runs along the direction.
        const float along = (onPlane.y - point.y) / direction.y;
        EXPECT_NEAR(onPlane.x, point.x + along * direction.x, 1e-5f);
        EXPECT_NEAR(onPlane.z, point.z + along * direction.z, 1e-5f);
    }

    // An owner without a plane gives the zero matrix.
    const Matrix4 none = RenderItem::ProjectOntoPlane(RenderItem{}.GetShadowPlane(), direction);
    for (const Vector4& row : none.rows)
    {
        EXPECT_EQ(row.x, 0.0f);
        EXPECT_EQ(row.y, 0.0f);
        EXPECT_EQ(row.z, 0.0f);
        EXPECT_EQ(row.w, 0.0f);
    }
}

namespace
{
class BonePaletteRingTest : public StartedRenderer
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64)); }

    // The index in the fourth row makes each matrix distinct, so a palette uploaded shifted or out
    // of order fails the comparison.
    static std::vector<Matrix4> Palette(std::uint32_t count)
    {
        std::vector<Matrix4> matrices(count);
        for (std::uint32_t index = 0; index < count; ++index)
            matrices[index].rows[3] = {static_cast<float>(index), 1, 2, 1};
        return matrices;
    }

    // Reads kMaxMatrices whatever was uploaded, so a caller with fewer bones has to compare its
    // own part alone.
    std::vector<Matrix4> Read(const RefHolder<DAL_Texture2D>& texture)
    {
        std::vector<Matrix4> texels(BonePaletteRing::kMaxMatrices);
        EXPECT_TRUE(renderer_.device->ReadTextureData(texels.data(), texture, 0, 0, 0));
        return texels;
    }
};
} // namespace

TEST_F(BonePaletteRingTest, HoldsUpTo128MatricesInOneFloatTexture)
{
    const std::vector<Matrix4> full = Palette(128);
    RefHolder<DAL_Texture2D> palette;
    UploadBonePalette(palette, 128, full.data());
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->GetWidth(), BonePaletteRing::kTextureWidth);
    EXPECT_EQ(palette->GetHeight(), 1u);
    EXPECT_TRUE(palette->IsDynamic());
    EXPECT_EQ(std::memcmp(Read(palette).data(), full.data(), 128 * sizeof(Matrix4)), 0);

    const std::vector<Matrix4> tooMany = Palette(129);
    // One matrix too many gives no texture at all rather than a shortened palette. The holder
    // still had the good texture from above, so this also checks that it is emptied.
    UploadBonePalette(palette, 129, tooMany.data());
    EXPECT_FALSE(palette);
}

TEST_F(BonePaletteRingTest, EachDrawOfAFrameGetsItsOwnTextureReusedNextFrame)
{
    const std::vector<Matrix4> bones = Palette(4);
    RefHolder<DAL_Texture2D> first;
    RefHolder<DAL_Texture2D> second;
    UploadBonePalette(first, 4, bones.data());
    UploadBonePalette(second, 4, bones.data());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());

    // The frame change rewinds the ring, so uploads start again at the first texture.
    renderer_.Tick(1.0);
    renderer_.Update();
    RefHolder<DAL_Texture2D> nextFirst;
    RefHolder<DAL_Texture2D> nextSecond;
    UploadBonePalette(nextFirst, 4, bones.data());
    UploadBonePalette(nextSecond, 4, bones.data());
    EXPECT_EQ(nextFirst.Get(), first.Get());
    EXPECT_EQ(nextSecond.Get(), second.Get());
    // Still two: the second frame made no textures of its own.
    EXPECT_EQ(GetBonePaletteRing().GetTextureCount(), 2u);
}

TEST_F(BonePaletteRingTest, ATextureThatCannotBeLockedIsSkippedAndEndlessFailuresGiveUp)
{
    BonePaletteRing& ring = GetBonePaletteRing();
    const std::vector<Matrix4> bones = Palette(2);
    RefHolder<DAL_Texture2D> palette;
    // Each upload without a rewind takes a further texture, so this brings the ring to the number
    // it may try for one draw.
    for (std::uint32_t draw = 0; draw < BonePaletteRing::kMaxAttempts; ++draw)
        UploadBonePalette(palette, 2, bones.data());
    ASSERT_EQ(ring.GetTextureCount(), BonePaletteRing::kMaxAttempts);

    // Still locked elsewhere: the first texture is passed over for a new one.
    ring.Rewind();
    std::uint32_t pitch = 0;
    // With the lock held here, the upload's own attempt to lock this texture fails. It stays held
    // until the loop at the end.
    ASSERT_NE(ring.GetTexture(0)->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0, &pitch), nullptr);
    UploadBonePalette(palette, 2, bones.data());
    EXPECT_EQ(palette.Get(), ring.GetTexture(1).Get());

    // Every texture it may try is locked: the draw gets none and the ring
    // does not grow.
    ring.Rewind();
    // Texture 0 is still locked from above, hence the start at 1. That texture 1 can be locked
    // also shows that the upload released it.
    for (std::uint32_t index = 1; index < BonePaletteRing::kMaxAttempts; ++index)
        ASSERT_NE(ring.GetTexture(index)->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0, &pitch), nullptr);
    UploadBonePalette(palette, 2, bones.data());
    EXPECT_FALSE(palette);
    EXPECT_EQ(ring.GetTextureCount(), BonePaletteRing::kMaxAttempts);
    // Gives back each lock taken above before the renderer is torn down.
    for (std::uint32_t index = 0; index < BonePaletteRing::kMaxAttempts; ++index)
        ring.GetTexture(index)->Unlock(0);
}

TEST_F(BonePaletteRingTest, ShutdownFreesThePoolAndARestartMakesItAgain)
{
    EXPECT_EQ(GetRenderItemPool().GetCapacity(), RenderItemPool::kInitialCapacity);
    renderer_.Shutdown();
    // A capacity of 0, not just a count of 0, shows that the storage itself is gone.
    EXPECT_EQ(GetRenderItemPool().GetCapacity(), 0u);
    EXPECT_EQ(GetBonePaletteRing().GetTextureCount(), 0u);
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64));
    EXPECT_EQ(GetRenderItemPool().GetCapacity(), RenderItemPool::kInitialCapacity);
    EXPECT_NE(AllocRenderItem(), nullptr);
}

namespace
{
using RenderItemCullTest = StartedRenderer;
} // namespace

TEST_F(RenderItemCullTest, FlagsOnlyItemsOfTheViewWhoseBoxesPassTheClipTest)
{
    // The alias adds no SetUp as the ring's fixture does, so the test starts the renderer itself.
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64));
    renderer_.Tick(1.0);
    const struct
    {
        const char* what;
        std::uint32_t viewMask;
        Vector4 boundsMin;
        Vector4 boundsMax;
        bool flagged;
    } cases[] = {
        {"inside", RenderItem::kAllViews, {-0.5f, -0.5f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, true},
        {"straddling an edge", RenderItem::kAllViews, {0.5f, 0.5f, 0.1f, 1}, {3, 3, 0.5f, 1}, true},
        {"beyond the right plane", RenderItem::kAllViews, {2, -0.5f, 0.1f, 1}, {3, 0.5f, 0.5f, 1}, false},
        {"not in this view", RenderItem::kReflectionViews, {-0.5f, -0.5f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, false},
    };
    std::vector<RenderItem*> items;
    for (const auto& c : cases)
    {
        RenderItem* item = AllocRenderItem();
        ASSERT_NE(item, nullptr);
        item->viewMask = c.viewMask;
        item->boundsMin = c.boundsMin;
        item->boundsMax = c.boundsMax;
        items.push_back(item);
    }
    // With the identity as the matrix the boxes are in clip space already, where x and y run from
    // -1 to 1. The box at x 2..3 lies wholly outside; the one from 0.5 to 3 still has corners
    // inside.
    EXPECT_TRUE(renderer_.CullRenderItems(RenderItem::kMainView, IdentityMatrix()));
    for (std::size_t index = 0; index < items.size(); ++index)
        EXPECT_EQ((items[index]->flags & RenderItem::kMainView) != 0, cases[index].flagged) << cases[index].what;

    // A view that sees none of the boxes flags nothing.
    Matrix4 lookingAway = IdentityMatrix();
    // Moves the boxes by 10 in x: their range of -0.5..3 becomes 9.5..13, beyond the right plane
    // at 1.
    lookingAway.rows[3] = {10, 0, 0, 1};
    EXPECT_FALSE(renderer_.CullRenderItems(RenderItem::kFirstReflectionView, lookingAway));
    // Item 3 has the reflection views in its mask, so here its box rules it out and not its mask.
    EXPECT_EQ(items[3]->flags & RenderItem::kFirstReflectionView, 0u);
}
