#include "render/ShadowMaps.h"

#include "core/VectorMath.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Texture2D.h"
#include "render/Camera.h"
#include "render/Effect.h"
#include "render/EffectParameter.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/RenderPath.h"
#include "render/Sky.h"
#include "scene/Light.h"
#include "scene/MeshBuffer.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One edge length per possible map, so a cascade count that is clamped to the maximum of 8 still
// finds a size for each map.
constexpr std::uint32_t kSmallMaps[ShadowMaps::kMaxMaps] = {64, 64, 64, 64, 64, 64, 64, 64};
const Vector4 kDown = {0.0f, -1.0f, 0.0f, 0.0f};

// A flat quad from (x0, 0, z0) to (x1, 0, z1), facing up.
RefHolder<MeshBuffer> FloorQuad(DAL_Device& device, float x0, float z0, float x1, float z1)
{
    // Six vertices and no indices: the quad is drawn as two separate triangles that share the
    // diagonal from (x1, z0) to (x0, z1).
    auto mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(device, 6, 0, FVF_NORMAL, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
    const float corners[6][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x0, z1}, {x1, z0}, {x1, z1}};
    auto* vertex = static_cast<std::uint8_t*>(mesh->LockVertices(true));
    for (const auto& corner : corners)
    {
        const float position[3] = {corner[0], 0.0f, corner[1]};
        std::memcpy(vertex, position, sizeof position);
        // Only 16 bytes are written per vertex, the position and four zero bytes after it.
        std::memset(vertex + sizeof position, 0, 4);
        // Stepping by the buffer's own stride keeps the positions right even if the layout is
        // wider than the bytes written here.
        vertex += mesh->GetStride();
    }
    mesh->UnlockVertices(6);
    return mesh;
}

// The quad's item of the frame in the default layer, seen by every view,
// queued on the binding.
RenderItem& QueueFloorItem(MaterialBinding& binding, const MeshBuffer& quad, const Vector4& boxMin,
                           const Vector4& boxMax, std::uint32_t flags)
{
    // The item stores only the address of the quad, so the caller must keep the mesh alive until
    // the frame's drawing is over. The box is taken as given and not derived from the quad, so the
    // two have to agree.
    RenderItem& item = *AllocRenderItem();
    item.world = IdentityMatrix();
    item.boundsMin = boxMin;
    item.boundsMax = boxMax;
    item.flags = flags;
    item.viewMask = RenderItem::kAllViews;
    item.geometry = &quad;
    item.layer = 4;
    binding.QueueItem(&item);
    return item;
}

RefHolder<MaterialBinding> DefaultMaterial()
{
    MaterialDesc desc("Default.efo", 1, 0.0f);
    // The hash has to follow the last change to the description, because the lookup below receives
    // the description as it stands.
    desc.ComputeHash();
    return MaterialManager::Instance().GetBinding(desc, desc, false);
}

bool MatrixFinite(const Matrix4& m)
{
    // Reads sixteen floats from the address of the first row's x, which relies on the four rows
    // lying next to each other without padding.
    return !AnyFloatInvalid16(&m.rows[0].x);
}

// Compares exactly, without a tolerance. Zero equals negative zero, and a NaN in either matrix
// makes the result false.
bool SameMatrix(const Matrix4& a, const Matrix4& b)
{
    for (int row = 0; row < 4; ++row)
    {
        const Vector4& x = a.rows[row];
        const Vector4& y = b.rows[row];
        if (x.x != y.x || x.y != y.y || x.z != y.z || x.w != y.w)
            return false;
    }
    return true;
}

// The renderer with the sun's shadow maps on the Direct3D 11 stand-in; its
// camera at the origin looks along +z.
class ShadowMapsTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use
        // renderer_ and its shadow maps without checking them again.
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64, true));
        ASSERT_NE(renderer_.GetShadowMaps(), nullptr);
        SetCamera(0.1f, 4096.0f);
    }
    // TearDown runs before the fixture is destructed, so the materials go while the renderer they
    // were made with still exists.
    void TearDown() override { MaterialManager::Destroy(); }

    void SetCamera(float nearDistance, float farDistance)
    {
        renderer_.camera->nearDistance = nearDistance;
        renderer_.camera->farDistance = farDistance;
        // The distances are written straight into the camera's fields, so the change has to be
        // flagged by hand.
        renderer_.camera->dirty = true;
    }

    // Builds stand-alone cascades, separate from the renderer's own, with a range of 250 and light
    // falling straight down. Straight-down light makes expectations easy: an item casts onto the
    // ground at its own x and z.
    std::unique_ptr<ShadowMaps> Cascades(std::uint32_t count = 3)
    {
        auto maps = std::make_unique<ShadowMaps>(renderer_, ShadowMaps::kCascades, count, kSmallMaps, nullptr);
        maps->SetDistance(250.0f);
        maps->SetLightDirection(kDown);
        // A mask joins the kind of caster a map accepts with the view bit that map sets on items.
        // Map 2, for example, uses kFirstShadowMapView shifted left by 2. The masks are set for
        // the maximum number of maps, whatever the count.
        for (std::uint32_t map = 0; map < ShadowMaps::kMaxMaps; ++map)
            maps->SetMask(map, RenderItem::kSunShadowCaster | (RenderItem::kFirstShadowMapView << map));
        return maps;
    }

    // A frame's item over the box.
    static RenderItem& Item(const Vector4& boxMin, const Vector4& boxMax, std::uint32_t flags,
                            std::uint32_t viewMask = RenderItem::kAllViews)
    {
        // Sets only what collecting reads in these tests: box, flags and view mask. There is no
        // geometry and no queueing on a material, so such an item can be flagged but is not drawn.
        RenderItem* item = AllocRenderItem();
        item->boundsMin = boxMin;
        item->boundsMax = boxMax;
        item->flags = flags;
        item->viewMask = viewMask;
        return *item;
    }

    // A unit box around a point of the view 5 units ahead.
    static RenderItem& NearCaster(std::uint32_t flags = RenderItem::kSunShadowCaster)
    {
        // At z 4.5 to 5.5 the box lies in the nearest cascade only. With the default splits and a
        // range of 250, the second slice does not start until about 38.5.
        return Item({-0.5f, -0.5f, 4.5f, 1.0f}, {0.5f, 0.5f, 5.5f, 1.0f}, flags);
    }

    // Counts the framebuffers begun since the log was last cleared, then clears it so the next
    // count starts from zero.
    std::uint32_t TakeFramebufferBegins()
    {
        std::uint32_t begins = 0;
        // A reverse search from position 0 can match only at the start of the string, so this is a
        // prefix test. The bracket in the prefix keeps longer call names out.
        for (const std::string& call : Log().GetCalls())
            begins += call.rfind("BeginFramebuffer(", 0) == 0 ? 1 : 0;
        Log().Clear();
        return begins;
    }
};
}

TEST_F(ShadowMapsTest, CascadesEndAtTheirSplitsOfTheRangeTheCameraReaches)
{
    // One setup with the values expected from it. The ends are the view distances where the
    // cascades stop, and the slices are the near and far of the wider range each map covers so
    // that neighbours overlap.
    struct Case
    {
        float distance;
        float cameraFar;
        float ends[3];
        float slices[3][2];
    };
    // The range is the smaller of shadow distance and camera far: 250 in the first case, 600 in
    // the second. An end is near + (range - near) * split, so 0.1 + 249.9 * 0.04 = 10.096. A slice
    // starts at 0.8 of the previous end and stops at 1.3 of its own, so cascade 1 runs from 8.0768
    // to 50.08 * 1.3 = 65.104. The last cascade stops at 1.1 of its end, 275.
    const Case cases[] = {
        {250, 4096, {10.096f, 50.08f, 250}, {{0.1f, 13.1248f}, {8.0768f, 65.104f}, {40.064f, 275}}},
        {1024, 600, {24.096f, 120.08f, 600}, {{0.1f, 31.3248f}, {19.2768f, 156.104f}, {96.064f, 660}}},
    };
    for (const Case& test : cases)
    {
        SetCamera(0.1f, test.cameraFar);
        const std::unique_ptr<ShadowMaps> maps = Cascades();
        maps->SetDistance(test.distance);
        maps->SetSplit(0, 0.04f);
        maps->SetSplit(1, 0.2f);
        // There are no casters to look for here; the call is made because it computes the slices
        // and parameters read below.
        maps->CollectCasters(false);
        for (std::uint32_t cascade = 0; cascade < 3; ++cascade)
        {
            const Vector4 param = maps->GetShadowParam(cascade);
            const float end = test.ends[cascade];
            EXPECT_NEAR(param.w, end, end * 1e-5f) << test.distance << " cascade " << cascade;
            // The z component shrinks as the cascade grows: 10 / 10.096 is about 0.99 for the
            // first one and 10 / 250 = 0.04 for the last.
            EXPECT_NEAR(param.z, 10.0f / end, 1e-4f);
            EXPECT_FLOAT_EQ(param.x, 1.0f / 64.0f);
            EXPECT_NEAR(maps->GetSliceNear(cascade), test.slices[cascade][0], 1e-4f);
            EXPECT_NEAR(maps->GetSliceFar(cascade), test.slices[cascade][1], test.slices[cascade][1] * 1e-5f);
        }
    }
}

TEST_F(ShadowMapsTest, NewCascadesSplitByPowerAndAnswerPastTheirMapsWithNothing)
{
    const std::unique_ptr<ShadowMaps> maps = Cascades();
    // The default split is ((cascade + 1) / count) to the power 1.5: (1/3)^1.5 = 0.19245 and
    // (2/3)^1.5 = 0.54433.
    EXPECT_NEAR(maps->GetSplit(0), 0.19245f, 1e-5f);
    EXPECT_NEAR(maps->GetSplit(1), 0.54433f, 1e-5f);
    // The nearest cascade keeps its whole slice.
    EXPECT_FALSE(maps->GetFitToCasters(0));
    EXPECT_TRUE(maps->GetFitToCasters(1));
    EXPECT_TRUE(maps->GetFitToCasters(2));

    const RefHolder<DAL_Texture2D> first = maps->GetCascadeTexture(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 64u);
    EXPECT_TRUE(maps->GetFramebuffer(2));
    // Index 3 is past this object's three cascades and index 8 is past the most any object can
    // have. Both must give an empty texture.
    EXPECT_FALSE(maps->GetCascadeTexture(3));
    EXPECT_FALSE(maps->GetCascadeTexture(8));
    maps->CollectCasters(false);
    // Out-of-range indices give an identity matrix or a zero parameter, so a caller may ask for a
    // map that does not exist.
    EXPECT_TRUE(SameMatrix(maps->GetShadowMatrix(9), IdentityMatrix()));
    EXPECT_TRUE(SameMatrix(maps->GetProjectionMatrix(8), IdentityMatrix()));
    EXPECT_EQ(maps->GetShadowParam(8).w, 0.0f);

    // Counts are held to 2..8.
    EXPECT_EQ(Cascades(1)->GetCascadeCount(), 2u);
    EXPECT_EQ(Cascades(12)->GetCascadeCount(), 8u);
}

TEST_F(ShadowMapsTest, OnlySunCastersOfTheShadowViewsLargeEnoughForACascadeAreFlagged)
{
    const std::unique_ptr<ShadowMaps> maps = Cascades();
    ResetRenderItems();
    RenderItem& caster = NearCaster();
    // Each of the next four items breaks one condition only: the view mask leaves out the shadow
    // views, the caster kind is the wrong one, the size is too small, or the box lies behind the
    // camera.
    RenderItem& mainViewOnly = Item(caster.boundsMin, caster.boundsMax, RenderItem::kSunShadowCaster,
                                    RenderItem::kMainView);
    RenderItem& lightCaster = NearCaster(RenderItem::kLightShadowCaster);
    // Far below two texels of a 64-texel map.
    RenderItem& speck = Item({0.0f, 0.0f, 5.0f, 1.0f}, {0.001f, 0.001f, 5.001f, 1.0f}, RenderItem::kSunShadowCaster);
    RenderItem& behind = Item({-0.5f, -0.5f, -5.5f, 1.0f}, {0.5f, 0.5f, -4.5f, 1.0f}, RenderItem::kSunShadowCaster);
    // The cull matrix is brought up to date with the light and camera before collecting, which
    // decides which items are in reach.
    maps->UpdateCullMatrix();
    maps->CollectCasters(false);

    // Exactly the first view bit is expected, so the test also fails if the caster is flagged for
    // a further cascade.
    EXPECT_EQ(caster.flags & RenderItem::kShadowMapViews, RenderItem::kFirstShadowMapView);
    for (const RenderItem* item : {&mainViewOnly, &lightCaster, &speck, &behind})
        EXPECT_EQ(item->flags & RenderItem::kShadowMapViews, 0u);
    EXPECT_TRUE(maps->HasCasters(0));
    EXPECT_FALSE(maps->HasCasters(1));

    // A frame that skips the sun's shadows flags nothing.
    caster.flags = RenderItem::kSunShadowCaster;
    maps->CollectCasters(true);
    EXPECT_EQ(caster.flags, RenderItem::kSunShadowCaster);
    EXPECT_FALSE(maps->HasCasters(0));
}

TEST_F(ShadowMapsTest, ACascadeShrinksToItsCastersButNeverBeyondItsSliceByMoreThanOneUnit)
{
    const std::unique_ptr<ShadowMaps> maps = Cascades();
    // Fitting is off for the nearest cascade by default, so it has to be switched on before its
    // box can shrink.
    maps->SetFitToCasters(0, true);
    ResetRenderItems();
    maps->UpdateCullMatrix();
    // With no items to fit to, the box is the whole slice. This pass records it as the reference
    // for the limits checked below.
    maps->CollectCasters(false);
    const Vector4 sliceMin = maps->GetBoundsMin(0);
    const Vector4 sliceMax = maps->GetBoundsMax(0);

    // Inside the slice the box becomes the caster's, centred in the map.
    RenderItem& caster = NearCaster();
    maps->CollectCasters(false);
    // The bounds are in world axes under this light, so they can be compared directly with the
    // caster's own box.
    EXPECT_EQ(maps->GetBoundsMin(0).x, -0.5f);
    EXPECT_EQ(maps->GetBoundsMax(0).z, 5.5f);
    const Vector4 centre = TransformRowVector({0.0f, 0.0f, 5.0f, 1.0f}, maps->GetProjectionMatrix(0));
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);

    // A caster far larger than the slice leaves it one unit wider.
    caster.boundsMin = {sliceMin.x - 10.0f, sliceMin.y - 10.0f, sliceMin.z - 10.0f, 1.0f};
    caster.boundsMax = {sliceMax.x + 10.0f, sliceMax.y + 10.0f, sliceMax.z + 10.0f, 1.0f};
    maps->CollectCasters(false);
    EXPECT_FLOAT_EQ(maps->GetBoundsMin(0).y, sliceMin.y - 1.0f);
    EXPECT_FLOAT_EQ(maps->GetBoundsMax(0).x, sliceMax.x + 1.0f);
    EXPECT_FLOAT_EQ(maps->GetBoundsMax(0).z, sliceMax.z + 1.0f);
}

TEST_F(ShadowMapsTest, AMapIsClearedOnceWhenItsCastersGoAndUnderADarkSun)
{
    // Only the shadow maps' framebuffers count here: the scene is not drawn.
    renderer_.renderPath = std::make_unique<NullRenderPath>();
    Sky& sky = *renderer_.GetSky();
    SkyParameters parameters = sky.GetParameters();
    parameters.sunDirection = kDown;
    // One step of the sequence: whether the sun is dark, whether a caster is present, and how many
    // framebuffers the frame should begin.
    struct Frame
    {
        bool darkSun;
        bool caster;
        std::uint32_t begins;
    };
    // The rows build on each other, because what a map holds after one frame decides whether the
    // next must touch it. Reordering them changes the expected counts.
    const Frame frames[] = {
        {true, true, 3},   // every new map is cleared, the caster still flagged
        {true, true, 0},   // and then left alone
        {false, true, 1},  // the caster's cascade draws
        {false, true, 1},
        {false, false, 1}, // its cascade is cleared once
        {false, false, 0},
    };
    Log().SetRecordingCalls(true);
    double time = 0.0;
    for (const Frame& frame : frames)
    {
        // The dark colour is small but not zero, so the renderer has to treat a very faint sun as
        // casting no shadows.
        parameters.sunColor = frame.darkSun ? Vector4{0.001f, 0.001f, 0.001f, 0.0f} : Vector4{1.0f, 1.0f, 1.0f, 0.0f};
        sky.SetParameters(parameters);
        renderer_.Tick(time += 0.1);
        // The item is made after Tick and before Update, the call in which the maps collect it and
        // are drawn.
        RenderItem* caster = frame.caster ? &NearCaster() : nullptr;
        // Discards what Tick and the setup logged, so the count covers Update alone.
        Log().Clear();
        renderer_.Update();
        EXPECT_EQ(TakeFramebufferBegins(), frame.begins) << "frame at " << time;
        if (caster != nullptr)
        {
            // Holds in the dark frames too: a dark sun stops the drawing of the maps but not the
            // collecting of casters.
            EXPECT_EQ(caster->flags & RenderItem::kShadowMapViews, RenderItem::kFirstShadowMapView);
        }
    }
}

TEST_F(ShadowMapsTest, TheRendererMakesThreeCascadesByQualityAndPassesItsSettingsOn)
{
    ShadowMaps& maps = *renderer_.GetShadowMaps();
    EXPECT_EQ(maps.GetCascadeCount(), 3u);
    EXPECT_EQ(maps.GetDistance(), 1024.0f);
    // Quality 2.
    EXPECT_EQ(maps.GetCascadeTexture(0)->GetWidth(), 1024u);
    EXPECT_FALSE(maps.GetCascadeTexture(3));

    renderer_.SetShadowRange(0.25f);
    // A range of 0.25 is raised to the minimum of 1.
    EXPECT_EQ(maps.GetDistance(), 1.0f);
    renderer_.SetShadowRange(250.0f);
    EXPECT_EQ(maps.GetDistance(), 250.0f);
    renderer_.SetShadowCascadeValue(0, 0.04f, true);
    // Settings are accepted for any index below the maximum of 8, even though only three cascades
    // exist. Index 8 is ignored and reads back as false.
    renderer_.SetShadowCascadeValue(7, 0.5f, true);
    renderer_.SetShadowCascadeValue(8, 0.5f, true);
    EXPECT_EQ(maps.GetSplit(0), 0.04f);
    EXPECT_TRUE(maps.GetFitToCasters(0));
    EXPECT_TRUE(maps.GetFitToCasters(7));
    EXPECT_FALSE(maps.GetFitToCasters(8));
}

TEST_F(ShadowMapsTest, ACasterOutOfViewIsSeenInsideTheSunsShadowedVolume)
{
    ShadowMaps& maps = *renderer_.GetShadowMaps();
    maps.SetLightDirection(kDown);
    maps.UpdateCullMatrix();
    // High above a point of the view, beyond the near-object distance.
    const Vector4 boxMin = {-1.0f, 1499.0f, 9.0f, 1.0f};
    const Vector4 boxMax = {1.0f, 1501.0f, 11.0f, 1.0f};
    // The box is 1500 units straight above a visible point, so under a vertical sun its shadow
    // falls into view. The two calls differ only in the fourth argument, which admits boxes that
    // can cast such a shadow.
    EXPECT_TRUE(renderer_.IsBoxVisible(boxMin, boxMax, IdentityMatrix(), true, false));
    EXPECT_FALSE(renderer_.IsBoxVisible(boxMin, boxMax, IdentityMatrix(), false, false));
}

TEST_F(ShadowMapsTest, ParaboloidMapsShareOneDoubleWidthTextureOnDirect3D11)
{
    const std::uint32_t size = 768;
    // Paraboloid and spot maps are given the address of a single size, so no second entry may be
    // read from it.
    ShadowMaps maps(renderer_, ShadowMaps::kParaboloid, 0, &size, nullptr);
    const RefHolder<DAL_Texture2D> first = maps.GetCascadeTexture(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 1536u);
    EXPECT_EQ(first->GetHeight(), 768u);
    // Both halves report the same texture object, twice as wide as the requested size: 768 * 2 =
    // 1536.
    EXPECT_EQ(maps.GetCascadeTexture(1).Get(), first.Get());
    ASSERT_TRUE(maps.GetFramebuffer(0) && maps.GetFramebuffer(1));

    maps.SetLightPosition({1.0f, 2.0f, 3.0f, 1.0f});
    maps.SetDistance(50.0f);
    maps.CollectCasters(false);
    // The second map's matrix carries the light's z of 3 with its sign kept, and x of its shadow
    // parameter is -1.
    EXPECT_EQ(maps.GetProjectionMatrix(1).rows[3].z, 3.0f);
    EXPECT_EQ(maps.GetShadowParam(1).x, -1.0f);
    // The y component is the reciprocal of the light's range, here 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(maps.GetShadowParam(0).y, 1.0f / 50.0f);

    // Only the shared map is cleared, and the second follows it.
    ASSERT_TRUE(renderer_.context->Acquire());
    // Recording starts after the context is acquired and the log is emptied, so only the calls
    // made by Render are counted.
    Log().SetRecordingCalls(true);
    Log().Clear();
    maps.Render(renderer_.context, true);
    EXPECT_EQ(TakeFramebufferBegins(), 1u);
    EXPECT_FALSE(maps.HasContent(1));
    renderer_.context->Unacquire();
}

TEST_F(ShadowMapsTest, NoLightDirectionOrConeAngleLeavesTheMatricesFinite)
{
    const std::unique_ptr<ShadowMaps> cascades = Cascades();
    // A zero vector cannot be normalised. The caster added below would be collected under a valid
    // direction, so finding none shows that the pass gave up and did not compute with NaN.
    cascades->SetLightDirection({});
    ResetRenderItems();
    NearCaster();
    cascades->UpdateCullMatrix();
    cascades->CollectCasters(false);
    EXPECT_FALSE(cascades->HasCasters(0));

    const std::uint32_t size = 64;
    // No cone angle is set until the end of the test, so the first checks cover a projection that
    // cannot yet be built.
    ShadowMaps spot(renderer_, ShadowMaps::kSpot, 0, &size, nullptr);
    spot.SetLightDirection(kDown);
    spot.SetDistance(10.0f);
    spot.UpdateCullMatrix();
    spot.CollectCasters(false);

    // Three indices are asked of both objects, although the spot light needs only its first map.
    for (const ShadowMaps* maps : {cascades.get(), &spot})
    {
        EXPECT_TRUE(MatrixFinite(maps->GetCullMatrix()));
        for (std::uint32_t map = 0; map < 3; ++map)
            EXPECT_TRUE(MatrixFinite(maps->GetShadowMatrix(map)) && MatrixFinite(maps->GetProjectionMatrix(map)))
                << map;
    }
    // Given an angle, the spot map projects.
    spot.SetAngle(60.0f);
    spot.CollectCasters(false);
    EXPECT_FALSE(SameMatrix(spot.GetProjectionMatrix(0), IdentityMatrix()));
    EXPECT_TRUE(MatrixFinite(spot.GetProjectionMatrix(0)));
}

namespace
{
// The renderer singleton, which the materials ask for its shadow maps,
// started with them on the Direct3D 11 stand-in.
class ShadowMapsMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override priority beats a driver chosen through the environment, and the dummy
        // driver needs no display. The hint must be set before the window is created.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        // The device type is requested before Init, which creates the device.
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        window_ = std::make_unique<DAL_HeadlessWindow>(64, 64);
        Renderer& renderer = *GetRenderer();
        // Replaces the wait for the boot image with a function that does nothing, so the test is
        // not slowed down.
        renderer.bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(renderer.Init(64, 64, false, 0, 0, window_.get(), Renderer::kPathForward, 1, 0, 0, true, 2,
                                  false, 1));
    }
    void TearDown() override
    {
        MaterialManager::Destroy();
        // The renderer goes after the materials and before the window, which it was given as a
        // plain pointer. window_ is released only when the fixture is destructed.
        DeleteRenderer();
        SDL_ResetHints();
    }

    TempFolder folder_;
    std::unique_ptr<DAL_HeadlessWindow> window_;
};
}

TEST_F(ShadowMapsMaterialTest, ForwardMaterialsReadTheSunsCascadesExceptInReflections)
{
    Renderer& renderer = *GetRenderer();
    ShadowMaps& maps = *renderer.GetShadowMaps();
    maps.SetLightDirection(kDown);
    const RefHolder<MaterialBinding> binding = DefaultMaterial();
    const RefHolder<MeshBuffer> quad = FloorQuad(*renderer.device, -4.0f, 2.0f, 4.0f, 10.0f);
    MaterialManager& materials = MaterialManager::Instance();
    ResetRenderItems();
    materials.BeginFrame();
    // The item carries both view flags, so the main pass and the reflection pass each find it to
    // draw.
    QueueFloorItem(*binding, *quad, {-4.0f, 0.0f, 2.0f, 1.0f}, {4.0f, 0.0f, 10.0f, 1.0f},
                   RenderItem::kMainView | RenderItem::kFirstReflectionView);
    maps.CollectCasters(false);
    const Effect& effect = *binding->GetMaterialEffect()->GetEffect();
    // Reads the value the effect holds at the time of the call, which shows what the latest pass
    // bound.
    const auto param = [&effect] {
        Vector4 value;
        effect.FindParameter("IN_ShadowParam1")->GetFloat4(&value.x);
        return value;
    };
    ASSERT_TRUE(renderer.context->Acquire());
    renderer.context->BeginBackbuffer(0, true, false, false, 1.0f, 0, DAL_Colour{});
    EXPECT_TRUE(materials.RenderForward(renderer.context, RenderItem::kMainView, true, false, false));
    EXPECT_EQ(param().w, maps.GetShadowParam(1).w);
    // w is the distance where cascade 1 ends, so it is above zero whenever the cascades are in
    // use.
    EXPECT_GT(param().w, 0.0f);
    EXPECT_EQ(effect.FindParameter("IN_ShadowCascade0")->GetTexture().Get(), maps.GetCascadeTexture(0).Get());

    // Running the reflection after the main view matters: the cascades are still bound from
    // before, so the pass has to clear the parameter and the texture, not merely leave them unset.
    EXPECT_TRUE(materials.RenderForward(renderer.context, RenderItem::kFirstReflectionView, true, true, false));
    EXPECT_EQ(param().w, 0.0f);
    EXPECT_FALSE(effect.FindParameter("IN_ShadowCascade0")->GetTexture());
    renderer.context->EndFramebuffer();
    renderer.context->Unacquire();
    materials.EndFrame();
}

namespace
{
// The shadow maps on the headless GL device, drawn through the built-in
// default material and read back through the renderer's quad.
class ShadowMapsGlTest : public StartedRenderer
{
protected:
    // Window and shadow map share this edge, so the full-window quad shows one map texel per
    // pixel.
    static constexpr std::uint32_t kEdge = 32;

    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_GLSL, kEdge, kEdge)); }
    void TearDown() override { MaterialManager::Destroy(); }
};
}

TEST_F(ShadowMapsGlTest, AQuadsDepthRendersIntoItsCascadeAndSamplesBack)
{
    const std::uint32_t sizes[2] = {kEdge, kEdge};
    ShadowMaps maps(renderer_, ShadowMaps::kCascades, 2, sizes, nullptr);
    ASSERT_TRUE(maps.GetCascadeTexture(0));
    // With two cascades the first split is 0.5^1.5 = 0.354, so cascade 0 ends at 0.1 + 49.9 *
    // 0.354 = 17.74. Its slice reaches 1.3 times as far, 23.06, which gives the extents used
    // below.
    maps.SetDistance(50.0f);
    maps.SetLightDirection(kDown);
    for (std::uint32_t map = 0; map < ShadowMaps::kMaxMaps; ++map)
        maps.SetMask(map, RenderItem::kSunShadowCaster | (RenderItem::kFirstShadowMapView << map));

    const RefHolder<MaterialBinding> binding = DefaultMaterial();
    const RefHolder<MeshBuffer> quad = FloorQuad(*renderer_.device, -4.0f, 2.0f, 4.0f, 10.0f);
    MaterialManager& materials = MaterialManager::Instance();
    ResetRenderItems();
    materials.BeginFrame();
    QueueFloorItem(*binding, *quad, {-4.0f, 0.0f, 2.0f, 1.0f}, {4.0f, 0.0f, 10.0f, 1.0f},
                   RenderItem::kSunShadowCaster);
    materials.SortItems();
    maps.UpdateCullMatrix();
    // Collecting must come before Render: it puts the cascade's view bit on the queued item, and
    // that bit selects the item for the map.
    maps.CollectCasters(false);
    ASSERT_TRUE(maps.HasCasters(0));
    ASSERT_TRUE(renderer_.context->Acquire());
    maps.Render(renderer_.context, false);
    materials.EndFrame();
    EXPECT_TRUE(maps.HasContent(0));

    BeginBackbuffer();
    renderer_.DrawQuad(RefHolder<DAL_Texture>(maps.GetCascadeTexture(0)), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
                       1.0f);
    const std::vector<std::uint8_t> pixels = EndAndReadBackbuffer();

    // GL stores clip depth z as (z + 1) / 2; the quad lies at the map's
    // middle depth. Across the light it covers x -4..4 of the slice's
    // +-23.06: columns 13 to 18.
    const Vector4 clip = TransformRowVector({0.0f, 0.0f, 6.0f, 1.0f}, maps.GetProjectionMatrix(0));
    // The quad at y = 0 lies halfway through the map's depth range, so clip z is near 0 and the
    // expected red is about 0.5 * 255, or 128.
    const int quadRed = static_cast<int>(std::lround((clip.z + 1.0f) * 0.5f * 255.0f));
    std::uint32_t quadTexels = 0;
    for (std::uint32_t row = 0; row < kEdge; ++row)
        for (std::uint32_t column = 0; column < kEdge; ++column)
        {
            const int red = pixels[(row * kEdge + column) * 4];
            // Full red is the cleared depth, so these texels were not covered by the quad.
            if (red == 255)
                continue;
            EXPECT_NEAR(red, quadRed, 1) << row << ", " << column;
            // A column is 46.12 / 32 = 1.44 units wide, so x -4 to 4 spans 13.2 to 18.8. The texel
            // centres inside are 13.5 to 18.5, six columns.
            EXPECT_TRUE(column >= 13 && column <= 18) << row << ", " << column;
            ++quadTexels;
        }
    // Along the light's up axis it covers z 2..10 of 0.1..23.06.
    EXPECT_EQ(quadTexels, 6u * 11u);
}

TEST_F(ShadowMapsTest, PointAndSpotMapsTakeTheCastersTheirLightReaches)
{
    // An omni light of range 10 above the origin reaches the first box only.
    Light light(Light::kOmni);
    light.SetDistances(1.0f, 10.0f);
    light.localMatrix.rows[3] = {0.0f, 5.0f, 0.0f, 1.0f};
    // Applies the position written into the local matrix above, so it must run before the light is
    // used for collecting.
    light.UpdateTransform();
    constexpr std::uint32_t kFirstMap = 1u << 22;
    constexpr std::uint32_t kSecondMap = 1u << 23;
    const std::uint32_t size = 64;
    for (const ShadowMaps::Mode mode : {ShadowMaps::kParaboloid, ShadowMaps::kSpot})
    {
        ShadowMaps maps(renderer_, mode, 0, &size, nullptr);
        maps.SetMask(0, kFirstMap);
        maps.SetMask(1, kSecondMap);
        // A paraboloid light covers its surroundings with two maps and flags an item for both; a
        // spot light uses the first map only.
        const std::uint32_t mask = mode == ShadowMaps::kParaboloid ? kFirstMap | kSecondMap : kFirstMap;
        ResetRenderItems();
        // The box top at y = 1 is 4 units below the light, well within its range of 10.
        RenderItem& reached = Item({-1, 0, -1, 1}, {1, 1, 1, 1}, RenderItem::kLightShadowCaster);
        // Starts with the map bits already set, about 56 units from the light, so the test shows
        // that collecting removes stale bits and does not only add new ones.
        RenderItem& far = Item({40, 0, 40, 1}, {41, 1, 41, 1}, RenderItem::kLightShadowCaster | mask);
        RenderItem& notCasting = Item({-1, 0, -1, 1}, {1, 1, 1, 1}, RenderItem::kMainView);
        RenderItem& unseen = Item({-1, 0, -1, 1}, {1, 1, 1, 1}, RenderItem::kLightShadowCaster, RenderItem::kMainView);
        maps.CollectCasters(false, &light);
        EXPECT_EQ(reached.flags & mask, mask) << mode;
        EXPECT_EQ(far.flags & mask, 0u) << mode;
        EXPECT_EQ(notCasting.flags, RenderItem::kMainView) << mode;
        EXPECT_EQ(unseen.flags, RenderItem::kLightShadowCaster) << mode;
        EXPECT_TRUE(maps.HasCasters(0)) << mode;
        EXPECT_EQ(maps.HasCasters(1), mode == ShadowMaps::kParaboloid) << mode;

        // Skipping the shadows and passing no light must each leave the maps without casters, even
        // though the reachable item is still there.
        maps.CollectCasters(true, &light);
        EXPECT_FALSE(maps.HasCasters(0)) << mode;
        maps.CollectCasters(false, nullptr);
        EXPECT_FALSE(maps.HasCasters(0)) << mode;
    }
}
