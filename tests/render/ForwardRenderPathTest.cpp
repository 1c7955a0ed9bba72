/*
 * Starts a renderer on its forward path, runs frames and checks which targets they use and in
 * which order they draw. The Direct3D 11 tests record the device's calls, cut them to short
 * strings and compare these with an expected list, so vertex counts act as labels for the steps.
 * The GL tests read the back buffer and compare pixels instead. A test has to start the renderer
 * before it asks for the path, then sets up renderer state or queues items, and then runs the
 * frame. Tests that loop over several configurations shut the renderer down at the end of each
 * round.
 */
#include "render/ForwardRenderPath.h"

#include "dal/DAL_Framebuffer.h"
#include "core/VectorMath.h"
#include "dal/Device_DX11/DAL_DX11_CallText.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/HDRPostProcess.h"
#include "render/ParticleRenderer.h"
#include "render/Camera.h"
#include "render/DebugDraw.h"
#include "render/RenderItems.h"
#include "render/RenderPath.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/VolumeRenderer.h"
#include "support/FrameSteps.h"
#include "support/MaterialFolder.h"
#include "support/ParticleFrame.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kFourSamples = 0x40000;

// The forward path of a renderer on the Direct3D 11 stand-in.
class ForwardRenderPathTest : public StartedRenderer
{
protected:
    // The window is 64 by 32, the size the target test expects back. The default quality of 2
    // gives 1024-texel reflection targets, so a test of another size has to pass its own quality.
    bool StartForward(std::int32_t hdrKind, std::uint32_t multisample = 0, std::int32_t quality = 2)
    {
        return Start(DAL_DEVICE_DX11, 64, 32, false, hdrKind, Renderer::kPathForward, multisample, quality);
    }
    // The cast is unchecked and renderPath is dereferenced, so a start with kPathForward must have
    // succeeded first.
    ForwardRenderPath& Path() { return static_cast<ForwardRenderPath&>(*renderer_.renderPath); }

    // The names of the calls of one Render that draw or change framebuffers.
    std::vector<std::string> RenderCalls()
    {
        return RecordedCalls([this] { Path().Render(); });
    }
    template <typename Work>
    std::vector<std::string> RecordedCalls(Work work)
    {
        // Starting the renderer may leave calls in the log, so it is emptied first and records
        // only while the work runs.
        Log().Clear();
        Log().SetRecordingCalls(true);
        work();
        Log().SetRecordingCalls(false);
        std::vector<std::string> kept;
        // The names include the opening parenthesis, so "Draw(" does not also match DrawIndexed
        // and a call is kept at most once. A kept call is cut before its first comma, or after its
        // closing parenthesis if it has no comma: an indexed draw of 3888 becomes
        // "DrawIndexed(3888", while "EndFramebuffer()" stays whole.
        for (const std::string& call : Log().GetCalls())
            for (const char* name : {"BeginFramebuffer(", "EndFramebuffer(", "Draw(", "DrawIndexed(", "ResetState(",
                                     "ClearDepthStencil("})
                if (call.rfind(name, 0) == 0)
                    kept.push_back(call.substr(0, call.find(',') == std::string::npos ? call.find(')') + 1
                                                                                     : call.find(',')));
        Log().Clear();
        return kept;
    }
    // Formats the call with the framebuffer as its one argument and drops the closing parenthesis.
    // The result equals a recorded BeginFramebuffer call that was cut before its second argument,
    // so the two can be compared directly.
    static std::string Begin(const RefHolder<DAL_Framebuffer>& framebuffer)
    {
        const std::string call = DAL_DX11_FormatCall("BeginFramebuffer", framebuffer);
        return call.substr(0, call.size() - 1);
    }
};
}

TEST_F(ForwardRenderPathTest, TargetsFollowTheHDRKindAndTheSampleCount)
{
    // depthInput and pass are null in the rows without a resolve. They may be compared only where
    // resolve is true, because the comparison reads them as C strings.
    struct Case
    {
        std::int32_t hdrKind;
        std::uint32_t multisample;
        DAL_FormatWord colourFormat;
        bool depthTexture;
        bool resolve;
        const char* depthInput;
        const char* pass;
    };
    // A readable depth texture and a depth resolve are separate properties: kind 3 has the texture
    // but no resolve. Kind 0 has neither, even with samples. Kind 1 resolves in both of its rows,
    // but the multisampled one reads its depth through another input and uses pass p1 instead of
    // p0.
    const Case cases[] = {
        {0, 0, DAL_FORMAT_R8G8B8A8_UNORM, false, false, nullptr, nullptr},
        {1, 0, DAL_FORMAT_R16G16B16A16_FLOAT, true, true, "IN_DepthTexture", "p0"},
        {3, 0, DAL_FORMAT_R8G8B8A8_UNORM, true, false, nullptr, nullptr},
        {1, kFourSamples, DAL_FORMAT_R16G16B16A16_FLOAT, true, true, "IN_DepthTextureMS", "p1"},
        {0, kFourSamples, DAL_FORMAT_R8G8B8A8_UNORM, false, false, nullptr, nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "HDR " << test.hdrKind << ", multisample " << test.multisample);
        ASSERT_TRUE(StartForward(test.hdrKind, test.multisample));
        // The expectations below depend on the sample count, so the round stops here if the
        // renderer settled on a different one.
        ASSERT_EQ(renderer_.multisample, test.multisample);
        EXPECT_EQ(renderer_.GetRendererType(), RenderPath::kForward);
        ForwardRenderPath& path = Path();
        ASSERT_TRUE(path.GetColourTexture());
        EXPECT_EQ(path.GetColourTexture()->GetFormat(), test.colourFormat);
        EXPECT_EQ(static_cast<bool>(path.GetDepthTexture()), test.depthTexture);
        // Depth is held either in a texture or in a depth stencil, so exactly one of the two must
        // exist.
        EXPECT_EQ(static_cast<bool>(path.GetDepthStencil()), !test.depthTexture);
        EXPECT_EQ(static_cast<bool>(path.GetMultisampledColour()), test.multisample != 0);
        EXPECT_EQ(std::string(path.GetMainFramebuffer()->GetName()), "MainFramebuffer");
        EXPECT_EQ(static_cast<bool>(path.GetResolveFramebuffer()), test.resolve);
        // With a resolve, later stages must be given the resolved colour; without one, the colour
        // that the scene was drawn into.
        EXPECT_EQ(path.GetColorTarget().Get(),
                  test.resolve ? path.GetResolvedTexture().Get() : path.GetColourTexture().Get());
        EXPECT_EQ(path.GetWidth(), 64u);
        EXPECT_EQ(path.GetHeight(), 32u);
        if (test.resolve)
        {
            EXPECT_EQ(std::string(path.GetResolveFramebuffer()->GetName()), "MainFramebufferWLinDepth");
            ASSERT_NE(path.GetDepthParameter(), nullptr);
            EXPECT_EQ(std::string(path.GetDepthParameter()->GetName().CStr()), test.depthInput);
            ASSERT_NE(path.GetResolvePass(), nullptr);
            EXPECT_EQ(std::string(path.GetResolvePass()->GetName().CStr()), test.pass);
        }
        else
            EXPECT_EQ(path.GetResolvePass(), nullptr);
        // The next round starts the same renderer with other settings, so this one has to be shut
        // down first.
        renderer_.Shutdown();
    }
}

TEST_F(ForwardRenderPathTest, AnEmptyFrameClearsDrawsTheSkyAndResolvesTheDepthInOrder)
{
    ASSERT_TRUE(StartForward(HDRPostProcess::kSimple));
    // Set to true beforehand so that the check after the frame proves that a frame without
    // reflections resets it.
    renderer_.reflectionsActive = true;
    const std::vector<std::string> calls = RenderCalls();
    // The indexed draw of 3888 is the sky and the draw of 6 vertices is the depth resolve. The
    // clear leaves no entry of its own here, as it is part of beginning the main framebuffer.
    const std::vector<std::string> expected = {
        Begin(Path().GetMainFramebuffer()),
        "DrawIndexed(3888",
        "EndFramebuffer()",
        "ResetState(true)",
        Begin(Path().GetResolveFramebuffer()),
        "Draw(6",
        "EndFramebuffer()",
        "ResetState(true)",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(renderer_.reflectionsActive);

    // A background object adds the pre-pass, whose sky replaces the later
    // one, and clears the depth after it.
    renderer_.backgroundModelCount = 1;
    const std::vector<std::string> withBackground = RenderCalls();
    // The entries at 1 and 2 are read next, so a shorter log has to stop the test here.
    ASSERT_GE(withBackground.size(), 3u);
    EXPECT_EQ(withBackground[1], "DrawIndexed(3888");
    EXPECT_EQ(withBackground[2], "ClearDepthStencil(true");
    // The depth clear is the one additional entry, 9 instead of 8. A sky drawn in both the
    // pre-pass and the main pass would make it 10.
    EXPECT_EQ(withBackground.size(), expected.size() + 1);

    // Without the sky the frame only clears.
    renderer_.backgroundModelCount = 0;
    renderer_.GetSky()->skyBoxVisible = false;
    // Entry 0 begins the main framebuffer, so an end at entry 1 means that nothing was drawn in
    // between.
    EXPECT_EQ(RenderCalls()[1], "EndFramebuffer()");
}

// Stub materials of their own vertex counts (solid 9, blended 12, overlay
// 15, a reflected solid item 21), a volume triangle and a debug line tell
// the steps of a frame apart in the log: the sky's cube map, the reflection,
// then the main framebuffer's solids, sky, blended items, volumes, overlay
// and debug geometry, and the depth resolve.
TEST_F(ForwardRenderPathTest, AFullFrameRunsItsStepsInOrder)
{
    using namespace MaterialXml;
    std::filesystem::create_directories(folder_.PathOf("Shaders"));
    // The files carry the suffix .dx11, while the materials below ask for the plain .efo names.
    // Solid and Blended share a technique and differ in CFG_IsSolid; Overlay is set apart by its
    // technique.
    folder_.Write("Shaders/Solid.efo.dx11", EffectXml::Document(DrawParameters() + Technique("RenderMainFwdNoShadow")));
    folder_.Write("Shaders/Blended.efo.dx11",
                  EffectXml::Document(DrawParameters() + BoolParameter("CFG_IsSolid", false) +
                                      Technique("RenderMainFwdNoShadow")));
    folder_.Write("Shaders/Overlay.efo.dx11", EffectXml::Document(DrawParameters() + Technique("RenderOverlay")));
    ASSERT_TRUE(StartForward(HDRPostProcess::kSimple));
    // Holds a reference to each mesh until the test ends, past the frame that draws it, since the
    // items are handed just the plain pointer.
    std::vector<RefHolder<MeshBuffer>> meshes;
    // Makes a mesh and an item that draws it. The vertex count is what identifies the item in the
    // log, so it must differ from the counts of the other steps.
    auto item = [&](std::uint32_t vertices, std::uint32_t flags) {
        meshes.push_back(RefHolder<MeshBuffer>::Adopt(new MeshBuffer(*renderer_.device, static_cast<std::int32_t>(vertices),
                                                                     0, FVF_NORMAL, 1, 0,
                                                                     RefHolder<DAL_VertexDeclaration>(), 0)));
        // The contents do not matter to the log, but the buffer is zeroed over its full size,
        // vertex count times stride, so that no uninitialised data is drawn.
        std::memset(meshes.back()->LockVertices(true), 0, vertices * static_cast<std::size_t>(meshes.back()->GetStride()));
        meshes.back()->UnlockVertices(static_cast<std::int32_t>(vertices));
        RenderItem* record = AllocRenderItem();
        record->Reset();
        record->flags = flags;
        // The same bits serve as flags and as view mask, so an item made with kMainView stays out
        // of the reflection, and one made with kFirstReflectionView stays out of the main view.
        record->viewMask = flags;
        record->layer = 4;
        record->geometry = meshes.back().Get();
        record->world = IdentityMatrix();
        record->boundsMin = {-1.0f, -1.0f, 4.0f, 1.0f};
        record->boundsMax = {1.0f, 1.0f, 6.0f, 1.0f};
        return record;
    };
    auto bind = [](const char* effect) {
        MaterialDesc desc(effect, 1, 0.0f);
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, false);
    };
    MaterialManager& materials = MaterialManager::Instance();
    const RefHolder<MaterialBinding> solid = bind("Solid.efo");
    const RefHolder<MaterialBinding> blended = bind("Blended.efo");
    const RefHolder<MaterialBinding> overlay = bind("Overlay.efo");
    // Items are queued between BeginFrame and the EndFrame at the end of the test, and the
    // recorded frame runs inside that pair too.
    materials.BeginFrame();
    solid->QueueItem(item(9, RenderItem::kMainView));
    blended->QueueItem(item(12, RenderItem::kMainView));
    overlay->QueueItem(item(15, RenderItem::kMainView | 0x40));
    RenderItem* mirrored = item(21, RenderItem::kFirstReflectionView);
    solid->QueueItem(mirrored);
    // The result 0 is the plane's index, which is why the reflection is expected in reflection
    // framebuffer 0.
    ASSERT_EQ(renderer_.reflectionPlanes.Assign(mirrored, {0.0f, 1.0f, 0.0f, -1.0f}, mirrored->boundsMin,
                                                mirrored->boundsMax),
              0);
    // The sky's cube map was asked for.
    renderer_.GetSky()->LoadTextures();
    renderer_.skyBox->Init();
    ASSERT_TRUE(renderer_.skyBox->GetCubemap());
    // Three vertices form one triangle, which shows up as "Draw(3". The debug line below has two
    // and shows up as "Draw(2".
    for (int corner = 0; corner < 3; ++corner)
        renderer_.GetVolumeRenderer()->AddVertex({0.0f, static_cast<float>(corner), 5.0f, 1.0f}, 0xFFFFFFFFu);
    renderer_.debugDraw->DrawLine({0, 0, 5, 1}, {1, 1, 5, 1}, 0xFFFFFFFFu, 0xFFFFFFFFu);

    std::vector<std::string> calls = RenderCalls();
    // The six faces of the cube map come first, each in a framebuffer of
    // its own.
    std::vector<std::string> expected;
    // A face takes three calls, begin, sky and end, so the begins sit at entries 0, 3, 6 and so on
    // up to 15. The test does not know these framebuffers, so a begin found there is replaced by
    // "face". A log that is too short or ordered differently is left as it is and fails the
    // comparison below.
    for (std::size_t face = 0; face < 6; ++face)
    {
        if (face * 3 < calls.size() && calls[face * 3].rfind("BeginFramebuffer(", 0) == 0)
            calls[face * 3] = "face";
        expected.insert(expected.end(), {"face", "DrawIndexed(3888", "EndFramebuffer()"});
    }
    // The reflection draws its own solid item (21), the sky and the volume (3). The main view then
    // draws 9, the sky, 12, the volume again, 15 and the debug line (2). The volume thus appears
    // in both views and the debug line only in the main one.
    expected.insert(expected.end(),
                    {"ResetState(true)", Begin(Path().GetReflectionFramebuffer(0)), "Draw(21", "DrawIndexed(3888",
                     "Draw(3", "EndFramebuffer()", Begin(Path().GetMainFramebuffer()), "Draw(9", "DrawIndexed(3888",
                     "Draw(12", "Draw(3", "Draw(15", "Draw(2", "EndFramebuffer()", "ResetState(true)",
                     Begin(Path().GetResolveFramebuffer()), "Draw(6", "EndFramebuffer()", "ResetState(true)"});
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(renderer_.reflectionsActive);
    materials.EndFrame();
}

TEST_F(ForwardRenderPathTest, ReflectionTargetsAreMadeOnFirstUseAtTheQualitysSize)
{
    EXPECT_EQ(ForwardRenderPath::GetReflectionSize(0), 256u);
    EXPECT_EQ(ForwardRenderPath::GetReflectionSize(1), 512u);
    EXPECT_EQ(ForwardRenderPath::GetReflectionSize(2), 1024u);
    // Qualities above 2 gain nothing more; the size stays at 1024.
    EXPECT_EQ(ForwardRenderPath::GetReflectionSize(3), 1024u);
    // Quality 1 should give 512 texels, independent of the 64 by 32 window.
    ASSERT_TRUE(StartForward(HDRPostProcess::kSimple, 0, 1));
    // Starting the renderer must not create the target; the call to EnsureReflectionTargets does.
    EXPECT_FALSE(Path().GetTarget(2));
    Path().EnsureReflectionTargets(2);
    ASSERT_TRUE(Path().GetTarget(2));
    EXPECT_EQ(Path().GetTarget(2)->GetWidth(), 512u);
    EXPECT_EQ(Path().GetTarget(2)->GetFormat(), DAL_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(std::string(Path().GetReflectionFramebuffer(2)->GetName()), "Reflection_2");
    // An index past the four planes is empty, and the renderer hands out its
    // checker texture for it.
    EXPECT_FALSE(Path().GetTarget(4));
    RefHolder<DAL_Texture> texture;
    renderer_.GetReflectionTexture(texture, 2);
    EXPECT_EQ(texture.Get(), Path().GetTarget(2).Get());
    // The holder still has the texture of plane 2, so this also shows that the call replaces what
    // it is given.
    renderer_.GetReflectionTexture(texture, 4);
    EXPECT_EQ(texture.Get(), renderer_.checkerTexture.Get());
}

TEST_F(ForwardRenderPathTest, AResizeMakesTheTargetsAgainAndTheRightEyeSharesTheLeftOnes)
{
    ASSERT_TRUE(StartForward(HDRPostProcess::kSimple));
    // The third argument is the left eye's path, from which the new one takes its main
    // framebuffer, depth texture and resolve pass. The resolved colour has to be its own, or the
    // second eye would overwrite the first.
    ForwardRenderPath right(renderer_, renderer_.context, &Path());
    EXPECT_EQ(right.GetMainFramebuffer().Get(), Path().GetMainFramebuffer().Get());
    EXPECT_EQ(right.GetDepthTexture().Get(), Path().GetDepthTexture().Get());
    ASSERT_TRUE(right.GetResolvedTexture());
    EXPECT_NE(right.GetResolvedTexture().Get(), Path().GetResolvedTexture().Get());
    EXPECT_EQ(right.GetResolvePass(), Path().GetResolvePass());
    // The request goes through the right path, yet both paths must then return the same reflection
    // texture.
    right.EnsureReflectionTargets(0);
    EXPECT_EQ(right.GetTarget(0).Get(), Path().GetTarget(0).Get());

    ASSERT_TRUE(renderer_.Resize(48, 24, false, window_.get(), false, 1));
    // Compared with the size the device reports rather than with 48 by 24, so the check holds for
    // whatever size the device ends up with. Path() is fetched again after the resize instead of
    // being kept across it.
    EXPECT_EQ(Path().GetWidth(), static_cast<std::uint32_t>(renderer_.device->GetWidth()));
    EXPECT_EQ(Path().GetColorTarget()->GetHeight(), static_cast<std::uint32_t>(renderer_.device->GetHeight()));
}

// A stand-in claiming stereo output (composed red and cyan) gives the
// renderer a right-eye path, which shares the left eye's depth and draws
// after it, with the camera moved to each eye and back. With the depth
// resolve it draws into the left eye's framebuffer and resolves into a
// colour of its own; without it (the mobile stage) it draws into a colour
// of its own, so that the left eye's scene is still there for its stage.
TEST_F(ForwardRenderPathTest, InStereoEachEyeEndsInAColourOfItsOwn)
{
    constexpr std::uint32_t kRedCyanStereo = 2;
    for (const std::int32_t hdrKind : {HDRPostProcess::kSimple, HDRPostProcess::kMobile})
    {
        SCOPED_TRACE(hdrKind);
        // Init takes the stereo mode as an argument, so it is called directly here, and the
        // requested device type and the window have to be set up first.
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        window_ = std::make_unique<DAL_HeadlessWindow>(64, 32);
        ASSERT_TRUE(renderer_.Init(64, 32, false, 0, 0, window_.get(), Renderer::kPathForward, hdrKind, 0,
                                   kRedCyanStereo, false, 2, false, 1));
        ASSERT_TRUE(renderer_.stereoActive);
        ASSERT_NE(renderer_.rightEyeRenderPath, nullptr);
        ForwardRenderPath& left = Path();
        auto& right = static_cast<ForwardRenderPath&>(*renderer_.rightEyeRenderPath);
        const bool resolves = hdrKind == HDRPostProcess::kSimple;
        EXPECT_EQ(right.GetDepthTexture().Get(), left.GetDepthTexture().Get());
        ASSERT_TRUE(right.GetColorTarget());
        EXPECT_NE(right.GetColorTarget().Get(), left.GetColorTarget().Get());
        // The eyes share the main framebuffer exactly when there is a resolve, so the equality
        // itself is compared with the flag.
        EXPECT_EQ(right.GetMainFramebuffer().Get() == left.GetMainFramebuffer().Get(), resolves);
        EXPECT_EQ(static_cast<bool>(right.GetResolveFramebuffer()), resolves);

        renderer_.Tick(1.0);
        // Read after Tick and before Update, so the later comparison covers just what drawing the
        // two eyes did to the camera.
        const Vector4 centre = renderer_.camera->position;
        const std::vector<std::string> calls = RecordedCalls([this] { renderer_.Update(); });
        std::vector<std::string> begun;
        for (const std::string& call : calls)
            if (call.rfind("BeginFramebuffer(", 0) == 0)
                begun.push_back(call);
        std::vector<std::string> expected = {Begin(left.GetMainFramebuffer()), Begin(right.GetMainFramebuffer())};
        // With a resolve, the left main framebuffer is begun twice. The left eye has to be
        // resolved before the right eye draws over the shared colour, so the order is left scene,
        // left resolve, right scene, right resolve.
        if (resolves)
            expected = {Begin(left.GetMainFramebuffer()), Begin(left.GetResolveFramebuffer()),
                        Begin(left.GetMainFramebuffer()), Begin(right.GetResolveFramebuffer())};
        EXPECT_EQ(begun, expected);
        EXPECT_EQ(renderer_.camera->position.x, centre.x);
        EXPECT_EQ(renderer_.camera->eyeOffset, 0.0f);
        renderer_.Shutdown();
    }
}

namespace
{
// The forward path of the renderer singleton, whose effects queue particles.
class ForwardParticleTest : public ParticleFrame
{
protected:
    // Static, and reaches the path through the singleton, so that ParticleSteps can be static as
    // well. The singleton must already run the forward path.
    static ForwardRenderPath& Path() { return static_cast<ForwardRenderPath&>(*GetRenderer()->renderPath); }

    // The steps of one frame; a draw with a particle pass's pixel shader
    // bound is "<draw> pass <index>".
    static std::vector<std::string> ParticleSteps()
    {
        const ForwardRenderPath& path = Path();
        const NamedFramebuffers known = {{&path.GetMainFramebuffer(), "MainFramebuffer"},
                                         {&path.GetResolveFramebuffer(), "MainFramebufferWLinDepth"},
                                         {&path.GetReflectionFramebuffer(0), "Reflection_0"}};
        Renderer& renderer = *GetRenderer();
        const std::vector<std::string> steps = FrameSteps(known, "other", Log(), [&renderer] { renderer.Update(); });
        // The position in this list is the pass index, which the search below turns back into a
        // number. Passes that shared a pixel shader would all be reported under the lowest index.
        std::vector<std::string> passShaders;
        for (std::uint32_t pass = 0; pass < ParticleRenderer::kPassCount; ++pass)
            passShaders.push_back(
                DAL_DX11_FormatCall("SetPixelShader", renderer.particleRenderer->GetPass(pass)->GetPixelShader()));
        std::vector<std::string> named;
        std::string shader;
        for (const std::string& step : steps)
        {
            // A shader change is remembered and not listed as a step; it labels the draws that
            // follow until the next change. With the shader of pass 6 bound, "Draw(18" becomes
            // "Draw(18 pass 6", while a draw under a shader of no particle pass keeps its plain
            // text.
            if (step.rfind("SetPixelShader(", 0) == 0)
            {
                shader = step;
                continue;
            }
            const auto pass = std::find(passShaders.begin(), passShaders.end(), shader);
            if (step.rfind("Draw", 0) == 0 && pass != passShaders.end())
                named.push_back(step + " pass " + std::to_string(pass - passShaders.begin()));
            else
                named.push_back(step);
        }
        return named;
    }

    // The scene effect queues two depth-faded quads and three of the class
    // that reads the finished colour, the background effect one quad.
    void QueueByLayer()
    {
        // The callback is shared by the effects and runs while they draw, so it asks the manager
        // for the current batch to tell the layers apart. It captures the fixture and must not be
        // called after the fixture is gone.
        RecordingEffect::drawLate = [this] {
            if (GetVisualEffectManager()->GetDrawBatch() == VisualEffectManager::kBackgroundBatch)
            {
                QueueQuads(ParticleRenderer::kFlagAlphaBlend, 1);
                return;
            }
            QueueQuads(ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagDepthFaded, 2);
            QueueQuads(ParticleRenderer::kFlagAdditive | ParticleRenderer::kFlagAfterFinalCopy, 3);
        };
    }
};
}

// The background layer's particles draw in the pre-pass before its depth is
// cleared, the scene's after the blended materials; without linear depth a
// depth-faded particle takes the plain pass. The class that reads the
// finished colour draws over the colour texture after the depth resolve.
// Every sequence drops what was queued before it: particles queued before
// the frame, and in a frame with a reflection, what the reflection drew.
TEST_F(ForwardParticleTest, ParticlesDrawAtTheirStepsAndEachSequenceStartsEmpty)
{
    ASSERT_TRUE(Start(Renderer::kPathForward, HDRPostProcess::kSimple));
    Renderer& renderer = *GetRenderer();
    AddEffect(SceneObject::kBackgroundLayer);
    AddEffect(SceneObject::kDefaultRenderLayer);
    QueueByLayer();
    // A quad is six vertices: one background quad gives 6, two scene quads 12 and three late quads
    // 18. The "Draw(6" without a pass in the second list is the depth resolve itself.
    const std::vector<std::string> mainSteps = {"Draw(6 pass 0", "clear depth", "Draw(12 pass 0"};
    const std::vector<std::string> postSteps = {"Draw(6", "Draw(18 pass 6"};

    renderer.Tick(1.0 / 60.0);
    // Queued outside the frame. If these five quads survived, they would add 30 vertices to a draw
    // or appear as a draw of their own.
    QueueQuads(ParticleRenderer::kFlagAlphaBlend, 5);
    std::vector<std::string> steps = ParticleSteps();
    EXPECT_EQ(StepsIn(steps, "MainFramebuffer clear"), mainSteps);
    EXPECT_EQ(StepsIn(steps, "MainFramebufferWLinDepth"), postSteps);

    renderer.Tick(2.0 / 60.0);
    // The item is not queued with a material. Assigning it a plane is enough to make the frame
    // render the reflection.
    RenderItem* mirrored = AllocRenderItem();
    mirrored->Reset();
    mirrored->viewMask = RenderItem::kFirstReflectionView;
    mirrored->boundsMin = {-1.0f, -1.0f, 4.0f, 1.0f};
    mirrored->boundsMax = {1.0f, 1.0f, 6.0f, 1.0f};
    ASSERT_EQ(renderer.reflectionPlanes.Assign(mirrored, {0.0f, 1.0f, 0.0f, -1.0f}, mirrored->boundsMin,
                                               mirrored->boundsMax),
              0);
    steps = ParticleSteps();
    EXPECT_EQ(StepsIn(steps, "Reflection_0 clear"), mainSteps);
    // The counts must match those of the frame without a reflection. Quads left over from the
    // reflection would raise them, for example from 12 to 24.
    EXPECT_EQ(StepsIn(steps, "MainFramebuffer clear"), mainSteps);
    EXPECT_EQ(StepsIn(steps, "MainFramebufferWLinDepth"), postSteps);
}

TEST(NullRenderPathTest, RendersNothingAndHasNoTargets)
{
    // The null path is built without a renderer or a device, so rendering and all queries have to
    // work without either.
    NullRenderPath path;
    path.Render();
    EXPECT_EQ(path.GetType(), RenderPath::kNull);
    EXPECT_FALSE(path.GetColorTarget());
    EXPECT_FALSE(path.GetTarget(0));
    EXPECT_EQ(path.GetWidth(), 0u);
    EXPECT_EQ(path.GetHeight(), 0u);
}

namespace
{
// Whole frames on headless GL, read back from the back buffer.
class ForwardRenderPathGlTest : public StartedRenderer
{
protected:
    // Update draws the scene into the path's targets and Render puts the result into the back
    // buffer, so the pixels can be read only after both. Rows are tightly packed at four bytes per
    // pixel: 32 by 16 pixels take 128 bytes a row and 2048 in total.
    std::vector<std::uint8_t> Frame()
    {
        renderer_.Tick(1.0);
        renderer_.Update();
        renderer_.Render(nullptr, false, false, nullptr);
        const std::size_t rowBytes = std::size_t{renderer_.width} * 4;
        std::vector<std::uint8_t> pixels(rowBytes * renderer_.height);
        // An ASSERT would not compile in a function that returns a value, so a failed read is
        // recorded and the pixels are still returned.
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), static_cast<std::int32_t>(renderer_.width),
                                                     static_cast<std::int32_t>(renderer_.height),
                                                     static_cast<std::uint32_t>(rowBytes)));
        return pixels;
    }
};
}

TEST_F(ForwardRenderPathGlTest, AFrameWithoutItemsShowsTheClearColourWithOrWithoutSamples)
{
    for (std::uint32_t multisample : {0u, kFourSamples})
    {
        SCOPED_TRACE(multisample);
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 32, 16, false, HDRPostProcess::kSimple, Renderer::kPathForward,
                          multisample));
        const auto& path = static_cast<ForwardRenderPath&>(*renderer_.renderPath);
        // The GL depth resolve reads the depth its framebuffer resolved.
        ASSERT_NE(path.GetResolvePass(), nullptr);
        // On GL the input keeps this name in both rounds, unlike Direct3D 11, where samples switch
        // it to the MS one.
        EXPECT_EQ(std::string(path.GetDepthParameter()->GetName().CStr()), "IN_DepthTexture");
        // The sky would cover the clear colour that this test reads back.
        renderer_.GetSky()->skyBoxVisible = false;
        renderer_.clearColor[0] = 0.5f;
        renderer_.clearColor[1] = 0.25f;
        renderer_.clearColor[3] = 1.0f;
        const std::vector<std::uint8_t> pixels = Frame();
        // Row 8, column 16 gives byte 1088. The row order of the read does not matter here, as the
        // frame has one colour throughout.
        const std::size_t centre = (8 * 32 + 16) * 4;
        // The output is gamma encoded with exponent 1/2.2, so 0.5 becomes about 186 and 0.25 about
        // 136. The tolerance of 1.5 leaves room for rounding to 8 bits.
        EXPECT_NEAR(pixels[centre], 255.0 * std::pow(0.5, 1 / 2.2), 1.5);
        EXPECT_NEAR(pixels[centre + 1], 255.0 * std::pow(0.25, 1 / 2.2), 1.5);
        EXPECT_NEAR(pixels[centre + 2], 0, 1.5);
        renderer_.Shutdown();
    }
}

TEST_F(ForwardRenderPathGlTest, AMarkerTopLeftInTheSceneColourReachesTheBackBufferTopLeft)
{
    for (std::int32_t hdrKind : {0, HDRPostProcess::kSimple})
    {
        SCOPED_TRACE(hdrKind);
        // No path kind is passed, so the cast below relies on Start choosing the forward path by
        // default.
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 32, 16, false, hdrKind));
        const auto& path = static_cast<ForwardRenderPath&>(*renderer_.renderPath);
        // The framebuffer of the colour the renderer composites.
        const RefHolder<DAL_Framebuffer>& scene =
            hdrKind == 0 ? path.GetMainFramebuffer() : path.GetResolveFramebuffer();
        const DAL_Colour black = {0, 0, 0, 1};
        // The test draws with the context itself, outside a frame, so it acquires the context
        // first and gives it back before Render.
        ASSERT_TRUE(renderer_.context->Acquire());
        ASSERT_TRUE(renderer_.context->BeginFramebuffer(scene, true, false, false, 1.0f, 0, &black));
        RefHolder<DAL_Texture2D> white;
        renderer_.GetWhiteTexture(white);
        // White over half the width and half the height from the origin; the rest keeps the black
        // of the clear.
        renderer_.DrawQuad(RefHolder<DAL_Texture>(white), 0.0f, 0.0f, 0.5f, 0.5f, 0, 0, 1, 1);
        // The holder's scope ends after Shutdown, so the reference is given up by hand while the
        // renderer still runs.
        white.Release();
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
        // Render is called without Update, which would draw the scene again over the marker.
        renderer_.Render(nullptr, false, false, nullptr);
        std::vector<std::uint8_t> bottomUp(32 * 16 * 4);
        ASSERT_TRUE(renderer_.device->ReadBackbuffer(bottomUp.data(), 32, 16, 32 * 4));
        // The read returns the bottom row first, so the row is flipped here: x 4, y 2 from the top
        // reads row 13, byte 1680.
        auto red = [&](std::uint32_t x, std::uint32_t yFromTop) { return bottomUp[((15 - yFromTop) * 32 + x) * 4]; };
        // The marker covers 16 by 8 pixels, so this point lies inside it and the other three
        // outside. An image upside down would light (4, 13) instead, and a mirrored one (28, 2).
        EXPECT_GT(red(4, 2), 200);
        EXPECT_LT(red(28, 2), 50);
        EXPECT_LT(red(4, 13), 50);
        EXPECT_LT(red(28, 13), 50);
        renderer_.Shutdown();
    }
}
