#include "render/DeferredRenderPath.h"

#include "core/VectorMath.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "dal/DAL_DXGIFormats.h"
#include "render/HDRPostProcess.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Sky.h"
#include "support/MaterialFolder.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The deferred path of a renderer on the Direct3D 11 stand-in.
class DeferredRenderPathTest : public StartedRenderer
{
protected:
    bool StartDeferred(std::int32_t quality = 2)
    {
        return Start(DAL_DEVICE_DX11, 64, 32, false, HDRPostProcess::kFilmic, Renderer::kPathDeferred, 0, quality);
    }
    DeferredRenderPath& Path() { return static_cast<DeferredRenderPath&>(*renderer_.renderPath); }

    // One Render as framebuffer begins ("<name> clear" or "<name>"), draws
    // ("Draw(<count>") and ends.
    std::vector<std::string> RenderSteps()
    {
        DeferredRenderPath& path = Path();
        std::vector<std::pair<std::string, const char*>> names;
        const std::pair<const RefHolder<DAL_Framebuffer>*, const char*> known[] = {
            {&path.GetGBufferAO(), "GBufferAO"},       {&path.GetGBuffer(), "GBuffer"},
            {&path.GetLinearZ(), "LinearZ"},           {&path.GetAccumulation(), "Accumulation"},
            {&path.GetMainComposite(), "MainComposite"}, {&path.GetFinalAlone(), "FinalAlone"},
            {&path.GetFinal(), "Final"},               {&path.GetReflectionWithZ(0), "ReflectionWithZ_0"},
            {&path.GetGBufferRef(), "GBufferRef"}};
        Log().Clear();
        Log().SetRecordingCalls(true);
        path.Render();
        Log().SetRecordingCalls(false);
        for (const auto& [framebuffer, name] : known)
            if (*framebuffer)
            {
                const std::string call = DAL_DX11_FormatCall("BeginFramebuffer", *framebuffer);
                names.emplace_back(call.substr(0, call.size() - 1) + ", ", name);
            }
        std::vector<std::string> steps;
        for (const std::string& call : Log().GetCalls())
        {
            if (call.rfind("BeginFramebuffer(", 0) == 0)
            {
                std::string step = "lighter";
                for (const auto& [prefix, name] : names)
                    if (call.rfind(prefix, 0) == 0)
                        step = std::string(name) + (call.compare(prefix.size(), 4, "true") == 0 ? " clear" : "");
                steps.push_back(step);
            }
            else if (call.rfind("Draw(", 0) == 0 || call.rfind("DrawIndexed(", 0) == 0)
                steps.push_back(call.substr(0, call.find(',')));
            else if (call.rfind("EndFramebuffer(", 0) == 0)
                steps.push_back("end");
        }
        Log().Clear();
        return steps;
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
// accumulation and the composite. Without layer -1 objects the pre-pass into the final colour is skipped and
// the composer draws no background; a visible sky box covers the composite,
// which is then not cleared.
TEST_F(DeferredRenderPathTest, AFrameRunsItsStepsInOrderWithTheClearRules)
{
    struct Case
    {
        bool background;
        bool skyVisible;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, false,
         {"GBuffer clear", "end", "LinearZ", "Draw(6", "end", "Accumulation clear", "Draw(6", "end",
          "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "MainComposite clear", "Draw(6", "end", "FinalAlone", "Draw(6", "end", "Final", "end"}},
        {false, true,
         {"GBuffer clear", "end", "LinearZ", "Draw(6", "end", "Accumulation clear", "Draw(6", "end",
          "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "MainComposite", "Draw(6", "DrawIndexed(3888", "end", "FinalAlone", "Draw(6", "end", "Final", "end"}},
        {true, true,
         {"GBufferAO clear", "DrawIndexed(3888", "end", "GBuffer clear", "end", "LinearZ", "Draw(6", "end",
          "Accumulation clear", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end", "lighter", "Draw(6", "end",
          "MainComposite", "Draw(6", "Draw(6", "end", "FinalAlone", "Draw(6",
          "end", "Final", "end"}},
    };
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
