/*
 * Checks which commands the lighter issues, which resources it makes and how it plans its lights,
 * without looking at pixels. Run executes a stage with the Direct3D 11 command log recording, then
 * turns the logged calls into short labels that tests compare with an expected script. The labels
 * come from LabelLighter, which formats the calls it expects for the lighter's own shaders,
 * framebuffers and cull states and uses those texts as keys. Tests first call MakeLighter, since
 * the stages, Run and LabelLighter all go through lighter_. The tile grid test at the end needs no
 * device.
 */
#include "render/DeferredLighter.h"

#include "dal/DAL_Format.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Effect.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectManager.h"
#include "render/EffectTechnique.h"
#include "render/LightTileMask.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/ShadowMaps.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "support/LightScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using LighterScript = std::vector<std::string>;

// A lighter of a started renderer on the Direct3D 11 stand-in, whose
// command log is read back as a script of stage hints, passes, framebuffers,
// cull states and draws.
class DeferredLighterTest : public LightScene
{
protected:
    void SetUp() override
    {
        LightScene::SetUp();
        // Assertions that fail in the base SetUp end just that function, so the failure has to be
        // looked for here before renderer_ is used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(renderer_->context->Acquire());
        DAL_Device& device = *renderer_->device;
        device.CreateTexture2D(&accumulationTexture_, 64, 64, 1, DAL_FORMAT_R16G16B16A16_FLOAT, false, true, false,
                               false, 0, 0);
        RefHolder<DAL_Rendertarget> view;
        device.CreateRendertarget(&view, RefHolder<DAL_Texture>(accumulationTexture_),
                                  DAL_FORMAT_R16G16B16A16_FLOAT, 0, 0);
        device.CreateFramebuffer(&accumulation_, "Accumulation", 0, 0);
        accumulation_->SetRendertarget(view, 0);
        device.CreateTexture2D(&gBuffer_, 64, 64, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, true, false, false, 0, 0);
        ResetRenderItems();
    }
    // The renderer's plain pointers are dropped before lights_ frees the lights, and the graphics
    // objects are released before the context is given up.
    void TearDown() override
    {
        lighter_ = RefHolder<DeferredLighter>();
        renderer_->lights.clear();
        lights_.clear();
        accumulation_ = RefHolder<DAL_Framebuffer>();
        accumulationTexture_ = RefHolder<DAL_Texture2D>();
        gBuffer_ = RefHolder<DAL_Texture2D>();
        renderer_->context->Unacquire();
        MaterialManager::Destroy();
        LightScene::TearDown();
    }

    DeferredLighter& MakeLighter(std::int32_t quality = 2)
    {
        // The level is set before construction because the lighter's targets depend on it. Making
        // a new lighter replaces the one held in lighter_, so a reference from an earlier call
        // should not be used afterwards.
        renderer_->quality = quality;
        lighter_ = RefHolder<DeferredLighter>::Adopt(new DeferredLighter(*renderer_, 64, 64));
        return *lighter_;
    }

    void SetSky(bool sunShadows, float ssaoStrength = 1.0f)
    {
        // The current values are read first so that the sky's other parameters survive the change.
        SkyParameters values = renderer_->GetSky()->GetParameters();
        values.sunShadows = sunShadows;
        values.ssaoStrength = ssaoStrength;
        renderer_->GetSky()->SetParameters(values);
    }

    // The cast is unchecked and holds just as long as the scene runs on the Direct3D 11 device
    // kind.
    DAL_DX11_CommandLog& Log() { return static_cast<DAL_DX11_Device&>(*renderer_->device).GetCommandLog(); }

    // The calls of one stage that the tests read, as labels.
    template <typename Stage>
    LighterScript Run(const Stage& stage)
    {
        // Calls logged while the test was setting up must not end up in the script.
        Log().Clear();
        Log().SetRecordingCalls(true);
        stage();
        Log().SetRecordingCalls(false);
        // Labelling waits until the stage has run, because a pass has no pixel shader to look up
        // before it is first begun. Without an effect the labels of the previous run stay in
        // place, which still name the accumulation framebuffer.
        if (lighter_->GetEffect() != nullptr)
            LabelLighter();
        LighterScript script;
        for (const std::string& call : Log().GetCalls())
        {
            // Exact matches come first, so a framebuffer that has a label is not reported as
            // "begin ?". Calls that fit no branch are left out of the script.
            if (const auto found = labels_.find(call); found != labels_.end())
                script.push_back(found->second);
            else if (call.rfind("SetPassHint(", 0) == 0)
                script.push_back("hint " + call.substr(12, call.size() - 13));
            else if (call.rfind("Draw(", 0) == 0 || call.rfind("DrawIndexed(", 0) == 0)
                script.push_back("draw " + call.substr(call.find('(') + 1, call.find(',') - call.find('(') - 1));
            else if (call.rfind("EndFramebuffer(", 0) == 0)
                script.push_back("end");
            else if (call.rfind("BeginFramebuffer(", 0) == 0)
                script.push_back("begin ?");
        }
        Log().Clear();
        return script;
    }

    LighterScript LightStage(bool mirrored = false, const Vector4& plane = {})
    {
        // The framebuffer is begun and ended here, so a light stage that does nothing still yields
        // "begin accumulation" and "end".
        return Run([&] {
            renderer_->context->BeginFramebuffer(accumulation_, false, false, false, 1.0f, 0, nullptr);
            DAL_Rect viewport;
            viewport.right = 64;
            viewport.bottom = 64;
            lighter_->RenderLights(plane, renderer_->context, gBuffer_, gBuffer_, mirrored, accumulation_, viewport,
                                   GetRenderItems(), GetRenderItemCount());
            renderer_->context->EndFramebuffer();
        });
    }

    // The pixel shader of each pass that made one (passes make theirs when
    // first begun), the lighter's framebuffers and states.
    void LabelLighter()
    {
        // Keys made from an earlier lighter's objects must not name calls of the present one.
        labels_.clear();
        const Effect* effect = lighter_->GetEffect();
        ASSERT_NE(effect, nullptr);
        for (const char* technique : {"RenderMainDiffuse", "RenderMainLight"})
        {
            const EffectTechnique* found = effect->FindTechnique(technique);
            ASSERT_NE(found, nullptr);
            for (std::uint32_t index = 0; index < found->GetPassCount(); ++index)
            {
                const EffectPass* pass = found->GetPass(index);
                if (!pass->GetPixelShader())
                    continue;
                // Passes that share a pixel shader format to the same key, so their names are
                // joined, as in "pass First|Second". The expected scripts contain single names, so
                // a pass they mention needs a shader of its own among these two techniques.
                std::string& label = labels_[DAL_DX11_FormatCall("SetPixelShader", pass->GetPixelShader())];
                label += label.empty() ? "pass " : "|";
                label += pass->GetName().CStr();
            }
        }
        // Quality levels without filter targets have no framebuffers to label.
        for (std::uint32_t index = 0; index < 2; ++index)
            if (lighter_->GetFilterFramebuffer(index))
                labels_[DAL_DX11_FormatCall("BeginFramebuffer", lighter_->GetFilterFramebuffer(index), false, false,
                                            false, 1.0f, std::uint8_t{0}, static_cast<const DAL_Colour*>(nullptr))] =
                    index == 0 ? "begin BilateralShd1" : "begin BilateralShd2";
        // The key includes the clear arguments, which must be the ones LightStage passes.
        // Beginning the same framebuffer with other arguments would show up as "begin ?".
        labels_[DAL_DX11_FormatCall("BeginFramebuffer", accumulation_, false, false, false, 1.0f, std::uint8_t{0},
                                    static_cast<const DAL_Colour*>(nullptr))] = "begin accumulation";
        labels_[DAL_DX11_FormatCall("SetRasterizerState", lighter_->GetCullStateA())] = "cull A";
        labels_[DAL_DX11_FormatCall("SetRasterizerState", lighter_->GetCullStateB())] = "cull B";
    }

    // A white light of the type at position with the range.
    Light& AddLight(std::int32_t type, const Vector4& position, float range)
    {
        // lights_ owns the light and the renderer gets a plain pointer. Growing the vector moves
        // the owning pointers but not the lights, so returned references stay valid until lights_
        // is cleared.
        lights_.push_back(MakeLight(type, position, range));
        renderer_->AddLight(lights_.back().get());
        return *lights_.back();
    }

    RefHolder<DeferredLighter> lighter_;
    RefHolder<DAL_Texture2D> accumulationTexture_;
    RefHolder<DAL_Framebuffer> accumulation_;
    RefHolder<DAL_Texture2D> gBuffer_;
    std::map<std::string, std::string> labels_;
    std::vector<std::unique_ptr<Light>> lights_;
};

// The script's entries that name passes.
LighterScript LighterPasses(const LighterScript& script)
{
    LighterScript passes;
    for (const std::string& entry : script)
        if (entry.rfind("pass ", 0) == 0)
            passes.push_back(entry.substr(5));
    return passes;
}
} // namespace

TEST_F(DeferredLighterTest, FilterTargetsKernelAndLightMapsFollowTheQualityLevel)
{
    struct Case
    {
        std::int32_t quality;
        bool filters;
        std::uint32_t mapSize;
        std::int32_t kernel;
    };
    // Levels 0 and 1 have no filter targets, and their kernel count of -1 goes with an occlusion
    // stage that does not run.
    const Case cases[] = {{0, false, 256, -1}, {1, false, 512, -1}, {2, true, 512, 16}, {3, true, 768, 32}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.quality);
        DeferredLighter& lighter = MakeLighter(test.quality);
        EXPECT_EQ(static_cast<bool>(lighter.GetRandomNormals()), test.filters);
        for (std::uint32_t index = 0; index < 2; ++index)
        {
            ASSERT_EQ(static_cast<bool>(lighter.GetFilterTexture(index)), test.filters);
            if (!test.filters)
                continue;
            // The filter targets have half the size of the screen, 64 / 2 = 32.
            EXPECT_EQ(lighter.GetFilterTexture(index)->GetWidth(), 32u);
            EXPECT_EQ(lighter.GetFilterTexture(index)->GetFormat(), DAL_FORMAT_R16G16_FLOAT);
            EXPECT_STREQ(lighter.GetFilterFramebuffer(index)->GetName(),
                         index == 0 ? "BilateralShd1" : "BilateralShd2");
        }
        ASSERT_TRUE(lighter.GetShadowMaps().GetCascadeTexture(0));
        // Both hemispheres share one texture side by side here.
        EXPECT_EQ(lighter.GetShadowMaps().GetCascadeTexture(0)->GetHeight(), test.mapSize);
        EXPECT_EQ(lighter.GetShadowMaps().GetMode(), ShadowMaps::kParaboloid);
        // Tiled lighting exists on this device kind only.
        EXPECT_TRUE(lighter.GetTiledLightData() && lighter.GetTileGrid());

        // The constructor does not provide an occlusion texture; it is expected after RenderSSAO,
        // and then just at the levels with filter targets.
        EXPECT_FALSE(lighter.GetOcclusionTexture());
        lighter.RenderSSAO(renderer_->context, gBuffer_, gBuffer_);
        EXPECT_EQ(lighter.GetKernelCount(), test.kernel);
        EXPECT_EQ(static_cast<bool>(lighter.GetOcclusionTexture()), test.filters);
        if (test.filters)
        {
            const Effect& effect = *lighter.GetEffect();
            float count[4] = {};
            effect.FindParameter("IN_SSAOSamplesCount")->GetFloat4(count);
            EXPECT_EQ(count[0], float(test.kernel));
            const auto* samples = static_cast<const float*>(effect.FindParameter("IN_SSAOSamples")->GetValue());
            ASSERT_NE(samples, nullptr);
            // The parameter has 32 slots of four floats whatever the level. At level 2 the first
            // 16 hold unit vectors and the other 16 must be zero; at level 3 all 32 are in use.
            for (std::int32_t index = 0; index < 32; ++index)
            {
                const float* v = samples + 4 * index;
                EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), index < test.kernel ? 1.0f : 0.0f,
                            1e-5f)
                    << index;
            }
        }

        // An uneven shape shows that both sides are halved separately: 30 by 20 gives 15 by 10.
        // Levels without filter targets must not gain any by resizing.
        lighter.Resize(30, 20);
        if (test.filters)
        {
            EXPECT_EQ(lighter.GetFilterTexture(1)->GetWidth(), 15u);
            EXPECT_EQ(lighter.GetFilterTexture(1)->GetHeight(), 10u);
        }
        else
            EXPECT_FALSE(lighter.GetFilterTexture(0));
    }
}

TEST_F(DeferredLighterTest, ScreenStagesPickTheirPassesBySunShadowsStereoAndFilterTargets)
{
    const std::uint32_t sizes[3] = {64, 64, 64};
    ShadowMaps sun(*renderer_, ShadowMaps::kCascades, 3, sizes, nullptr);
    struct Case
    {
        std::int32_t quality;
        bool sunShadows;
        bool stereo;
        LighterScript shadowsOnly;
        const char* diffusePass;
        LighterScript occlusion;
    };
    // A stage that stays out issues not even its hints, so its script is empty.
    const LighterScript noStage;
    // The two filter targets take turns, as a pass cannot read the target it draws into: shadows
    // go to the first, the X blur to the second and the Y blur back to the first.
    const LighterScript shadowsOnly = {"hint 32, 96",         "begin BilateralShd1",  "pass ShadowsOnly",     "draw 6",
                                "end",                 "begin BilateralShd2",  "pass BilateralXSmall", "draw 6",
                                "end",                 "begin BilateralShd1",  "pass BilateralYSmall", "draw 6",
                                "end",                 "hint 64, 64"};
    LighterScript shadowsOnly3D = shadowsOnly;
    // Entries 0 to 2 are the hint, the begin and the first pass, so index 2 swaps the pass alone.
    shadowsOnly3D[2] = "pass ShadowsOnly3D";
    // This stage also finishes in BilateralShd1, so it overwrites what the shadow stage left
    // there. In the loop below the main diffuse stage runs between the two.
    const LighterScript occlusion = {"hint 32, 96",         "begin BilateralShd2", "pass SSAODown",  "draw 6",
                              "end",                 "begin BilateralShd1", "pass SSAOFast3D", "draw 6",
                              "end",                 "begin BilateralShd2", "pass BilateralX", "draw 6",
                              "end",                 "begin BilateralShd1", "pass BilateralY", "draw 6",
                              "end",                 "hint 64, 64"};
    LighterScript stereoOcclusion = occlusion;
    // Index 6 is the second pass. The names run opposite to the shadow stage: here the 3D variant
    // belongs to the case without stereo.
    stereoOcclusion[6] = "pass SSAOFast";
    // With sun shadows on, level 2 prepares them in the filter targets and then uses
    // "ShadowsBilateral", while level 1 has no such targets and goes straight to "Shadows".
    const Case cases[] = {
        {2, true, false, shadowsOnly, "ShadowsBilateral", occlusion},
        {2, true, true, shadowsOnly3D, "ShadowsBilateral", stereoOcclusion},
        {2, false, false, noStage, "NoShadows", occlusion},
        {1, true, false, noStage, "Shadows", noStage},
        {0, false, false, noStage, "NoShadows", noStage},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "quality " << test.quality << ", sun shadows " << test.sunShadows
                                          << ", stereo " << test.stereo);
        DeferredLighter& lighter = MakeLighter(test.quality);
        SetSky(test.sunShadows);
        renderer_->stereoActive = test.stereo;
        EXPECT_EQ(Run([&] { lighter.RenderShadowsOnly(renderer_->context, &sun, gBuffer_, gBuffer_); }),
                  test.shadowsOnly);
        // There is no begin or end in this script because the stage draws into whatever
        // framebuffer its caller has bound.
        const LighterScript expectedDiffuse = {"hint 32, 96", std::string("pass ") + test.diffusePass, "draw 6",
                                        "hint 64, 64"};
        EXPECT_EQ(Run([&] { lighter.RenderMainDiffuse(renderer_->context, &sun, gBuffer_, gBuffer_); }),
                  expectedDiffuse);
        // With the sun's shadows off the cascades are not read.
        const RefHolder<DAL_Texture>& cascade = lighter.GetEffect()->FindParameter("IN_ShadowCascade0")->GetTexture();
        // The same maps are passed in each case, so a null texture here follows from the sky's
        // setting and not from a missing argument.
        EXPECT_EQ(cascade.Get(), test.sunShadows ? sun.GetCascadeTexture(0).Get() : nullptr);
        EXPECT_EQ(Run([&] { lighter.RenderSSAO(renderer_->context, gBuffer_, gBuffer_); }), test.occlusion);
    }
    // The flag belongs to the renderer, not the lighter, so it would carry over to the stages
    // below.
    renderer_->stereoActive = false;

    // Without the renderer's maps the shadow stage stays out and the sun
    // pass reads no cascades.
    DeferredLighter& lighter = MakeLighter(2);
    // Sun shadows are switched on here, so it is the null maps alone that keep the shadow stage
    // out.
    SetSky(true, 0.0f);
    EXPECT_EQ(Run([&] { lighter.RenderShadowsOnly(renderer_->context, nullptr, gBuffer_, gBuffer_); }), noStage);
    EXPECT_EQ(LighterPasses(Run([&] { lighter.RenderMainDiffuse(renderer_->context, nullptr, gBuffer_, gBuffer_); })),
              LighterScript{"NoShadows"});
    EXPECT_FALSE(lighter.GetEffect()->FindParameter("IN_ShadowCascade0")->GetTexture());
    // No occlusion at zero strength.
    EXPECT_EQ(Run([&] { lighter.RenderSSAO(renderer_->context, gBuffer_, gBuffer_); }), noStage);
}

TEST_F(DeferredLighterTest, EachLightTakesTheRouteAndPassesOfItsCase)
{
    DeferredLighter& lighter = MakeLighter();
    // The camera at the origin looks down -z with a far distance of 4096.
    const Vector4 ahead = {0.0f, 0.0f, -40.0f, 1.0f};
    const Vector4 noPlane = {};
    using Route = DeferredLighter::LightRoute;
    struct Case
    {
        const char* name;
        std::int32_t type;
        Vector4 position;
        float range;
        bool background;
        bool castsShadows;
        bool touchingCaster;
        bool projector;
        bool tiledPossible;
        Route route;
        const char* pass;
        bool inside;
    };
    // One unit from the camera, so the ranges of 10 and 3000 both enclose it. The light at
    // farAhead with range 2500 ends 500 units short of the camera, hence inside is false there.
    const Vector4 around = {0, 0, -1, 1};
    const Vector4 farAhead = {0, 0, -3000, 1};
    // A null pass marks the rows where just the route is checked. The rows with a range of 3000
    // show that a far light can still be tiled, but with a projector it is drawn alone and gets no
    // shadow even when a caster touches it.
    const Case cases[] = {
        {"background", Light::kOmni, ahead, 10, true, false, false, false, true, Route::kSkipped, nullptr, false},
        {"no projector", Light::kOmni, ahead, 10, false, false, false, false, true, Route::kTiled, nullptr, false},
        {"no tiles", Light::kSpot, ahead, 10, false, false, false, false, false, Route::kOneByOne, "Simple", false},
        {"flat projector", Light::kSpot, ahead, 10, false, false, false, true, true, Route::kOneByOne, "SimpleTex",
         false},
        {"cube projector around the camera", Light::kOmni, around, 10, false, false, false, true, true,
         Route::kOneByOne, "SimpleCube", true},
        {"far around the camera", Light::kOmni, around, 3000, false, false, false, true, true, Route::kOneByOne,
         "SimpleQuad", true},
        {"far ahead", Light::kHemisphere, farAhead, 2500, false, false, false, true, true, Route::kOneByOne, "Simple",
         false},
        {"far, no projector", Light::kOmni, around, 3000, false, false, false, false, true, Route::kTiled, nullptr,
         false},
        {"shadowed", Light::kOmni, ahead, 10, false, true, true, false, true, Route::kShadowed, nullptr, false},
        {"shadow flag, no caster in reach", Light::kOmni, ahead, 10, false, true, false, false, true, Route::kTiled,
         nullptr, false},
        {"far never shadowed", Light::kOmni, around, 3000, false, true, true, true, true, Route::kOneByOne,
         "SimpleQuad", true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Items of the previous case would otherwise still be in the list and could act as
        // casters.
        ResetRenderItems();
        RenderItem& caster = *AllocRenderItem();
        // The box always surrounds the light, so the flag alone decides whether this item counts
        // as a caster.
        caster.flags = test.touchingCaster ? RenderItem::kLightShadowCaster : 0;
        caster.boundsMin = {test.position.x - 1, test.position.y - 1, test.position.z - 1, 1};
        caster.boundsMax = {test.position.x + 1, test.position.y + 1, test.position.z + 1, 1};
        // A caster far out of reach never shadows.
        RenderItem& distant = *AllocRenderItem();
        // Its corner is about 8660 units from the origin, well beyond the largest range of 3000.
        // It makes sure that the flag without contact is not enough.
        distant.flags = RenderItem::kLightShadowCaster;
        distant.boundsMin = {5000, 5000, 5000, 1};
        distant.boundsMax = {5001, 5001, 5001, 1};

        // The light is handed to PlanLight directly and is not added to the renderer, so it can
        // die with the loop pass.
        std::unique_ptr<Light> light = MakeLight(test.type, test.position, test.range);
        light->renderLayer = test.background ? SceneObject::kBackgroundLayer : SceneObject::kDefaultRenderLayer;
        if (test.castsShadows)
            light->flags |= Light::kFlagCastsShadows;
        if (test.projector)
            light->SetProjectorTexture("Textures/Projector.dds", false);
        const DeferredLighter::LightPlan plan =
            lighter.PlanLight(*light, false, noPlane, GetRenderItems(), GetRenderItemCount(), test.tiledPossible);
        EXPECT_EQ(plan.route, test.route);
        if (test.pass != nullptr)
        {
            ASSERT_NE(plan.pass, nullptr);
            EXPECT_STREQ(plan.pass, test.pass);
            EXPECT_EQ(plan.inside, test.inside);
        }
        // Mirrored, nothing is shadowed.
        if (test.route == Route::kShadowed)
        {
            // The light has no projector and tiles are allowed, so once shadows are ruled out the
            // plan falls back to the tiled route.
            EXPECT_EQ(lighter.PlanLight(*light, true, {0, 1, 0, 0}, GetRenderItems(), GetRenderItemCount(), true)
                          .route,
                      Route::kTiled);
        }
    }
}

TEST_F(DeferredLighterTest, LightsOneByOneDrawAQuadInsideOrThreeStencilledVolumesOutside)
{
    DeferredLighter& lighter = MakeLighter();
    // Lights with a projector never go into the tiles.
    const auto addProjected = [&](std::int32_t type, const Vector4& position, float range) {
        AddLight(type, position, range).SetProjectorTexture("Textures/Projector.dds", false);
    };
    // Taking the count from the mesh keeps the expected script independent of how finely the
    // volume is divided.
    const auto draws = [&](std::int32_t kind) {
        return "draw " + std::to_string(lighter.GetVolumeMesh(std::uint32_t(kind)).GetIndexCount());
    };
    // A far light around the camera lights the whole screen at once.
    addProjected(Light::kOmni, {0, 0, -1, 1}, 3000);
    EXPECT_EQ(LightStage(),
              (LighterScript{"begin accumulation", "hint 48, 80", "pass SimpleQuad", "draw 6", "hint 64, 64", "end"}));
    // This empties the renderer's list only; lights_ goes on owning the light until TearDown.
    renderer_->lights.clear();

    // A spot ahead: the mask, the light and the unmask through its cone,
    // the mask keeping far faces (B) and the light near ones (A).
    addProjected(Light::kSpot, {0, 0, -40, 1}, 10);
    const std::string cone = draws(Light::kSpot);
    // The camera is 40 units from a light of range 10, so it is outside the volume. Entries 2, 5
    // and 8 are the cull states, which the mirrored script below changes.
    const LighterScript outside = {"begin accumulation", "hint 48, 80", "cull B", "pass Mask", cone,
                                   "cull A", "pass SimpleTex", cone, "cull B", "pass Mask", cone, "hint 64, 64", "end"};
    EXPECT_EQ(LightStage(), outside);
    // Mirrored, the states trade places.
    LighterScript mirrored = outside;
    // A reflection reverses the winding of triangles, so near and far faces swap roles and the
    // opposite cull state is needed to keep the same ones.
    for (const std::size_t at : {2u, 5u, 8u})
        mirrored[at] = outside[at] == "cull A" ? "cull B" : "cull A";
    EXPECT_EQ(LightStage(true, {0, 0, 1, 10}), mirrored);
}

TEST_F(DeferredLighterTest, ShadowedLightsDrawTheirOwnMapsBetweenAccumulationsAndTiledLightsShareOneDraw)
{
    DeferredLighter& lighter = MakeLighter();
    const Vector4 ahead = {0, 0, -40, 1};
    // The box surrounds the first light, which makes that light take the shadowed route. The tiled
    // light at x = 20 with range 5 reaches down to x = 15 and has no shadow flag.
    RenderItem& caster = *AllocRenderItem();
    caster.flags = RenderItem::kLightShadowCaster;
    caster.viewMask = RenderItem::kAllViews;
    caster.boundsMin = {-1, -1, -41, 1};
    caster.boundsMax = {1, 1, -39, 1};
    Light& shadowed = AddLight(Light::kOmni, ahead, 10);
    shadowed.flags |= Light::kFlagCastsShadows;
    // A second omni light, ahead and to the right, and one around the
    // camera, which reaches every tile.
    Light& tiled = AddLight(Light::kOmni, {20, 0, -40, 1}, 5);

    const std::string sphere = "draw " + std::to_string(lighter.GetVolumeMesh(Light::kOmni).GetIndexCount());
    LighterScript script = LightStage();
    // The own maps are drawn between the end and the new begin.
    const auto resumed = std::find(script.begin(), script.end(), "begin accumulation");
    ASSERT_NE(resumed, script.end());
    const auto again = std::find(resumed + 1, script.end(), "begin accumulation");
    ASSERT_NE(again, script.end());
    // Cuts from the end of the first accumulation up to, but not including, its second begin. That
    // removes the drawing of the shadow maps, whose calls depend on the caster, and leaves the
    // lighter's own sequence.
    script.erase(std::find(resumed + 1, script.end(), "end"), again);
    EXPECT_EQ(script, (LighterScript{"begin accumulation", "hint 48, 80", "pass Tiled", "draw 768",
                                     "begin accumulation", "hint 48, 80", "cull B", "pass Mask", sphere, "cull A",
                                     "pass SimpleShd", sphere, "cull B", "pass Mask", sphere, "hint 64, 64", "end"}));
    // The caster started with one flag, so these bits were set during the stage: the box touches
    // both halves of the light's surroundings and must appear in both maps.
    EXPECT_NE(caster.flags & DeferredLighter::kFirstParaboloidView, 0u);
    EXPECT_NE(caster.flags & DeferredLighter::kSecondParaboloidView, 0u);

    const Effect& effect = *lighter.GetEffect();
    std::int32_t count = 0;
    effect.FindParameter("IN_NumberOfTiledLights")->GetInt(&count);
    // The shadowed light is drawn on its own and must not be counted among the tiled ones.
    EXPECT_EQ(count, 1);
    const std::vector<Vector4>& outline = lighter.GetVolumeMesh(Light::kOmni).GetOutlinePoints();
    const LightTileMask expected = LightTileMask::FromScreenRect(tiled.GetScreenRect(outline.data(), outline.size()));
    // Guards the comparison below: if the light covered the whole screen, a mask that is simply
    // full would pass as well.
    EXPECT_NE(expected, LightTileMask::AllTiles());
    std::array<std::int32_t, 4> mask{};
    effect.FindParameter("IN_TiledGlobalMask")->GetInt4(mask.data());
    // Four words of 32 bits give one bit for each of the 16 * 8 = 128 tiles. The parameter is read
    // as signed integers, so the cast compares the bits.
    for (std::size_t word = 0; word < 4; ++word)
        EXPECT_EQ(std::uint32_t(mask[word]), expected.words[word]) << word;

    AddLight(Light::kOmni, {0, 0, -1, 1}, 5);
    // The first entry is the shadowed light. With it gone the accumulation is not interrupted, and
    // the two remaining lights share one draw of 768 vertices, six for each tile.
    renderer_->lights.erase(renderer_->lights.begin());
    EXPECT_EQ(LightStage(), (LighterScript{"begin accumulation", "hint 48, 80", "pass Tiled", "draw 768",
                                           "hint 64, 64", "end"}));
    effect.FindParameter("IN_NumberOfTiledLights")->GetInt(&count);
    EXPECT_EQ(count, 2);
    effect.FindParameter("IN_TiledGlobalMask")->GetInt4(mask.data());
    // The global mask joins the tiles of all tiled lights, so the light around the camera fills it
    // completely.
    for (std::size_t word = 0; word < 4; ++word)
        EXPECT_EQ(std::uint32_t(mask[word]), 0xFFFFFFFFu) << word;
}

TEST_F(DeferredLighterTest, AnEmptyLightListOrAMissingEffectIssuesNoCommand)
{
    MakeLighter();
    // With no lights in the list even the stage's hints are left out.
    EXPECT_EQ(LightStage(), (LighterScript{"begin accumulation", "end"}));

    // A lighter made while no effect can be loaded draws nothing at all.
    EffectManager::Instance().DestroyAll();
    // Without a device the manager cannot supply an effect while the lighter is made. The device
    // is set again straight afterwards, as the manager is shared beyond this lighter.
    EffectManager::Instance().SetDevice(nullptr);
    DeferredLighter& lighter = MakeLighter();
    EffectManager::Instance().SetDevice(renderer_->device);
    ASSERT_EQ(lighter.GetEffect(), nullptr);
    // A light is present, so the silence below comes from the missing effect and not from an empty
    // list.
    AddLight(Light::kOmni, {0, 0, -1, 1}, 5);
    const LighterScript nothing;
    EXPECT_EQ(Run([&] { lighter.RenderShadowsOnly(renderer_->context, nullptr, gBuffer_, gBuffer_); }), nothing);
    EXPECT_EQ(Run([&] { lighter.RenderMainDiffuse(renderer_->context, nullptr, gBuffer_, gBuffer_); }), nothing);
    // The label for this framebuffer dates from the first LightStage call, because Run does not
    // label anew without an effect.
    EXPECT_EQ(LightStage(), (LighterScript{"begin accumulation", "end"}));
    EXPECT_EQ(Run([&] { lighter.RenderSSAO(renderer_->context, gBuffer_, gBuffer_); }), nothing);
}

TEST(DeferredLighterTileGridTest, CellsRunRowByRowWithTheirOneHotMasks)
{
    const std::vector<std::uint8_t> grid = DeferredLighter::MakeTileGrid();
    // 16 columns by 8 rows with two triangles each make 768 vertices, and a vertex takes 28 bytes:
    // three floats of position, then four mask words from byte 12 on.
    ASSERT_EQ(grid.size(), 768u * 28u);
    for (const auto& [column, row] : {std::pair{0u, 0u}, std::pair{15u, 1u}, std::pair{3u, 6u}, std::pair{15u, 7u}})
    {
        SCOPED_TRACE(::testing::Message() << column << ", " << row);
        // Cells are stored row by row with six vertices each, so column 3 of row 6 starts at
        // vertex (6 * 16 + 3) * 6 = 594, and the last cell at 762.
        const std::size_t first = (std::size_t{row} * 16 + column) * 6;
        // Two triangles that share the diagonal from (1, 0) to (0, 1); the order of the corners is
        // part of what is checked.
        const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
        for (std::size_t vertex = 0; vertex < 6; ++vertex)
        {
            float position[3];
            std::array<std::uint32_t, 4> mask;
            // The grid is a plain byte array, so the values are copied out instead of being read
            // through a cast pointer.
            std::memcpy(position, &grid[(first + vertex) * 28], sizeof(position));
            std::memcpy(mask.data(), &grid[(first + vertex) * 28 + 12], sizeof(mask));
            // Sixteenths and eighths are exact in binary floating point, so no tolerance is
            // needed. The grid spans 0 to 1 on both axes: column 15 ends at (15 + 1) / 16 = 1.
            EXPECT_EQ(position[0], (column + corners[vertex][0]) / 16.0f);
            EXPECT_EQ(position[1], (row + corners[vertex][1]) / 8.0f);
            EXPECT_EQ(position[2], 0.0f);
            EXPECT_EQ(mask, LightTileMask::Cell(column, row).words);
        }
    }
}
