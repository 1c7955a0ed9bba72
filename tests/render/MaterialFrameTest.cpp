/*
 * Runs the material manager inside whole renderer frames and inside single passes, and checks the
 * number of draws and the shader parameters they leave behind. Tests bind a material by its
 * effect's name, queue items on the binding, and then run either a full frame or one pass whose
 * draws are taken from the device's command log. The techniques of the lit effect differ in their
 * pass counts, so the number of draws tells which technique ran. Parameters are read back from the
 * effect after the pass, and hold whatever was set last.
 */
#include "TempFolder.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/EffectParameter.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"
#include "scene/ModelObject.h"
#include "support/ManualClock.h"
#include "support/MaterialFolder.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;

// The program's renderer started on the Direct3D 11 stand-in, whose frame
// runs the material manager's hooks.
class MaterialFrameTest : public ::testing::Test
{
protected:
    // The renderer starts without shadows, and the test that needs them starts it again. The mesh
    // is made last because its constructor takes the renderer's device.
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::filesystem::create_directories(folder_.PathOf("Shaders"));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        // The file name carries a dx11 suffix that the tests leave out when they bind the effect
        // as Hull.efo.
        folder_.Write("Shaders/Hull.efo.dx11",
                      Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow")));
        // The shadowed forward technique and the shadow map draw passes of
        // their own count, which tells them apart in the log.
        folder_.Write("Shaders/Lit.efo.dx11",
                      Document(DrawParameters() + SkyParameterDeclarations() +
                               MaterialXml::Technique("RenderMainFwd", 2) +
                               MaterialXml::Technique("RenderMainFwdNoShadow") +
                               MaterialXml::Technique("RenderShadowMap", 3)));
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        renderer_ = GetRenderer();
        renderer_->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(Start(false));
        mesh_ = RefHolder<MeshBuffer>::Adopt(
            new MeshBuffer(*renderer_->device, 3, 0, FVF_NORMAL, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
        // The tests count draws and look at no pixels, so the vertices may all be the same zeroed
        // point.
        std::memset(mesh_->LockVertices(true), 0, 3 * static_cast<std::size_t>(mesh_->GetStride()));
        mesh_->UnlockVertices(3);
    }
    void TearDown() override
    {
        // One test has released the mesh already, so this call may meet an empty holder.
        mesh_.Release();
        DeleteRenderer();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    // Declares the parameters which the sky tests read back by name. ParameterValue uses the
    // result of FindParameter directly, so a test may ask only for names that its effect declares.
    static std::string SkyParameterDeclarations()
    {
        std::string declarations;
        for (const char* vector :
             {"IN_DefaultLightDirection", "IN_DefaultLightDirectionWorldSpace", "IN_AtmosphereSpecularModifier",
              "IN_FogColorNear", "IN_FogColorFar", "IN_FogColorSun", "IN_FogCtrl0", "IN_FogCtrl1", "IN_FogCtrl2",
              "IN_CSShadowParams"})
            declarations += Parameter(vector, 4, 16);
        for (const char* matrix : {"IN_WindMotionMatrix", "IN_CSTotalMatrix", "IN_CSProjectionMatrix"})
            declarations += Parameter(matrix, 5, 64);
        return declarations;
    }

    // Only the shadow switch varies. The shadow test calls this on a renderer that SetUp has
    // already started, so Init has to work more than once.
    bool Start(bool shadows)
    {
        return renderer_->Init(32, 32, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, shadows, 2, false, 1);
    }

    // The caller owns the returned reference. A call whose result is dropped gives the binding up
    // at the end of the statement, which the first test uses to leave a released effect behind.
    RefHolder<MaterialBinding> Bind(const char* effect = "Hull.efo")
    {
        MaterialDesc desc(effect, 1, 0.0f);
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, false);
    }

    // The renderer starts and ends the material manager's frame by itself here, so callers do not
    // put BeginFrame and EndFrame around it.
    void Frame()
    {
        renderer_->Tick(1.0);
        renderer_->Update();
        renderer_->Render(nullptr, false, false, nullptr);
    }

    // The draws of the forward pass over the frame's items.
    std::vector<std::uint32_t> DrawForward(bool reflection = false, bool background = false)
    {
        return DrawPass([&] {
            MaterialManager::Instance().RenderForward(renderer_->context, RenderItem::kMainView, true, reflection,
                                                      background);
        });
    }

    template <typename Pass>
    std::vector<std::uint32_t> DrawPass(Pass pass)
    {
        // The cast relies on SetUp having requested the DX11 device. Clearing the log drops the
        // work of earlier passes, so only the given pass is counted.
        auto& log = static_cast<DAL_DX11_Device&>(*renderer_->device).GetCommandLog();
        log.Clear();
        renderer_->context->Acquire();
        renderer_->context->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
        pass();
        renderer_->context->EndFramebuffer();
        renderer_->context->Unacquire();
        // Holds one entry for each logged draw, with that draw's count as its value; the tests
        // here use only the size.
        std::vector<std::uint32_t> layers;
        for (const DAL_DX11_CommandLog::Work& work : log.GetWork())
            layers.push_back(work.count);
        return layers;
    }

    // The item takes the mesh held at the time of the call, so a test that replaces the mesh has
    // to make its items afterwards. The returned reference stays valid because the deque grows
    // only at its end.
    RenderItem& Item(std::int32_t layer, std::uint32_t flags = RenderItem::kMainView)
    {
        RenderItem& item = items_.emplace_back();
        item.flags = flags;
        item.layer = layer;
        item.geometry = mesh_.Get();
        return item;
    }

    // Lets a test pass the eviction age at once, without waiting for it.
    ManualClock clock_;
    TempFolder folder_;
    DAL_HeadlessWindow window_{32, 32};
    Renderer* renderer_ = nullptr;
    RefHolder<MeshBuffer> mesh_;
    std::deque<RenderItem> items_;
};

TEST_F(MaterialFrameTest, TheFrameStartsSortsAndEndsTheMaterialsAndRenderEvictsThem)
{
    RefHolder<MaterialBinding> binding = Bind();
    MaterialManager& manager = MaterialManager::Instance();
    manager.BeginFrame();
    binding->QueueItem(&Item(4));
    manager.EndFrame();
    // The frame's start empties what the last frame queued; its end lets the
    // effects go.
    Frame();
    EXPECT_TRUE(binding->GetItems().empty());
    EXPECT_TRUE(manager.GetFrameEffects().empty());
    // The one reference left is the binding's own; the frame's list of effects has let go of its
    // reference.
    EXPECT_EQ(binding->GetMaterialEffect()->GetRefCount(), 1);

    // Giving up the last binding does not delete the effect: it moves to the released ones, where
    // it waits for its age to run out.
    binding.Release();
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    clock_.Advance(MaterialManager::kEvictAge);
    // Eviction runs before the present that moves the clock on.
    Frame();
    // This frame still measured the age with the time of the present before it. Its own present
    // takes in the advance, so the eviction in the next frame is the first to see the effect as
    // old enough.
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    Frame();
    EXPECT_EQ(manager.GetReleasedCount(), 0u);

    // Leaves one released effect behind, so that Shutdown has something to clear.
    Bind();
    mesh_.Release();
    renderer_->Shutdown();
    // Neither count can be negative, so a sum of zero means that both are zero.
    EXPECT_EQ(manager.GetReleasedCount() + manager.GetLiveCount(), 0u);
}

TEST_F(MaterialFrameTest, LayersOtherThanTheDefaultDrawOnlyWhenCounted)
{
    const RefHolder<MaterialBinding> binding = Bind();
    MaterialManager& manager = MaterialManager::Instance();
    // Render is left out, because it would start a material frame of its own and empty the queue
    // filled below.
    renderer_->Tick(1.0);
    renderer_->Update();
    manager.BeginFrame();
    binding->QueueItem(&Item(4));
    binding->QueueItem(&Item(7));
    // Nothing counted in any layer: the default layer still draws.
    EXPECT_EQ(DrawForward().size(), 1u);
    // With a count in layer 7 its item joins the one in layer 4, which makes two draws. Drawing
    // leaves the queue as it is, so the same items serve both passes.
    renderer_->layerCounts[7] = 1;
    EXPECT_EQ(DrawForward().size(), 2u);
    manager.EndFrame();
}

TEST_F(MaterialFrameTest, ALimitOfFirstDrawsHoldsNewTechniquesBackForLaterFrames)
{
    // Has the same technique name as the hull effect, but belongs to another effect and so counts
    // as a first draw of its own.
    folder_.Write("Shaders/Plate.efo.dx11",
                  Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow")));
    const RefHolder<MaterialBinding> hull = Bind();
    const RefHolder<MaterialBinding> plate = Bind("Plate.efo");
    MaterialManager& manager = MaterialManager::Instance();
    renderer_->Tick(1.0);
    renderer_->Update();
    manager.BeginFrame();
    hull->QueueItem(&Item(4));
    plate->QueueItem(&Item(4));
    // One technique may draw for the first time a frame, the other waits;
    // a technique that drew before always draws.
    const struct
    {
        std::int32_t limit;
        std::size_t draws;
        bool heldBack;
    } frames[] = {{1, 1, true}, {0, 1, true}, {1, 2, false}, {0, 2, false}};
    // The rows build on each other and cannot be reordered. A limit of 1 lets one technique in and
    // holds the other; 0 repeats the known one and still holds the other; the next 1 lets the
    // second in, giving two draws; the last 0 holds nothing back, since both have drawn before.
    for (const auto& frame : frames)
    {
        renderer_->firstDraws.Limit(frame.limit);
        EXPECT_EQ(DrawForward().size(), frame.draws) << frame.limit;
        EXPECT_EQ(renderer_->firstDraws.HeldBack(), frame.heldBack) << frame.limit;
    }
    renderer_->firstDraws.Limit(FirstDrawBudget::kUnlimited);
    EXPECT_EQ(DrawForward().size(), 2u);
    manager.EndFrame();
}

// Reads four floats through the address of x, which relies on x, y, z and w lying next to each
// other. The value is the one the latest pass set, so it has to be read before another pass runs.
Vector4 ParameterValue(const MaterialBinding& binding, const char* name)
{
    Vector4 value;
    binding.GetMaterialEffect()->GetEffect()->FindParameter(name)->GetFloat4(&value.x);
    return value;
}

// Writes the whole matrix from the first row's x on, which relies on the four rows being
// contiguous.
Matrix4 ParameterMatrix(const MaterialBinding& binding, const char* name)
{
    Matrix4 value;
    binding.GetMaterialEffect()->GetEffect()->FindParameter(name)->GetMatrix(&value.rows[0].x);
    return value;
}

// The tolerance is absolute and meant for values around one. A failure is reported at these lines
// rather than the caller's, and does not stop the test.
void ExpectNear(const Vector4& actual, const Vector4& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
    EXPECT_NEAR(actual.w, expected.w, 1e-6f);
}

TEST_F(MaterialFrameTest, TheSkyLightsTheLayersAndItsSecondSetTheBackground)
{
    SkyParameters parameters;
    // The length of 2 is deliberate: the world-space parameter is expected reversed but still of
    // length 2, while the view-space one is expected at length 1.
    parameters.sunDirection = {0.0f, -2.0f, 0.0f, 0.0f};
    parameters.sunColor = {0.5f, 0.25f, 1.0f, 0.0f};
    parameters.ambientColor = {0.1f, 0.2f, 0.3f, 0.0f};
    parameters.skySunDirection = {3.0f, 0.0f, 0.0f, 0.0f};
    parameters.skySunColor = {1.0f, 0.5f, 0.25f, 0.0f};
    parameters.skyAmbientColor = {0.3f, 0.2f, 0.1f, 0.0f};
    parameters.fogCtrl2X = 3.0f;
    parameters.windDirection = {0.0f, 0.0f, 2.0f, 0.0f};
    Sky& sky = *renderer_->GetSky();
    sky.SetParameters(parameters);
    // Moves the wind on, so that its matrix differs from the identity by the time it is compared.
    sky.Advance(0.5f);
    const RefHolder<MaterialBinding> binding = Bind("Lit.efo");
    MaterialManager& manager = MaterialManager::Instance();
    manager.BeginFrame();
    binding->QueueItem(&Item(4, RenderItem::kMainView | RenderItem::kDefaultLight));
    // Layer -1 belongs to the background: this item is left out of the first pass and is the only
    // one drawn in the second.
    binding->QueueItem(&Item(-1, RenderItem::kMainView | RenderItem::kDefaultLight));

    EXPECT_EQ(DrawForward().size(), 1u);
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightColor"), GammaToLinear(parameters.sunColor));
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightAmbient"), GammaToLinear(parameters.ambientColor));
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightDirectionWorldSpace"), {0.0f, 2.0f, 0.0f, 0.0f});
    // Towards the sun in view space, of unit length: the camera's up is the
    // world's.
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightDirection"), {0.0f, 1.0f, 0.0f, 0.0f});
    ExpectNear(ParameterValue(*binding, "IN_FogCtrl2"), sky.GetFogCtrl2());
    ExpectNear(ParameterValue(*binding, "IN_FogCtrl1"), sky.GetFogCtrl1());
    ExpectNear(ParameterValue(*binding, "IN_FogColorNear"), sky.GetFogColorNear());
    const Matrix4 wind = ParameterMatrix(*binding, "IN_WindMotionMatrix");
    // Rules out the identity, so that the row by row comparison below cannot be met by a wind that
    // never moved.
    EXPECT_NE(sky.GetWindMotionMatrix().rows[0].x, 1.0f);
    for (int row = 0; row < 4; ++row)
        ExpectNear(wind.rows[row], sky.GetWindMotionMatrix().rows[row]);

    // The same effect now has to hold the sky's second set, which shows that the values are
    // written anew for this pass. The direction (3, 0, 0) is reversed to (-3, 0, 0).
    EXPECT_EQ(DrawForward(false, true).size(), 1u);
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightColor"), GammaToLinear(parameters.skySunColor));
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightAmbient"), GammaToLinear(parameters.skyAmbientColor));
    ExpectNear(ParameterValue(*binding, "IN_DefaultLightDirectionWorldSpace"), {-3.0f, 0.0f, 0.0f, 0.0f});
    manager.EndFrame();
}

TEST_F(MaterialFrameTest, ModelOwnersSwayWithTheirOwnWindAndOtherOwnersWithTheStillDefault)
{
    folder_.Write("Shaders/Windy.efo.dx11",
                  Document(DrawParameters() + Parameter("IN_WindMotionMatrix", 5, 64) +
                           Parameter("IN_WindMotionAxis", 4, 16) + Parameter("IN_WindMotionControll", 4, 16) +
                           MaterialXml::Technique("RenderMainFwdNoShadow")));
    const RefHolder<MaterialBinding> binding = Bind("Windy.efo");
    ModelObject model;
    model.lighting.windAxis = {1.0f, 0.0f, 0.5f, 0.0f};
    model.lighting.windControl = {0.2f, 3.0f, 1.0f, 0.0f};
    // Stands for an owner that is not a model and so brings no wind of its own.
    Light plain(Light::kOmni);
    MaterialManager& manager = MaterialManager::Instance();
    renderer_->Tick(1.0);
    renderer_->Update();

    manager.BeginFrame();
    RenderItem& swaying = Item(4);
    swaying.owner = &model;
    binding->QueueItem(&swaying);
    EXPECT_EQ(DrawForward().size(), 1u);
    ExpectNear(ParameterValue(*binding, "IN_WindMotionAxis"), model.lighting.windAxis);
    ExpectNear(ParameterValue(*binding, "IN_WindMotionControll"), model.lighting.windControl);
    manager.EndFrame();

    // A second frame empties the queue, so that the swaying item cannot draw again and set its own
    // wind.
    manager.BeginFrame();
    RenderItem& still = Item(4);
    still.owner = &plain;
    binding->QueueItem(&still);
    EXPECT_EQ(DrawForward().size(), 1u);
    // The defaults have to be written for this draw; otherwise the effect would still hold the
    // model's wind from the frame before.
    ExpectNear(ParameterValue(*binding, "IN_WindMotionAxis"), {0.0f, 1.0f, 0.0f, 0.0f});
    ExpectNear(ParameterValue(*binding, "IN_WindMotionControll"), {0.01f, 2.0f, 0.0f, 0.0f});
    manager.EndFrame();
}

TEST_F(MaterialFrameTest, TheForwardPassCastsSunShadowsOnlyWhenTheRendererAndTheSkyBothWantThem)
{
    struct Case
    {
        bool rendererShadows;
        bool skyShadows;
        bool reflection;
        bool background;
        std::size_t draws;
    };
    // Two draws mean the shadowed technique and one the shadowless. The first row has both
    // switches on, the next two turn one of them off, and the last two show that reflection and
    // background passes go without shadows even when both are on.
    const Case cases[] = {
        {true, true, false, false, 2u}, {false, true, false, false, 1u}, {true, false, false, false, 1u},
        {true, true, true, false, 1u},  {true, true, false, true, 1u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rendererShadows << c.skyShadows << c.reflection << c.background);
        // The mesh and the materials belong to the running device, so they are dropped before the
        // renderer starts again, and the mesh is then rebuilt on the new device.
        mesh_.Release();
        MaterialManager::Destroy();
        ASSERT_TRUE(Start(c.rendererShadows));
        mesh_ = RefHolder<MeshBuffer>::Adopt(
            new MeshBuffer(*renderer_->device, 3, 0, FVF_NORMAL, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
        std::memset(mesh_->LockVertices(true), 0, 3 * static_cast<std::size_t>(mesh_->GetStride()));
        mesh_->UnlockVertices(3);
        SkyParameters parameters;
        parameters.sunShadows = c.skyShadows;
        renderer_->GetSky()->SetParameters(parameters);
        const RefHolder<MaterialBinding> binding = Bind("Lit.efo");
        MaterialManager& manager = MaterialManager::Instance();
        manager.BeginFrame();
        // The background pass draws only background items, so its case needs layer -1 to draw at
        // all.
        binding->QueueItem(&Item(c.background ? -1 : 4));
        EXPECT_EQ(DrawForward(c.reflection, c.background).size(), c.draws);
        manager.EndFrame();
    }
}

TEST_F(MaterialFrameTest, PlanarShadowsTakeTheSkysStrengthAndPlaneScale)
{
    SkyParameters parameters;
    parameters.planarShadowStrength = 0.6f;
    parameters.planarShadowValue2 = 4.0f;
    renderer_->GetSky()->SetParameters(parameters);
    const RefHolder<MaterialBinding> binding = Bind("Lit.efo");
    MaterialManager& manager = MaterialManager::Instance();
    manager.BeginFrame();
    binding->QueueItem(&Item(4));
    // The planar shadow is the shadow technique's third pass alone.
    EXPECT_EQ(DrawPass([&] { manager.RenderPlanarShadows(renderer_->context, RenderItem::kMainView); }).size(), 1u);
    manager.EndFrame();
    // The binding is still held, so its effect and the values set by the pass can be read after
    // the frame has ended. The strength arrives in w.
    ExpectNear(ParameterValue(*binding, "IN_CSShadowParams"), {0.0f, 0.0f, 0.0f, 0.6f});
    const Matrix4 plane = ParameterMatrix(*binding, "IN_CSProjectionMatrix");
    // The scale is the reciprocal of the sky's value: 1 / 4 = 0.25 in each component.
    ExpectNear(plane.rows[1], {0.25f, 0.25f, 0.25f, 0.25f});
    ExpectNear(plane.rows[2], {});
    // An item without an owner has no shadow plane: it flattens to nothing.
    const Matrix4 total = ParameterMatrix(*binding, "IN_CSTotalMatrix");
    for (int row = 0; row < 4; ++row)
        ExpectNear(total.rows[row], {});
}
} // namespace
