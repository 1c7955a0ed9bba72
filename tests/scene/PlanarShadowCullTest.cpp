/*
 * Checks which render items are marked for planar shadows and which direction their shadow light
 * takes. The fixture starts a small forward renderer and opens a frame, then each test allocates
 * items by hand with chosen owners, flags and view masks. Culling writes its result into the
 * items' flags, which the first test reads back. The second varies the owner and the sun colour
 * and expects a zero direction.
 */
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "support/FakeSceneObject.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
// A started renderer on the Direct3D 11 stand-in, inside a begun frame.
class PlanarShadowCullTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        // Replaces the pause of the boot image, so that starting the renderer does not make each
        // test wait.
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2,
                                        false, 1));
        // Opens the frame in which the tests allocate their items.
        GetRenderer()->Tick(1.0);
    }
    void TearDown() override
    {
        DeleteRenderer();
        SDL_ResetHints();
    }

    RenderItem* Item(SceneObject* owner, std::uint32_t flags, std::uint32_t viewMask)
    {
        RenderItem* item = AllocRenderItem();
        item->owner = owner;
        item->flags = flags;
        item->viewMask = viewMask;
        // Under the identity matrix these bounds lie well inside the view volume: x and y within
        // 0.5 of the centre, z from 0.1 to 0.5. An item left unmarked was therefore not rejected
        // for its position.
        item->boundsMin = {-0.5f, -0.5f, 0.1f, 1};
        item->boundsMax = {0.5f, 0.5f, 0.5f, 1};
        return item;
    }

    DAL_HeadlessWindow window_{64, 64};
    // The scene registry owns it: the renderer's shutdown deletes it.
    FakeSceneObject* owner_ = new FakeSceneObject("caster", SceneObject::kVisualEffectObject);
};
} // namespace

TEST_F(PlanarShadowCullTest, FlagsOnlyOwnedCastersAlreadySeenInAnotherViewOfTheMask)
{
    // The mask joins the casting flag with the bit 0x80000 that culling is to set. Each of the
    // other three items differs from the caster in one respect: no owner, no casting flag, or a
    // view mask limited to the main view.
    const std::uint32_t mask = RenderItem::kCastsPlanarShadow | 0x80000;
    RenderItem* caster = Item(owner_, RenderItem::kCastsPlanarShadow, RenderItem::kAllViews);
    RenderItem* ownerless = Item(nullptr, RenderItem::kCastsPlanarShadow, RenderItem::kAllViews);
    RenderItem* notCasting = Item(owner_, RenderItem::kMainView, RenderItem::kAllViews);
    RenderItem* outOfView = Item(owner_, RenderItem::kCastsPlanarShadow, RenderItem::kMainView);

    EXPECT_TRUE(GetRenderer()->CullPlanarShadowItems(mask, IdentityMatrix()));
    EXPECT_EQ(caster->flags & 0x80000u, 0x80000u);
    EXPECT_EQ(ownerless->flags & 0x80000u, 0u);
    EXPECT_EQ(notCasting->flags & 0x80000u, 0u);
    EXPECT_EQ(outOfView->flags & 0x80000u, 0u);
}

TEST_F(PlanarShadowCullTest, ShadowDirectionIsZeroWithoutAnOwnerOrUnderABlackSun)
{
    const Sky& sky = *GetRenderer()->GetSky();
    RenderItem* ownerless = Item(nullptr, 0, RenderItem::kAllViews);
    const Vector4 none = ownerless->GetShadowLightDirection(sky, GetRenderer()->lightSets);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);

    SkyParameters black;
    black.sunColor = {0, 0, 0, 0};
    // The item has an owner this time, so the zero direction can only come from the black sun.
    GetRenderer()->GetSky()->SetParameters(black);
    RenderItem* owned = Item(owner_, 0, RenderItem::kAllViews);
    const Vector4 dark = owned->GetShadowLightDirection(sky, GetRenderer()->lightSets);
    EXPECT_EQ(dark.x, 0.0f);
    EXPECT_EQ(dark.y, 0.0f);
    EXPECT_EQ(dark.z, 0.0f);
    EXPECT_EQ(dark.w, 0.0f);
}
