/*
 * Draws a frame forward into one colour and depth target, then, for the HDR kinds that need it,
 * runs a full-screen pass into a second colour. Render is the entry: it starts the frame through
 * the shared steps, draws background, scene, sky, particles and overlays in that order, resolves
 * multisampling, and ends the frame. Reflection planes are drawn by RenderReflection into small
 * targets made on first use. A path made for the right eye borrows targets and effect handles from
 * the left one, so the left path must exist first and outlive it.
 */
#include "render/ForwardRenderPath.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"
#include "dal/DAL_Types.h"
#include "render/Camera.h"
#include "render/DebugDraw.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/HDRPostProcess.h"
#include "render/MaterialManager.h"
#include "render/ParticleRenderer.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/SkyParameters.h"
#include "render/VolumeRenderer.h"

#include <cstdio>

namespace
{
    // The multisample word holds the sample count in its high half.
    constexpr std::uint32_t kForwardTwoSamples = 0x20000;

    // Every device type other than Direct3D 11 takes the GL branches.
    bool ForwardOnGl()
    {
        return DAL_Device::GetDeviceType() != DAL_DEVICE_DX11;
    }
}

ForwardRenderPath::ForwardRenderPath(Renderer& renderer, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                     ForwardRenderPath* leftEye)
    : renderer_(renderer), commandBuffer_(commandBuffer), leftEye_(leftEye)
{
    // The resolve effect and the quad are made only by a path without a left eye; a right-eye path
    // copies the effect handles in ShareLeftTargets.
    if (leftEye_ != nullptr)
        ShareLeftTargets();
    else
    {
        MakeTargets();
        if (UsesHDRResolve())
        {
            FindResolveEffect();
            quad_.Create(renderer_.device);
        }
    }
    planarShadows_ = RefHolder<PlanarShadows>::Adopt(new PlanarShadows(renderer_));
}

// Two HDR kinds store scene colour as 16-bit floats; every other kind, including none, uses 8 bits
// per channel.
DAL_FormatWord ForwardRenderPath::ColorFormat(std::int32_t hdrKind)
{
    const bool floatColour = hdrKind == HDRPostProcess::kSimple || hdrKind == HDRPostProcess::kFilmic;
    return floatColour ? DAL_FORMAT_R16G16B16A16_FLOAT : DAL_FORMAT_R8G8B8A8_UNORM;
}

// The mobile kind counts as HDR for the depth texture in MakeTargets but gets no second colour, so
// this test and the one against kHdrNone are not interchangeable.
bool ForwardRenderPath::UsesHDRResolve() const
{
    const std::int32_t kind = renderer_.GetHDRKind();
    return kind != Renderer::kHdrNone && kind != HDRPostProcess::kMobile;
}

// Depth takes one of two forms: with HDR a texture and a view, which later passes can sample,
// otherwise a plain depth-stencil buffer. It has to be made before the colour targets, because
// MakeColourTargets attaches it to the framebuffer.
void ForwardRenderPath::MakeTargets()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    if (renderer_.GetHDRKind() != Renderer::kHdrNone)
    {
        device->CreateTexture2D(&depthTexture_, renderer_.width, renderer_.height, 1, DAL_FORMAT_D24_UNORM_S8_UINT,
                                false, true, false, false, renderer_.multisample, 0);
        if (depthTexture_)
            device->CreateRendertarget(&depthView_, RefHolder<DAL_Texture>(depthTexture_),
                                       DAL_FORMAT_D24_UNORM_S8_UINT, 0, 0);
    }
    else
        device->CreateDepthStencil(&depthStencil_, renderer_.width, renderer_.height, DAL_FORMAT_D24_UNORM_S8_UINT,
                                   renderer_.multisample);
    MakeColourTargets();
    if (UsesHDRResolve())
        MakeResolvedColour(ColorFormat(renderer_.GetHDRKind()));
}

void ForwardRenderPath::MakeColourTargets()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    const std::uint32_t width = renderer_.width;
    const std::uint32_t height = renderer_.height;
    const std::uint32_t multisample = renderer_.multisample;
    const DAL_FormatWord format = ColorFormat(renderer_.GetHDRKind());
    device->CreateFramebuffer(&mainFramebuffer_, "MainFramebuffer", 0, 0);
    // GL renders a multisampled texture through its own view and resolves it
    // when the framebuffer ends, so only Direct3D takes a colour buffer of
    // its own.
    if (multisample != 0 && !ForwardOnGl())
    {
        // The scene is drawn into the multisampled buffer, and colour_ is the single-sampled
        // texture that Render resolves it into. The framebuffer holds the buffer, so colourView_
        // stays empty on this branch.
        device->CreateRenderbuffer(&multisampledColour_, width, height, format, multisample);
        device->CreateTexture2D(&colour_, width, height, 1, format, false, true, false, false, 0, 0);
        if (mainFramebuffer_)
            mainFramebuffer_->SetRenderbuffer(multisampledColour_, 0);
    }
    else
    {
        // Here the scene is drawn straight into colour_, which carries the sample count itself;
        // with multisampling off that count is 0.
        device->CreateTexture2D(&colour_, width, height, 1, format, false, true, false, false, multisample, 0);
        if (colour_)
            device->CreateRendertarget(&colourView_, RefHolder<DAL_Texture>(colour_), format, 0, 0);
        if (mainFramebuffer_)
            mainFramebuffer_->SetRendertarget(colourView_, 0);
    }
    if (mainFramebuffer_)
    {
        // Whichever depth form exists is attached, and the plain buffer wins if it is set. A
        // leftover buffer from an earlier HDR kind would therefore hide the new depth view.
        if (depthStencil_)
            mainFramebuffer_->SetDepthStencil(depthStencil_);
        else
            mainFramebuffer_->SetDepthRendertarget(depthView_);
    }
}

// The second colour has the full size but a single sample, and its framebuffer has no depth
// attached. That leaves the scene's depth texture free to be sampled while this framebuffer is
// being drawn.
void ForwardRenderPath::MakeResolvedColour(DAL_FormatWord format)
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    device->CreateTexture2D(&resolved_, renderer_.width, renderer_.height, 1, format, false, true, false, false, 0,
                            0);
    if (resolved_)
        device->CreateRendertarget(&resolvedView_, RefHolder<DAL_Texture>(resolved_), format, 0, 0);
    device->CreateFramebuffer(&resolveFramebuffer_, "MainFramebufferWLinDepth", 0, 0);
    if (resolveFramebuffer_)
        resolveFramebuffer_->SetRendertarget(resolvedView_, 0);
}

// Depth is shared between the eyes in every case. With the resolve, the scene colour and
// framebuffer are shared as well, and only the resolved colour belongs to each eye.
void ForwardRenderPath::ShareLeftTargets()
{
    depthStencil_ = leftEye_->depthStencil_;
    depthTexture_ = leftEye_->depthTexture_;
    depthView_ = leftEye_->depthView_;
    // Both eyes are drawn before either goes through the HDR stage: without
    // the resolve into a colour of each eye's own, the right eye needs a
    // scene colour of its own.
    if (!UsesHDRResolve())
    {
        // The framebuffer made here attaches the depth copied just above, so the copies have to
        // come first.
        MakeColourTargets();
        return;
    }
    multisampledColour_ = leftEye_->multisampledColour_;
    colour_ = leftEye_->colour_;
    colourView_ = leftEye_->colourView_;
    mainFramebuffer_ = leftEye_->mainFramebuffer_;
    MakeResolvedColour(ColorFormat(renderer_.GetHDRKind()));
    resolveEffect_ = leftEye_->resolveEffect_;
    inverseProjection_ = leftEye_->inverseProjection_;
    colourParameter_ = leftEye_->colourParameter_;
    depthParameter_ = leftEye_->depthParameter_;
    viewport_ = leftEye_->viewport_;
}

// Parameter handles are looked up once and kept, and each may be null if the effect lacks it.
// Without the effect itself, GetResolvePass later returns null and the resolve is skipped.
void ForwardRenderPath::FindResolveEffect()
{
    resolveEffect_ = EffectManager::Instance().GetEffect("DepthResolve.efo");
    if (!resolveEffect_)
        return;
    inverseProjection_ = resolveEffect_->FindParameter("IN_ProjectionMatrixInv");
    colourParameter_ = resolveEffect_->FindParameter("IN_ColorTexture");
    // The GL form reads the depth its framebuffer resolved when it ended.
    const bool multisampledDepth = renderer_.multisample >= kForwardTwoSamples && !ForwardOnGl();
    // The name has to match the pass that GetResolvePass picks with the same test. On Direct3D a
    // multisample word of 0x40000, four samples, selects the multisampled texture, while 0 selects
    // the plain one.
    depthParameter_ = resolveEffect_->FindParameter(multisampledDepth ? "IN_DepthTextureMS" : "IN_DepthTexture");
    viewport_ = resolveEffect_->FindParameter("IN_Viewport");
    if (viewport_ != nullptr)
        viewport_->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
}

// Reflection targets are not touched, since their size follows the quality setting and not the
// width and height of the renderer.
void ForwardRenderPath::ReleaseTargets()
{
    colour_.Release();
    colourView_.Release();
    mainFramebuffer_.Release();
    multisampledColour_.Release();
    depthStencil_.Release();
    depthTexture_.Release();
    depthView_.Release();
    resolved_.Release();
    resolvedView_.Release();
    resolveFramebuffer_.Release();
}

void ForwardRenderPath::CreateTargets()
{
    if (planarShadows_)
        planarShadows_->Resize();
    // The old handles must go before new targets are made: MakeTargets fills only one depth form,
    // and GetColorTarget prefers resolved_ whenever it is set. With two eyes, the left path has to
    // run this first, because the right one copies whatever handles the left holds at that moment.
    ReleaseTargets();
    if (leftEye_ == nullptr)
        MakeTargets();
    else
        ShareLeftTargets();
}

// Gives the finished picture: the resolved colour where there is one, otherwise the scene colour
// itself. GetWidth and GetHeight measure this same texture and fall back to the renderer's size
// when there is none.
RefHolder<DAL_Texture2D> ForwardRenderPath::GetColorTarget() const
{
    return resolved_ ? resolved_ : colour_;
}

// The result is empty both for an index out of range and for a plane whose targets have not been
// made yet.
RefHolder<DAL_Texture2D> ForwardRenderPath::GetTarget(std::uint32_t index) const
{
    return index < kReflectionTargets ? reflectionColours_[index] : RefHolder<DAL_Texture2D>();
}

void ForwardRenderPath::RefreshQuad()
{
    quad_.Refill();
    if (planarShadows_)
        planarShadows_->RestoreResources();
}

std::uint32_t ForwardRenderPath::GetWidth() const
{
    const RefHolder<DAL_Texture2D> target = GetColorTarget();
    return target ? target->GetWidth() : renderer_.width;
}

std::uint32_t ForwardRenderPath::GetHeight() const
{
    const RefHolder<DAL_Texture2D> target = GetColorTarget();
    return target ? target->GetHeight() : renderer_.height;
}

// An existing framebuffer marks a plane as done, so repeated calls cost little. If creating it
// failed, the next call tries again, and callers have to check the framebuffer before using it.
void ForwardRenderPath::EnsureReflectionTargets(std::uint32_t index)
{
    DAL_Device* device = renderer_.device;
    if (index >= kReflectionTargets || reflectionFramebuffers_[index] || device == nullptr)
        return;
    if (leftEye_ != nullptr)
    {
        // The left eye makes the targets and this path only takes references, so both eyes draw a
        // given plane into the same texture.
        leftEye_->EnsureReflectionTargets(index);
        reflectionDepth_ = leftEye_->reflectionDepth_;
        reflectionColours_[index] = leftEye_->reflectionColours_[index];
        reflectionViews_[index] = leftEye_->reflectionViews_[index];
        reflectionFramebuffers_[index] = leftEye_->reflectionFramebuffers_[index];
        return;
    }
    const std::uint32_t size = GetReflectionSize(renderer_.quality);
    // One depth buffer serves all the planes, which works because they share one size and are
    // drawn one after another.
    if (!reflectionDepth_)
    {
        const DAL_FormatWord depthFormat =
            device->IsFormatSupported(DAL_FORMAT_D24_UNORM_X8_UINT, DAL_USAGE_DEPTH_STENCIL, 0)
                ? DAL_FORMAT_D24_UNORM_X8_UINT
                : DAL_FORMAT_D16_UNORM;
        device->CreateDepthStencil(&reflectionDepth_, size, size, depthFormat, 0);
    }
    device->CreateTexture2D(&reflectionColours_[index], size, size, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true,
                            false, false, 0, 0);
    if (reflectionColours_[index])
        device->CreateRendertarget(&reflectionViews_[index], RefHolder<DAL_Texture>(reflectionColours_[index]),
                                   DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
    char name[32];
    // The longest possible name, "Reflection_" with a ten-digit number, takes 22 bytes with its
    // NUL and so fits the buffer.
    std::snprintf(name, sizeof(name), "Reflection_%u", index);
    device->CreateFramebuffer(&reflectionFramebuffers_[index], name, 0, 0);
    if (reflectionFramebuffers_[index])
    {
        reflectionFramebuffers_[index]->SetRendertarget(reflectionViews_[index], 0);
        reflectionFramebuffers_[index]->SetDepthStencil(reflectionDepth_);
    }
}

// Null means there is nothing to resolve: the HDR kind does not need it, or the effect, technique
// or pass is missing. ResolveDepth then leaves without touching the command buffer.
EffectPass* ForwardRenderPath::GetResolvePass() const
{
    if (!UsesHDRResolve() || !resolveEffect_)
        return nullptr;
    const EffectTechnique* technique = resolveEffect_->FindTechnique("RenderDepthLinear");
    if (technique == nullptr)
        return nullptr;
    const bool multisampledDepth = renderer_.multisample >= kForwardTwoSamples && !ForwardOnGl();
    return technique->FindPass(multisampledDepth ? "p1" : "p0");
}

// Draws the background layer inside a framebuffer the caller has already begun. The sky goes
// between the two halves of the background materials, and the background particles follow.
void ForwardRenderPath::DrawBackground(std::uint32_t viewMask, bool reflection, bool highQualitySky)
{
    MaterialManager& materials = MaterialManager::Instance();
    materials.RenderForward(commandBuffer_, viewMask, true, reflection, true);
    if (steps_.SkyBoxVisible())
        steps_.DrawSky(highQualitySky);
    materials.RenderForward(commandBuffer_, viewMask, false, reflection, true);
    if (renderer_.backgroundEffectCount > 0)
        steps_.DrawParticles(false, true, {}, nullptr);
    // Resetting depth to the far value lets everything drawn afterwards cover the background,
    // however near the background's own geometry was.
    commandBuffer_->ClearDepthStencil(true, true, 1.0f, 0, 0);
}

void ForwardRenderPath::Render()
{
    bool ownedAlready = false;
    // If the frame does not start, nothing is drawn and EndFrame is not called either. The
    // callback is how the shared steps reach RenderReflection for a plane.
    if (!steps_.StartFrame(ownedAlready, [this](std::uint32_t plane) { RenderReflection(plane); },
                           planarShadows_.Get()))
        return;
    DAL_Rect viewport;
    // The size comes from the scene colour and not from GetWidth, which would measure the resolved
    // picture instead.
    viewport.right = static_cast<std::int32_t>(colour_ ? colour_->GetWidth() : renderer_.width);
    viewport.bottom = static_cast<std::int32_t>(colour_ ? colour_->GetHeight() : renderer_.height);
    const DAL_Colour clear = steps_.ClearColour();
    const bool skyVisible = steps_.SkyBoxVisible();
    if (mainFramebuffer_ && commandBuffer_->BeginFramebuffer(mainFramebuffer_, true, true, true, 1.0f, 0, &clear))
    {
        commandBuffer_->SetViewport(viewport, 0.0f, 1.0f);
        renderer_.SetCurrentViewport(viewport);
        MaterialManager& materials = MaterialManager::Instance();
        const bool background = steps_.HasBackgroundLayer();
        if (background)
            DrawBackground(RenderItem::kMainView, false, true);
        materials.RenderForward(commandBuffer_, RenderItem::kMainView, true, false, false);
        if (planarShadows_)
            planarShadows_->Apply(commandBuffer_);
        // The sky box is drawn once per frame: DrawBackground has already done it when there is a
        // background layer, otherwise it goes here between the two halves of the scene materials.
        if (!background && skyVisible)
            steps_.DrawSky(true);
        materials.RenderForward(commandBuffer_, RenderItem::kMainView, false, false, false);
        // These are the scene's own particles, lit with the shadow maps; the background ones
        // belong to DrawBackground.
        steps_.DrawParticles(true, false, {}, renderer_.GetShadowMaps());
        if (VolumeRenderer* volumes = renderer_.GetVolumeRenderer())
            volumes->Render(commandBuffer_, RefHolder<DAL_Texture>());
        materials.RenderOverlay(commandBuffer_, RenderItem::kMainView, MaterialEffect::PassTextures{}, false);
        steps_.DrawFlares();
        renderer_.RenderDebugDraw(commandBuffer_);
        commandBuffer_->EndFramebuffer();
    }
    // This has to follow the end of the framebuffer and precede ResolveDepth, which samples
    // colour_ and would otherwise read the previous contents.
    if (multisampledColour_)
        commandBuffer_->ResolveToTexture(multisampledColour_, RefHolder<DAL_Texture>(colour_));
    ResolveDepth();
    // Runs even when the framebuffer could not begin, so every frame that started is also ended,
    // with the flag StartFrame filled in.
    steps_.EndFrame(ownedAlready);
}

// Draws a full-screen quad that reads scene colour and depth and writes the resolved colour. It
// needs the main framebuffer to be finished, because that framebuffer's own attachments are
// sampled here.
void ForwardRenderPath::ResolveDepth()
{
    EffectPass* pass = GetResolvePass();
    if (pass == nullptr || !Quad().IsReady())
        return;
    commandBuffer_->ResetState(true);
    if (!resolveFramebuffer_ ||
        !commandBuffer_->BeginFramebuffer(resolveFramebuffer_, false, false, false, 1.0f, 0, nullptr))
        return;
    // Parameters are set again on every call, since both eyes share the same handles and the
    // camera and targets may have changed.
    if (inverseProjection_ != nullptr && renderer_.camera != nullptr)
    {
        renderer_.camera->Update();
        inverseProjection_->SetMatrix(&renderer_.camera->inverseProjectionMatrix.rows[0].x);
    }
    if (colourParameter_ != nullptr)
        colourParameter_->SetTexture(RefHolder<DAL_Texture>(colour_));
    if (depthParameter_ != nullptr)
        depthParameter_->SetTexture(RefHolder<DAL_Texture>(depthTexture_));
    Quad().Draw(commandBuffer_, pass);
    // These particles go on top of the quad in the same framebuffer, so they land in the resolved
    // picture while still reading the scene's colour and depth.
    if (ParticleRenderer* particles = renderer_.particleRenderer.get())
        particles->RenderPost(commandBuffer_, colour_, depthTexture_, false);
    commandBuffer_->EndFramebuffer();
}

// Draws the scene as seen in one reflection plane. A plane without items returns before any target
// is made, so unused planes take no memory.
void ForwardRenderPath::RenderReflection(std::uint32_t index)
{
    const auto plane = static_cast<std::int32_t>(index);
    if (renderer_.reflectionPlanes[plane].items.empty())
        return;
    EnsureReflectionTargets(index);
    Camera* camera = renderer_.camera;
    // Both checks stand before PushCamera, so an early return cannot leave a pushed camera behind.
    if (!reflectionFramebuffers_[index] || camera == nullptr)
        return;
    renderer_.PushCamera();
    DAL_Rect viewport;
    viewport.right = static_cast<std::int32_t>(reflectionColours_[index] ? reflectionColours_[index]->GetWidth() : 0);
    viewport.bottom =
        static_cast<std::int32_t>(reflectionColours_[index] ? reflectionColours_[index]->GetHeight() : 0);
    const Sky* sky = renderer_.GetSky();
    const bool skyVisible = steps_.SkyBoxVisible();
    const bool highQualitySky = sky != nullptr && sky->IsHighQualitySky();
    const DAL_Colour clear = steps_.ClearColour();
    if (commandBuffer_->BeginFramebuffer(reflectionFramebuffers_[index], !skyVisible, true, true, 1.0f, 0, &clear))
    {
        // The mirrored view is set before Update, and both come before culling, which uses the
        // matrix Update has refreshed.
        camera->SetReflection(renderer_.reflectionPlanes[plane].plane, 1.0f, camera->farDistance, true);
        renderer_.SetCurrentViewport(viewport);
        commandBuffer_->SetViewport(viewport, 0.0f, 1.0f);
        camera->Update();
        // Each plane has its own view bit: plane 0 uses the first reflection bit, and plane 2 the
        // bit two places higher. Culling and every material call below must be given the same bit.
        const std::uint32_t viewBit = RenderItem::kFirstReflectionView << index;
        // The flag tells the rest of the renderer that a reflection is being drawn. It must be
        // cleared before the main view, so no return may be added between here and the reset.
        renderer_.reflectionPass = true;
        MaterialManager& materials = MaterialManager::Instance();
        if (renderer_.CullRenderItems(viewBit, camera->viewProjectionMatrix))
        {
            const bool background = steps_.HasBackgroundLayer();
            if (background)
                DrawBackground(viewBit, true, highQualitySky);
            materials.RenderForward(commandBuffer_, viewBit, true, true, false);
            if (!background && skyVisible)
                steps_.DrawSky(highQualitySky);
            materials.RenderForward(commandBuffer_, viewBit, false, true, false);
            // Reflections draw particles without shadow maps and leave out planar shadows, flares
            // and debug drawing.
            steps_.DrawParticles(true, false, {}, nullptr);
            if (VolumeRenderer* volumes = renderer_.GetVolumeRenderer())
                volumes->Render(commandBuffer_, RefHolder<DAL_Texture>());
            materials.RenderOverlay(commandBuffer_, viewBit, MaterialEffect::PassTextures{}, true);
        }
        else
        {
            // When culling reports nothing to draw, only the sky in its lower quality and the
            // particles remain. Background particles still come before the scene's own, as in the
            // full path.
            if (skyVisible)
                steps_.DrawSky(false);
            if (renderer_.backgroundEffectCount > 0)
                steps_.DrawParticles(false, true, {}, nullptr);
            steps_.DrawParticles(true, false, {}, nullptr);
        }
        renderer_.reflectionPass = false;
        commandBuffer_->EndFramebuffer();
    }
    // Stands outside the framebuffer block so that the camera is restored even when the
    // framebuffer could not begin.
    renderer_.PopCamera();
}
