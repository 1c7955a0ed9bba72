#include "render/DeferredRenderPath.h"

#include "core/HalfFloat.h"
#include "core/VectorMath.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/DAL_DXGIFormats.h"
#include "render/Camera.h"
#include "render/EffectPass.h"
#include "render/HDRPostProcess.h"
#include "render/MaterialManager.h"
#include "render/ParticleRenderer.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "support/FrameSteps.h"
#include "support/MaterialFolder.h"
#include "support/ParticleFrame.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The deferred path's framebuffers by name; the lighter's own are
// "lighter".
std::vector<std::string> DeferredFrameSteps(const DeferredRenderPath& path, DAL_DX11_CommandLog& log,
                                            const std::function<void()>& render)
{
    const NamedFramebuffers known = {
        {&path.GetGBufferAO(), "GBufferAO"},       {&path.GetGBuffer(), "GBuffer"},
        {&path.GetLinearZ(), "LinearZ"},           {&path.GetAccumulation(), "Accumulation"},
        {&path.GetMainComposite(), "MainComposite"}, {&path.GetFinalAlone(), "FinalAlone"},
        {&path.GetFinal(), "Final"},               {&path.GetReflectionWithZ(0), "ReflectionWithZ_0"},
        {&path.GetGBufferRef(), "GBufferRef"}};
    return FrameSteps(known, "lighter", log, render);
}

// The deferred path of a renderer on the Direct3D 11 stand-in.
class DeferredRenderPathTest : public StartedRenderer
{
protected:
    bool StartDeferred(std::int32_t quality = 2)
    {
        return Start(DAL_DEVICE_DX11, 64, 32, false, HDRPostProcess::kFilmic, Renderer::kPathDeferred, 0, quality);
    }
    DeferredRenderPath& Path() { return static_cast<DeferredRenderPath&>(*renderer_.renderPath); }

    std::vector<std::string> RenderSteps()
    {
        return DrawsOnly(DeferredFrameSteps(Path(), Log(), [this] { Path().Render(); }));
    }
};
}

TEST_F(DeferredRenderPathTest, TargetsTakeTheirFormatsAndTheFallbacksOfADeviceWithoutThem)
{
    for (const bool refused : {false, true})
    {
        SCOPED_TRACE(refused);
        ASSERT_TRUE(StartDeferred());
        if (refused)
        {
            auto& device = static_cast<DAL_DX11_Device&>(*renderer_.device).GetD3DDevice();
            device.RefuseFormat(DAL_ToDXGIFormat(DAL_FORMAT_R11G11B10_FLOAT));
            device.RefuseFormat(DAL_ToDXGIFormat(DAL_FORMAT_R16_FLOAT));
            Path().CreateTargets();
        }
        DeferredRenderPath& path = Path();
        EXPECT_EQ(path.GetType(), RenderPath::kDeferred);
        EXPECT_EQ(path.GetWidth(), 64u);
        EXPECT_EQ(path.GetHeight(), 32u);
        ASSERT_TRUE(path.GetDiffuseAccumulation().texture);
        EXPECT_EQ(path.GetDiffuseAccumulation().texture->GetFormat(),
                  refused ? DAL_FORMAT_R16G16B16A16_FLOAT : DAL_FORMAT_R11G11B10_FLOAT);
        ASSERT_TRUE(path.GetLinearDepth().texture);
        EXPECT_EQ(path.GetLinearDepth().texture->GetFormat(), refused ? DAL_FORMAT_R32_FLOAT : DAL_FORMAT_R16_FLOAT);
        EXPECT_EQ(path.GetAlbedo().texture->GetFormat(), DAL_FORMAT_R8G8B8A8_UNORM);
        ASSERT_TRUE(path.GetColorTarget());
        EXPECT_EQ(path.GetColorTarget()->GetFormat(), DAL_FORMAT_R16G16B16A16_FLOAT);
        EXPECT_EQ(std::string(path.GetMainComposite()->GetName()), "MainComposite");
        EXPECT_TRUE(path.GetComposer());
        EXPECT_TRUE(path.GetLighter());
        renderer_.Shutdown();
    }
}

// The lighter's occlusion passes draw into its own targets between the
// accumulation and the composite. The sun's pass writes every pixel of the
// accumulation targets that the composer reads, which are then not cleared. Without layer -1 objects the pre-pass into the final colour is skipped and
// the composer draws no background; a visible sky box or the composer's
// background covers the composite, which is then not cleared. The background
// layer is first copied into the composite ("FinalAlone" without a draw); a
// device that cannot write alpha alone still draws the background pass.
TEST_F(DeferredRenderPathTest, AFrameRunsItsStepsInOrderWithTheClearRules)
{
    struct Case
    {
        bool background;
        bool skyVisible;
        std::vector<std::string> expected;
    };
    // One frame's steps a row.
    // clang-format off
    const Case cases[] = {
        {false, false,
         {"GBuffer clear", "end", "LinearZ", "Draw(6", "end", "Accumulation", "Draw(6", "end",
          "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "MainComposite clear", "Draw(6", "end", "FinalAlone", "Draw(6", "end", "Final", "end"}},
        {false, true,
         {"GBuffer clear", "end", "LinearZ", "Draw(6", "end", "Accumulation", "Draw(6", "end",
          "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "MainComposite", "Draw(6", "DrawIndexed(3888", "end", "FinalAlone", "Draw(6", "end", "Final", "end"}},
        {true, true,
         {"GBufferAO clear", "DrawIndexed(3888", "end", "GBuffer clear", "end", "LinearZ", "Draw(6", "end",
          "Accumulation", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "FinalAlone", "end", "MainComposite", "Draw(6", "Draw(6", "end", "FinalAlone", "Draw(6",
          "end", "Final", "end"}},
        {true, false,
         {"GBufferAO clear", "end", "GBuffer clear", "end", "LinearZ", "Draw(6", "end",
          "Accumulation", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "FinalAlone", "end", "MainComposite", "Draw(6", "Draw(6", "end", "FinalAlone", "Draw(6",
          "end", "Final", "end"}},
    };
    // clang-format on
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "background " << test.background << ", sky " << test.skyVisible);
        ASSERT_TRUE(StartDeferred());
        renderer_.GetSky()->skyBoxVisible = test.skyVisible;
        renderer_.backgroundModelCount = test.background ? 1 : 0;
        EXPECT_EQ(RenderSteps(), test.expected);
        renderer_.Shutdown();
    }
}

// The simple HDR stage writes the view depth into alpha itself: the frame
// ends with the composite, which the stage reads with the depth buffer in
// place of the final colour. The other stages read the resolved final
// colour.
TEST_F(DeferredRenderPathTest, UnderTheSimpleStageTheFrameLeavesTheColourResolveToTheStage)
{
    // clang-format off
    const std::vector<std::string> composed = {
        "GBufferAO clear", "DrawIndexed(3888", "end", "GBuffer clear", "end", "LinearZ", "Draw(6", "end",
        "Accumulation", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter",
        "Draw(6", "end", "lighter", "Draw(6", "end", "FinalAlone", "end", "MainComposite", "Draw(6", "Draw(6", "end"};
    // clang-format on
    std::vector<std::string> resolved = composed;
    resolved.insert(resolved.end(), {"FinalAlone", "Draw(6", "end", "Final", "end"});
    for (const std::int32_t hdrKind : {HDRPostProcess::kSimple, HDRPostProcess::kFilmic})
    {
        SCOPED_TRACE(hdrKind);
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 32, false, hdrKind, Renderer::kPathDeferred, 0, 2));
        renderer_.GetSky()->skyBoxVisible = true;
        renderer_.backgroundModelCount = 1;
        const bool leftToStage = hdrKind == HDRPostProcess::kSimple;
        EXPECT_EQ(RenderSteps(), leftToStage ? composed : resolved);
        const DeferredRenderPath& path = Path();
        EXPECT_EQ(path.GetColorTarget().Get() == path.GetComposite().texture.Get(), leftToStage);
        ASSERT_EQ(path.GetUnresolvedDepth() != nullptr, leftToStage);
        if (leftToStage)
            EXPECT_EQ(path.GetUnresolvedDepth()->depth.Get(), path.GetDepth().texture.Get());
        renderer_.Shutdown();
    }
}

TEST_F(DeferredRenderPathTest, TheRightEyeSharesAllButItsFinalColourAndRendersNoReflection)
{
    ASSERT_TRUE(StartDeferred(1));
    DeferredRenderPath right(renderer_, renderer_.context, &Path());
    EXPECT_EQ(right.GetGBuffer().Get(), Path().GetGBuffer().Get());
    EXPECT_EQ(right.GetDepth().texture.Get(), Path().GetDepth().texture.Get());
    EXPECT_EQ(right.GetMainComposite().Get(), Path().GetMainComposite().Get());
    EXPECT_EQ(right.GetComposer().Get(), Path().GetComposer().Get());
    EXPECT_EQ(right.GetLighter().Get(), Path().GetLighter().Get());
    EXPECT_EQ(right.GetPlanarShadows().Get(), Path().GetPlanarShadows().Get());
    ASSERT_TRUE(right.GetColorTarget());
    EXPECT_NE(right.GetColorTarget().Get(), Path().GetColorTarget().Get());
    EXPECT_NE(right.GetFinal().Get(), Path().GetFinal().Get());
    EXPECT_NE(right.GetGBufferAO().Get(), Path().GetGBufferAO().Get());

    // The right eye makes the plane's target on the first path and reads it.
    right.EnsureReflectionTarget(1);
    ASSERT_TRUE(Path().GetTarget(1));
    EXPECT_EQ(right.GetTarget(1).Get(), Path().GetTarget(1).Get());
    EXPECT_EQ(Path().GetTarget(1)->GetWidth(), 512u);
    EXPECT_FALSE(right.GetReflectionWithZ(1));

    // Reflection targets keep their size when the screen-sized ones are made
    // again.
    Path().EnsureReflectionWithZ(1);
    Path().CreateTargets();
    EXPECT_EQ(Path().GetTarget(1)->GetWidth(), 512u);
    EXPECT_TRUE(Path().GetReflectionWithZ(1));
}

// A reflection draws the items flagged for its own plane: an item seen only
// in the mirror reaches the reflection's G-buffer.
TEST_F(DeferredRenderPathTest, AReflectionDrawsTheItemsOfItsOwnView)
{
    using namespace MaterialXml;
    std::filesystem::create_directories(folder_.PathOf("Shaders"));
    folder_.Write("Shaders/Deferred.efo.dx11",
                  EffectXml::Document(DrawParameters() + Technique("RenderMainGBuffer")));
    ASSERT_TRUE(StartDeferred());
    RefHolder<MeshBuffer> mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*renderer_.device, 21, 0, FVF_NORMAL, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
    std::memset(mesh->LockVertices(true), 0, 21 * static_cast<std::size_t>(mesh->GetStride()));
    mesh->UnlockVertices(21);
    RenderItem* mirrored = AllocRenderItem();
    mirrored->Reset();
    mirrored->flags = RenderItem::kFirstReflectionView;
    mirrored->viewMask = RenderItem::kFirstReflectionView;
    mirrored->layer = 4;
    mirrored->geometry = mesh.Get();
    mirrored->world = IdentityMatrix();
    mirrored->boundsMin = {-1.0f, -1.0f, 4.0f, 1.0f};
    mirrored->boundsMax = {1.0f, 1.0f, 6.0f, 1.0f};
    MaterialDesc desc("Deferred.efo", 1, 0.0f);
    desc.ComputeHash();
    MaterialManager& materials = MaterialManager::Instance();
    const RefHolder<MaterialBinding> binding = materials.GetBinding(desc, desc, false);
    materials.BeginFrame();
    binding->QueueItem(mirrored);
    ASSERT_EQ(renderer_.reflectionPlanes.Assign(mirrored, {0.0f, 1.0f, 0.0f, -1.0f}, mirrored->boundsMin,
                                                mirrored->boundsMax),
              0);
    renderer_.GetSky()->skyBoxVisible = false;
    Path().EnsureReflectionGBuffer(false);
    const std::vector<std::string> steps = RenderSteps();
    materials.EndFrame();
    std::vector<std::string> reflection(steps.begin(), steps.begin() + 3);
    EXPECT_EQ(reflection, (std::vector<std::string>{"GBufferRef clear", "Draw(21", "end"}));
    EXPECT_TRUE(renderer_.reflectionsActive);
}

namespace
{
class DeferredParticleTest : public ParticleFrame
{
};
}

// Particles soften against the linear depth inside the composite; the class
// that reads the finished colour draws into the final colour after the
// view depth went into its alpha, even under the simple HDR stage, which
// otherwise resolves the colour itself.
TEST_F(DeferredParticleTest, SoftParticlesDrawIntoTheCompositeAndThePostClassAfterTheFinalColour)
{
    ASSERT_TRUE(Start(Renderer::kPathDeferred, HDRPostProcess::kSimple));
    Renderer& renderer = *GetRenderer();
    AddEffect(SceneObject::kDefaultRenderLayer);
    // Queued before the path resets the renderer: dropped.
    QueueQuads(ParticleRenderer::kFlagAlphaBlend, 5);
    RecordingEffect::drawLate = [this] {
        QueueQuads(ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagDepthFaded, 2);
        QueueQuads(ParticleRenderer::kFlagAdditive | ParticleRenderer::kFlagAfterFinalCopy, 3);
    };
    renderer.Tick(1.0 / 60.0);
    auto& path = static_cast<DeferredRenderPath&>(*renderer.renderPath);
    const std::vector<std::string> steps = DeferredFrameSteps(path, Log(), [&renderer] { renderer.Update(); });

    const std::string softShader =
        DAL_DX11_FormatCall("SetPixelShader", renderer.particleRenderer->GetPass(2)->GetPixelShader());
    const std::vector<std::string> composite = StepsIn(steps, "MainComposite clear");
    EXPECT_NE(std::find(composite.begin(), composite.end(), softShader), composite.end());
    EXPECT_EQ(DrawsOnly(composite), (std::vector<std::string>{"Draw(6", "Draw(12"}));
    EXPECT_EQ(DrawsOnly(StepsIn(steps, "Final")), (std::vector<std::string>{"Draw(18"}));
    const auto finalAlone = std::find(steps.begin(), steps.end(), std::string("FinalAlone"));
    EXPECT_LT(finalAlone, std::find(steps.begin(), steps.end(), std::string("Final")));
}

namespace
{
// Byte-exact inputs of one composed pixel: the G-buffer as RGBA8 bytes,
// the light as values the accumulation formats hold exactly.
constexpr std::uint8_t kGlAlbedo[4] = {128, 153, 179, 204};
constexpr std::uint8_t kGlSelfIllumination[4] = {77, 51, 26, 102};
// Composition mode 2 adds the self-illumination's colour to the light.
constexpr std::uint8_t kGlNormal[4] = {128, 128, 2, 16};
constexpr DAL_Colour kGlDiffuse = {1.5f, 1.0f, 0.5f, 0.0f};
constexpr DAL_Colour kGlSpecular = {0.25f, 0.5f, 0.75f, 0.0f};
// Stored depth of the covered pixels, between the near (0.5 on GL) and the
// far plane (1).
constexpr float kGlStoredDepth = 0.75f;

DAL_Colour FromBytes(const std::uint8_t (&bytes)[4])
{
    return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
}

double GlLinear(std::uint8_t stored)
{
    return std::pow(stored / 255.0, 2.2);
}

// The deferred path of a renderer started on headless GL.
class DeferredRenderPathGlTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 16, 8, false, HDRPostProcess::kFilmic, Renderer::kPathDeferred));
        SkyParameters values = renderer_.GetSky()->GetParameters();
        values.fogNearAlpha = 0.0f;
        renderer_.GetSky()->SetParameters(values);
    }
    DeferredRenderPath& Path() { return static_cast<DeferredRenderPath&>(*renderer_.renderPath); }

    // The view-space z the camera's projection gives a stored depth.
    float ViewDepth(float stored)
    {
        renderer_.camera->Update();
        const Vector4 view =
            TransformRowVector({0.0f, 0.0f, 2.0f * stored - 1.0f, 1.0f}, renderer_.camera->inverseProjectionMatrix);
        return view.z / view.w;
    }

    RefHolder<DAL_Texture2D> LinearDepthTexture(float viewDepth)
    {
        RefHolder<DAL_Texture2D> texture;
        const float texels[4] = {viewDepth, viewDepth, viewDepth, viewDepth};
        renderer_.device->CreateTexture2D(&texture, 1, 1, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, false, false, false,
                                          0, 0);
        EXPECT_TRUE(texture && texture->Upload(0, texels, DAL_FORMAT_R32G32B32A32_FLOAT, 16));
        return texture;
    }

    // The final colour's texels, half floats widened.
    std::vector<std::array<float, 4>> ReadFinalColour()
    {
        const RefHolder<DAL_Texture2D> texture = Path().GetColorTarget();
        std::vector<std::uint16_t> halves(std::size_t{texture->GetWidth()} * texture->GetHeight() * 4);
        EXPECT_TRUE(renderer_.device->ReadTextureData(halves.data(), RefHolder<DAL_Texture>(texture), 0, 0, 0));
        std::vector<std::array<float, 4>> texels(halves.size() / 4);
        for (std::size_t index = 0; index < halves.size(); ++index)
            texels[index / 4][index % 4] = HalfToFloat(halves[index]);
        return texels;
    }
};
}

// The G-buffer and the light filled by clears, composed by the path's
// composer into its composite and resolved into the final colour: the
// composer's formula in colour, and in alpha the view-space z of the depth
// buffer (negative in front of the camera), as the filmic stage's depth of
// field reads it.
TEST_F(DeferredRenderPathGlTest, TheFinalColourHoldsTheComposedPixelAndTheViewDepthInAlpha)
{
    DeferredRenderPath& path = Path();
    const RefHolder<DAL_Commandbuffer>& context = renderer_.context;
    DAL_Rect viewport;
    viewport.right = static_cast<std::int32_t>(path.GetWidth());
    viewport.bottom = static_cast<std::int32_t>(path.GetHeight());
    const float viewDepth = ViewDepth(kGlStoredDepth);
    ASSERT_LT(viewDepth, -renderer_.camera->nearDistance);

    ASSERT_TRUE(context->Acquire());
    const DAL_Colour gBuffer[3] = {FromBytes(kGlAlbedo), FromBytes(kGlNormal), FromBytes(kGlSelfIllumination)};
    ASSERT_TRUE(context->BeginFramebuffer(path.GetGBuffer(), true, true, true, kGlStoredDepth, 0, gBuffer));
    context->EndFramebuffer();
    const DAL_Colour light[2] = {kGlDiffuse, kGlSpecular};
    ASSERT_TRUE(context->BeginFramebuffer(path.GetAccumulation(), true, false, false, 1.0f, 0, light));
    context->EndFramebuffer();
    const DAL_Colour clear = {};
    ASSERT_TRUE(context->BeginFramebuffer(path.GetMainComposite(), true, false, false, 1.0f, 0, &clear));
    context->SetViewport(viewport, 0.0f, 1.0f);
    path.GetComposer()->Compose(context, path.GetAlbedo().texture, path.GetNormal().texture,
                                path.GetSelfIllumination().texture, LinearDepthTexture(viewDepth),
                                path.GetDiffuseAccumulation().texture, path.GetSpecularAccumulation().texture,
                                RefHolder<DAL_Texture2D>(), path.GetColorTarget(), false);
    context->EndFramebuffer();
    path.ResolveFinalColour(viewport);
    const std::vector<std::array<float, 4>> texels = ReadFinalColour();
    context->Unacquire();

    const double specularFactor = GlLinear(kGlAlbedo[3]);
    const float diffuse[3] = {kGlDiffuse.red, kGlDiffuse.green, kGlDiffuse.blue};
    const float specular[3] = {kGlSpecular.red, kGlSpecular.green, kGlSpecular.blue};
    for (const std::size_t at : {std::size_t{0}, texels.size() / 2 + 3, texels.size() - 1})
    {
        SCOPED_TRACE(at);
        for (std::size_t channel = 0; channel < 3; ++channel)
        {
            const double albedo = GlLinear(kGlAlbedo[channel]);
            const double expected = albedo * (diffuse[channel] + 4 * GlLinear(kGlSelfIllumination[channel])) +
                                    specularFactor * specular[channel] * albedo;
            EXPECT_NEAR(texels[at][channel], expected, 2.0 / 255) << channel;
        }
        EXPECT_NEAR(texels[at][3], viewDepth, std::abs(viewDepth) * 2e-3f);
    }
}
