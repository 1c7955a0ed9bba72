/*
 * Draws a frame by deferred shading: geometry goes into a G-buffer, which feeds linear depth,
 * light accumulation, a composed image and the final colour. Reflection planes take a similar,
 * smaller route through a callback handed to the start of the frame. One depth buffer runs through
 * the G-buffer, lighting and composite steps, so the later ones begin without clearing it.
 * Framebuffers are built from views of the targets, so both are remade together on a resize. A
 * right-eye path borrows the first path's targets, effect and stages, so the first must be built
 * and resized before it and must outlive it.
 */
#include "render/DeferredRenderPath.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "render/HDRPostProcess.h"
#include "render/MaterialManager.h"
#include "render/ParticleRenderer.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/Renderer.h"
#include "render/SkyBox.h"
#include "render/VolumeRenderer.h"

#include <cstdio>

namespace
{
    // One clear colour per colour attachment. The widest framebuffer cleared with it, gBufferRef_,
    // has three.
    constexpr DAL_Colour kDeferredZeros[3] = {};

    RefHolder<DAL_Texture> AsTexture(const RefHolder<DAL_Texture2D>& texture)
    {
        return RefHolder<DAL_Texture>(texture);
    }
}

DeferredRenderPath::DeferredRenderPath(Renderer& renderer, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                       DeferredRenderPath* leftEye)
    : renderer_(renderer), commandBuffer_(commandBuffer), leftEye_(leftEye)
{
    // A right-eye path copies the holders and the raw parameter pointers, which stay usable
    // because resolveEffect_ is held here too. It creates no quad of its own: Quad() returns the
    // left path's, so leftEye_ is dereferenced on later draws as well.
    if (leftEye_ != nullptr)
    {
        ShareLeftTargets();
        resolveEffect_ = leftEye_->resolveEffect_;
        inverseProjection_ = leftEye_->inverseProjection_;
        projection_ = leftEye_->projection_;
        colourParameter_ = leftEye_->colourParameter_;
        depthParameter_ = leftEye_->depthParameter_;
        viewport_ = leftEye_->viewport_;
        composer_ = leftEye_->composer_;
        lighter_ = leftEye_->lighter_;
        planarShadows_ = leftEye_->planarShadows_;
        return;
    }
    // The renderer's start: the boot image shows between the parts.
    MakeScreenTargets();
    renderer_.RefreshBootImage();
    FindResolveEffect();
    quad_.Create(renderer_.device);
    composer_ = RefHolder<DeferredComposer>::Adopt(new DeferredComposer(renderer_));
    renderer_.RefreshBootImage();
    // GetWidth() and GetHeight() read the albedo texture, so the lighter gets the real target size
    // only because MakeScreenTargets() ran first.
    lighter_ = RefHolder<DeferredLighter>::Adopt(new DeferredLighter(renderer_, GetWidth(), GetHeight()));
    renderer_.RefreshBootImage();
    planarShadows_ = RefHolder<PlanarShadows>::Adopt(new PlanarShadows(renderer_));
}

DeferredRenderPath::~DeferredRenderPath()
{
    ReleaseReflectionTargets();
    composer_.Release();
    lighter_.Release();
    planarShadows_.Release();
}

DAL_FormatWord DeferredRenderPath::AccumulationFormat(const DAL_Device& device)
{
    // Both uses are tested because the lighter renders into these targets and the composer then
    // samples them. The packed format takes 4 bytes a pixel against 8: at 1920x1080 that is about
    // 8.3 MB against 16.6 MB for each of the two targets. It has no alpha and no sign, so lighting
    // must not depend on either.
    const bool packed = device.IsFormatSupported(DAL_FORMAT_R11G11B10_FLOAT, DAL_USAGE_TEXTURE, 0) &&
                        device.IsFormatSupported(DAL_FORMAT_R11G11B10_FLOAT, DAL_USAGE_RENDERTARGET_TEXTURE, 0);
    return packed ? DAL_FORMAT_R11G11B10_FLOAT : DAL_FORMAT_R16G16B16A16_FLOAT;
}

DAL_FormatWord DeferredRenderPath::LinearDepthFormat(const DAL_Device& device)
{
    // A half float is coarse far away: around a depth of 1000 its steps are 0.5, and its largest
    // value is 65504. R32F costs twice the memory.
    return device.IsFormatSupported(DAL_FORMAT_R16_FLOAT, DAL_USAGE_RENDERTARGET_TEXTURE, 0) ? DAL_FORMAT_R16_FLOAT
                                                                                              : DAL_FORMAT_R32_FLOAT;
}

void DeferredRenderPath::ChooseFormats()
{
    // Without a device the formats keep their member defaults, RGBA16F and R32F.
    if (renderer_.device == nullptr)
        return;
    accumulationFormat_ = AccumulationFormat(*renderer_.device);
    linearDepthFormat_ = LinearDepthFormat(*renderer_.device);
}

// Failure is silent: with no device the target is left as it was, and with no texture the view is
// not made. Callers find out later, when a framebuffer cannot begin or a holder tests empty.
void DeferredRenderPath::MakeTarget(Target& target, std::uint32_t width, std::uint32_t height,
                                    DAL_FormatWord format) const
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    device->CreateTexture2D(&target.texture, width, height, 1, format, false, true, false, false, 0, 0);
    if (target.texture)
        device->CreateRendertarget(&target.view, AsTexture(target.texture), format, 0, 0);
}

// Attaches the colours in list order from slot 0, so the list fixes which slot a shader output and
// a clear colour belong to. For gBuffer_ that is albedo 0, normal 1, self-illumination 2. The
// views are read here and now, so the targets must be made first, and a remade target needs its
// framebuffers remade too.
void DeferredRenderPath::MakeFramebuffer(RefHolder<DAL_Framebuffer>& framebuffer, const char* name,
                                         std::initializer_list<const Target*> colours, const Target* depth) const
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    device->CreateFramebuffer(&framebuffer, name, 0, 0);
    if (!framebuffer)
        return;
    std::uint32_t index = 0;
    for (const Target* colour : colours)
        framebuffer->SetRendertarget(colour->view, index++);
    // A null depth means the framebuffer has no depth attachment, which lets a pass drawn into it
    // sample the depth texture.
    if (depth != nullptr)
        framebuffer->SetDepthRendertarget(depth->view);
}

void DeferredRenderPath::MakeScreenTargets()
{
    // The formats must be settled before the accumulation and linear depth targets are made from
    // them.
    ChooseFormats();
    const std::uint32_t width = renderer_.width;
    const std::uint32_t height = renderer_.height;
    MakeTarget(depth_, width, height, DAL_FORMAT_D24_UNORM_S8_UINT);
    MakeTarget(albedo_, width, height, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(normal_, width, height, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(selfIllumination_, width, height, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(diffuse_, width, height, accumulationFormat_);
    MakeTarget(specular_, width, height, accumulationFormat_);
    MakeFramebuffer(gBuffer_, "GBuffer", {&albedo_, &normal_, &selfIllumination_}, &depth_);
    MakeTarget(linearDepth_, width, height, linearDepthFormat_);
    // No depth is attached, because the pass drawn here samples depth_ to produce the linear
    // depth.
    MakeFramebuffer(linearZ_, "LinearZ", {&linearDepth_}, nullptr);
    MakeFramebuffer(accumulation_, "Accumulation", {&diffuse_, &specular_}, &depth_);
    MakeTarget(composite_, width, height, DAL_FORMAT_R16G16B16A16_FLOAT);
    MakeFramebuffer(mainComposite_, "MainComposite", {&composite_}, &depth_);
    MakeOwnFinalColour();
}

// The final colour serves twice in a frame. Through gBufferAO_ it first holds the background layer
// that the composer reads; after composition, the resolve through finalAlone_ overwrites it with
// the finished colour. finalAlone_ leaves the depth out so that the resolve can sample depth_,
// while final_ attaches it for what is drawn afterwards.
void DeferredRenderPath::MakeOwnFinalColour()
{
    MakeTarget(finalColour_, renderer_.width, renderer_.height, DAL_FORMAT_R16G16B16A16_FLOAT);
    MakeFramebuffer(gBufferAO_, "GBufferAO", {&finalColour_}, &depth_);
    MakeFramebuffer(final_, "Final", {&finalColour_}, &depth_);
    MakeFramebuffer(finalAlone_, "FinalAlone", {&finalColour_}, nullptr);
}

// Copies whatever the left path holds at this moment. After a resize the left path must therefore
// run CreateTargets() first, or this path would keep the old targets.
void DeferredRenderPath::ShareLeftTargets()
{
    accumulationFormat_ = leftEye_->accumulationFormat_;
    linearDepthFormat_ = leftEye_->linearDepthFormat_;
    depth_ = leftEye_->depth_;
    albedo_ = leftEye_->albedo_;
    normal_ = leftEye_->normal_;
    selfIllumination_ = leftEye_->selfIllumination_;
    diffuse_ = leftEye_->diffuse_;
    specular_ = leftEye_->specular_;
    gBuffer_ = leftEye_->gBuffer_;
    linearDepth_ = leftEye_->linearDepth_;
    linearZ_ = leftEye_->linearZ_;
    accumulation_ = leftEye_->accumulation_;
    composite_ = leftEye_->composite_;
    mainComposite_ = leftEye_->mainComposite_;
    // This comes last because two of the framebuffers it makes attach the depth_ just copied.
    MakeOwnFinalColour();
}

void DeferredRenderPath::ReleaseScreenTargets()
{
    for (Target* target : {&depth_, &albedo_, &normal_, &selfIllumination_, &finalColour_, &linearDepth_, &diffuse_,
                           &specular_, &composite_})
        *target = Target{};
    for (RefHolder<DAL_Framebuffer>* framebuffer :
         {&gBuffer_, &gBufferAO_, &linearZ_, &accumulation_, &final_, &finalAlone_, &mainComposite_})
        framebuffer->Release();
}

// Leaves reflectionColours_ and reflections_ in place. Reflection sizes come from the renderer's
// quality and not from the screen size, so a new screen size alone does not make them wrong.
void DeferredRenderPath::ReleaseReflectionTargets()
{
    reflectionDepth_ = Target{};
    for (Target* target : {&albedoCopy_, &normalCopy_, &selfIlluminationCopy_, &skyLayerCopy_, &linearDepthCopy_,
                           &diffuseCopy_, &specularCopy_})
        *target = Target{};
    for (RefHolder<DAL_Framebuffer>* framebuffer : {&gBufferRef_, &gBufferRefAO_, &linearZRef_, &accumulationRef_})
        framebuffer->Release();
    for (RefHolder<DAL_Framebuffer>& framebuffer : reflectionWithZ_)
        framebuffer.Release();
}

// The parameter pointers stay null if the effect or a parameter is not found, and ResolveDepth()
// checks for that before it uses them.
void DeferredRenderPath::FindResolveEffect()
{
    resolveEffect_ = EffectManager::Instance().GetEffect("DepthResolve.efo");
    if (!resolveEffect_)
        return;
    inverseProjection_ = resolveEffect_->FindParameter("IN_ProjectionMatrixInv");
    projection_ = resolveEffect_->FindParameter("IN_ProjectionMatrix");
    colourParameter_ = resolveEffect_->FindParameter("IN_ColorTexture");
    depthParameter_ = resolveEffect_->FindParameter("IN_DepthTexture");
    viewport_ = resolveEffect_->FindParameter("IN_Viewport");
    // Set once here, since it does not depend on the camera or the screen size; ResolveDepth()
    // sets the other parameters for each draw.
    if (viewport_ != nullptr)
        viewport_->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
}

void DeferredRenderPath::CreateTargets()
{
    if (planarShadows_)
        planarShadows_->Resize();
    // Released before anything is made, so this path does not hold old and new targets at once. It
    // also means that a target whose creation fails ends up empty instead of keeping its old size.
    ReleaseScreenTargets();
    // The lighter is shared and is resized by the first path, so the right eye just takes the new
    // targets over.
    if (leftEye_ != nullptr)
    {
        ReleaseReflectionTargets();
        ShareLeftTargets();
        return;
    }
    MakeScreenTargets();
    // Must follow MakeScreenTargets(), because the size is read from the new albedo texture.
    if (lighter_)
        lighter_->Resize(GetWidth(), GetHeight());
}

// Gives an empty holder for an index out of range, and also for a plane whose target has not been
// made yet.
RefHolder<DAL_Texture2D> DeferredRenderPath::GetTarget(std::uint32_t index) const
{
    return index < kReflectionTargets ? reflectionColours_[index].texture : RefHolder<DAL_Texture2D>();
}

void DeferredRenderPath::RefreshQuad()
{
    // The quad and the stages belong to both eyes, so the first path's call restores them for the
    // pair.
    if (leftEye_ != nullptr)
        return;
    if (composer_)
        composer_->RestoreResources();
    if (lighter_)
        lighter_->RestoreResources();
    quad_.Refill();
    if (planarShadows_)
        planarShadows_->RestoreResources();
}

std::uint32_t DeferredRenderPath::GetWidth() const
{
    // The real texture size wins over the renderer's. If the renderer's size changes before
    // CreateTargets() runs, the viewport still fits the targets in use.
    return albedo_.texture ? albedo_.texture->GetWidth() : renderer_.width;
}

std::uint32_t DeferredRenderPath::GetHeight() const
{
    return albedo_.texture ? albedo_.texture->GetHeight() : renderer_.height;
}

void DeferredRenderPath::EnsureReflectionTarget(std::uint32_t index)
{
    // The framebuffer marks the plane as done, so calling this every frame costs just this test.
    if (index >= kReflectionTargets || reflections_[index])
        return;
    if (leftEye_ != nullptr)
    {
        // The left path makes the target if it has to, and this one copies the holders.
        // GetTarget() then returns the same texture for both eyes.
        leftEye_->EnsureReflectionTarget(index);
        reflectionColours_[index] = leftEye_->reflectionColours_[index];
        reflections_[index] = leftEye_->reflections_[index];
        return;
    }
    const std::uint32_t size = ScenePathSteps::ReflectionSize(renderer_.quality);
    MakeTarget(reflectionColours_[index], size, size, DAL_FORMAT_R16G16B16A16_FLOAT);
    char name[32];
    // The longest name fits: 11 characters, up to 10 digits and the terminator make 22 of the 32
    // bytes.
    std::snprintf(name, sizeof(name), "Reflection_%u", index);
    MakeFramebuffer(reflections_[index], name, {&reflectionColours_[index]}, nullptr);
}

// Works in two stages. A depthOnly call makes the depth and stops; a later full call finds no
// albedo view, keeps that depth and adds the rest. Once the albedo view exists, both kinds of call
// return at once. One set serves all planes, so its contents last until the next plane is drawn.
void DeferredRenderPath::EnsureReflectionGBuffer(bool depthOnly)
{
    if (albedoCopy_.view)
        return;
    const std::uint32_t size = ScenePathSteps::ReflectionSize(renderer_.quality);
    if (!reflectionDepth_.view)
        MakeTarget(reflectionDepth_, size, size, DAL_FORMAT_D24_UNORM_S8_UINT);
    if (depthOnly)
        return;
    MakeTarget(albedoCopy_, size, size, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(normalCopy_, size, size, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(selfIlluminationCopy_, size, size, DAL_FORMAT_R8G8B8A8_UNORM);
    MakeTarget(skyLayerCopy_, size, size, DAL_FORMAT_R16G16B16A16_FLOAT);
    MakeTarget(linearDepthCopy_, size, size, linearDepthFormat_);
    MakeTarget(diffuseCopy_, size, size, accumulationFormat_);
    MakeTarget(specularCopy_, size, size, accumulationFormat_);
    MakeFramebuffer(gBufferRef_, "GBufferRef", {&albedoCopy_, &normalCopy_, &selfIlluminationCopy_},
                    &reflectionDepth_);
    MakeFramebuffer(gBufferRefAO_, "GBufferRefAO", {&skyLayerCopy_}, &reflectionDepth_);
    MakeFramebuffer(linearZRef_, "LinearZRef", {&linearDepthCopy_}, nullptr);
    MakeFramebuffer(accumulationRef_, "AccumulationRef", {&diffuseCopy_, &specularCopy_}, &reflectionDepth_);
}

void DeferredRenderPath::EnsureReflectionWithZ(std::uint32_t index)
{
    // The depth must exist before the framebuffer below attaches it. The plane's colour must exist
    // as well, which is why RenderReflection() calls EnsureReflectionTarget() earlier.
    EnsureReflectionGBuffer(true);
    if (index >= kReflectionTargets || reflectionWithZ_[index])
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "ReflectionWithZ_%u", index);
    MakeFramebuffer(reflectionWithZ_[index], name, {&reflectionColours_[index]}, &reflectionDepth_);
}

// Returns false when nothing was begun, and the caller must then skip both its draws and
// EndFramebuffer(). One flag clears depth and stencil together. colours may be null when
// clearColour is false.
bool DeferredRenderPath::Begin(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour,
                               bool clearDepthStencil, const DAL_Colour* colours, const DAL_Rect& viewport) const
{
    if (!framebuffer || !commandBuffer_->BeginFramebuffer(framebuffer, clearColour, clearDepthStencil,
                                                          clearDepthStencil, 1.0f, 0, colours))
        return false;
    // The renderer keeps its own copy of the viewport, so it is updated together with the command
    // buffer's.
    renderer_.SetCurrentViewport(viewport);
    commandBuffer_->SetViewport(viewport, 0.0f, 1.0f);
    return true;
}

// Draws a full-screen pass of the resolve effect into the framebuffer the caller has begun, which
// must not have the sampled depth attached. "p2" and "p2_oblique" fill linear depth for the scene
// and for reflections; "p0" writes the final colour. If the effect or pass is missing it draws
// nothing, and the target keeps its old contents.
void DeferredRenderPath::ResolveDepth(const char* passName, const Camera& camera,
                                      const RefHolder<DAL_Texture2D>& colour,
                                      const RefHolder<DAL_Texture2D>& depth) const
{
    const EffectTechnique* technique = resolveEffect_ ? resolveEffect_->GetTechnique(0) : nullptr;
    EffectPass* pass = technique != nullptr ? technique->FindPass(passName) : nullptr;
    if (pass == nullptr)
        return;
    if (inverseProjection_ != nullptr)
        inverseProjection_->SetMatrix(&camera.inverseProjectionMatrix.rows[0].x);
    if (projection_ != nullptr)
        projection_->SetMatrix(&camera.projectionMatrix.rows[0].x);
    // An empty colour leaves the parameter as it was, since the linear depth passes are called
    // without one.
    if (colour && colourParameter_ != nullptr)
        colourParameter_->SetTexture(AsTexture(colour));
    if (depthParameter_ != nullptr)
        depthParameter_->SetTexture(AsTexture(depth));
    Quad().Draw(commandBuffer_, pass);
}

void DeferredRenderPath::Render()
{
    // Cleared before the early return below, so that a skipped frame makes GetColorTarget() return
    // the final colour and GetUnresolvedDepth() return null.
    colourResolveLeftToHDR_ = false;
    bool ownedAlready = false;
    // When StartFrame() returns false the frame is dropped without EndFrame(). Otherwise
    // EndFrame() must run, even with no camera, and it needs the ownedAlready value filled in
    // here.
    if (!steps_.StartFrame(ownedAlready, [this](std::uint32_t plane) { RenderReflection(plane); },
                           planarShadows_.Get()))
        return;
    DAL_Rect viewport;
    viewport.right = static_cast<std::int32_t>(GetWidth());
    viewport.bottom = static_cast<std::int32_t>(GetHeight());
    if (renderer_.camera != nullptr)
        RenderScene(viewport);
    steps_.EndFrame(ownedAlready);
}

// The resolve's full-screen pass and the HDR stage's read of its target
// cost as much as the stage's own pass: it does both at once when it can,
// nothing is drawn over the resolved colour, and no other eye's frame
// overwrites the composite target before the stage reads it.
bool DeferredRenderPath::LeavesColourResolveToHDR() const
{
    // Post particles count as present when the list has entries and they have triangles. They are
    // drawn over the resolved colour and so force the resolve to happen here: a list of 5 entries
    // with 0 triangles does not, one with 12 does.
    const ParticleRenderer* particles = renderer_.particleRenderer.get();
    const bool postParticles =
        particles != nullptr && !particles->GetDrawList().empty() && particles->GetPostTriangles() != 0;
    return leftEye_ == nullptr && !renderer_.stereoActive && renderer_.hdr && renderer_.hdr->ResolvesSceneDepth() &&
           !postParticles;
}

bool DeferredRenderPath::ComposerCoversEveryPixel(bool background) const
{
    // False without a composer, so a true result also promises that composer_ can be dereferenced.
    return composer_ && composer_->CoversEveryPixel(background);
}

// The background layer into the whole composite target by a copy: the
// software rasterizer copies memory many times faster than it runs the
// composer's background pass over the uncovered pixels, and the compose pass
// overwrites the covered ones.
bool DeferredRenderPath::CopyBackgroundLayer(const DAL_Rect& viewport) const
{
    // Begun without a clear because the bound final colour is the source of the copy. composite_
    // is not attached to this framebuffer, so it is free to be the destination. On false the
    // caller lets the composer draw the background instead.
    if (!composite_.texture || !Begin(finalAlone_, false, false, nullptr, viewport))
        return false;
    commandBuffer_->CopyFramebufferToTexture(AsTexture(composite_.texture), 0, 0, 0);
    commandBuffer_->EndFramebuffer();
    return true;
}

void DeferredRenderPath::RenderScene(const DAL_Rect& viewport)
{
    MaterialManager& materials = MaterialManager::Instance();
    Camera& camera = *renderer_.camera;
    camera.Update();
    const DAL_Colour clear = steps_.ClearColour();
    const bool background = steps_.HasBackgroundLayer();
    const bool skyVisible = steps_.SkyBoxVisible();
    ShadowMaps* shadowMaps = renderer_.GetShadowMaps();
    // Sky and background items go into the final colour target, which is unused until the resolve.
    // This needs its own depth clear, and the G-buffer clears the depth again, so background depth
    // does not hide the scene.
    if (background && Begin(gBufferAO_, true, true, &clear, viewport))
    {
        materials.RenderForward(commandBuffer_, RenderItem::kMainView, true, false, true);
        if (skyVisible)
            steps_.DrawSky(true);
        materials.RenderForward(commandBuffer_, RenderItem::kMainView, false, false, true);
        if (renderer_.backgroundEffectCount > 0)
            steps_.DrawParticles(false, true, {}, nullptr);
        commandBuffer_->EndFramebuffer();
    }
    // The first frames make each pass's shaders: the boot image shows
    // between the passes until the game presents its own frames.
    renderer_.RefreshBootImage();
    // The albedo slot gets the frame's clear colour; normal and self-illumination start at zero.
    const DAL_Colour gBufferClears[3] = {clear, {}, {}};
    if (Begin(gBuffer_, true, true, gBufferClears, viewport))
    {
        materials.RenderGBuffer(commandBuffer_, RenderItem::kMainView, true, false);
        commandBuffer_->EndFramebuffer();
    }
    renderer_.RefreshBootImage();
    // No clear is needed, as the full-screen pass rewrites the target. It must come after the
    // G-buffer, whose depth it converts, and before the lighter, which reads the result.
    if (Begin(linearZ_, false, false, nullptr, viewport))
    {
        ResolveDepth("p2", camera, {}, depth_.texture);
        commandBuffer_->EndFramebuffer();
    }
    renderer_.RefreshBootImage();
    if (lighter_)
    {
        lighter_->RenderShadowsOnly(commandBuffer_, shadowMaps, normal_.texture, linearDepth_.texture);
        renderer_.RefreshBootImage();
        // The sun's pass and the composer share the depth test that keeps
        // the pixels where geometry was drawn: what the sun writes is all
        // the composer reads.
        const bool clearAccumulation = !lighter_->LightsEveryGeometryPixel(shadowMaps);
        // The depth is kept: it is the G-buffer's, and the light passes test against it.
        if (Begin(accumulation_, clearAccumulation, false, kDeferredZeros, viewport))
        {
            lighter_->RenderMainDiffuse(commandBuffer_, shadowMaps, normal_.texture, linearDepth_.texture);
            lighter_->RenderLights(Vector4{}, commandBuffer_, normal_.texture, linearDepth_.texture, false,
                                   accumulation_, viewport, GetRenderItems(), GetRenderItemCount());
            commandBuffer_->EndFramebuffer();
        }
        renderer_.RefreshBootImage();
        // Runs after the accumulation framebuffer has ended; its result reaches the composer
        // through GetOcclusionTexture().
        lighter_->RenderSSAO(commandBuffer_, normal_.texture, linearDepth_.texture);
    }
    renderer_.RefreshBootImage();
    // The copy begins and ends a framebuffer of its own, so it has to happen before mainComposite_
    // is begun.
    const bool backgroundCopied = ComposerCoversEveryPixel(background) && CopyBackgroundLayer(viewport);
    // The colour is cleared just when neither the sky nor the composer will fill the gaps. With a
    // visible sky, or a composer that covers every pixel, the clear would be wasted work.
    if (Begin(mainComposite_, !skyVisible && !ComposerCoversEveryPixel(background), false, &clear, viewport))
    {
        // The composer's background pass is dropped when the layer was copied and
        // FillBackgroundAlpha() succeeded; if either failed, the pass runs as usual. With no
        // background layer the value is false and the alpha fill is not tried. composer_ needs no
        // null test, because backgroundCopied cannot be true without it.
        const bool backgroundPass = background && !(backgroundCopied && composer_->FillBackgroundAlpha(commandBuffer_));
        if (composer_)
            composer_->Compose(commandBuffer_, albedo_.texture, normal_.texture, selfIllumination_.texture,
                               linearDepth_.texture, diffuse_.texture, specular_.texture,
                               lighter_ ? lighter_->GetOcclusionTexture() : RefHolder<DAL_Texture2D>(),
                               finalColour_.texture, backgroundPass);
        const bool solidDrawn = materials.RenderForward(commandBuffer_, RenderItem::kMainView, true, false, false);
        if (planarShadows_)
            planarShadows_->Apply(commandBuffer_);
        // With a background layer the sky is already in it, and drawing it again would be double
        // work. Otherwise it comes after the solid items.
        if (!background && skyVisible)
            steps_.DrawSky(true);
        // Solid forward materials changed the depth the soft passes read.
        if (solidDrawn)
        {
            // linearZ_ is another framebuffer, so the composite has to be ended, the linear depth
            // rebuilt from the changed depth_, and the composite begun again.
            commandBuffer_->EndFramebuffer();
            if (Begin(linearZ_, false, false, nullptr, viewport))
            {
                ResolveDepth("p2", camera, {}, depth_.texture);
                commandBuffer_->EndFramebuffer();
            }
            // No clears this time: the composed colour and the depth so far must survive the
            // interruption.
            Begin(mainComposite_, false, false, nullptr, viewport);
        }
        // The non-solid items follow the solid ones and the sky, so that they go over finished
        // colour.
        materials.RenderForward(commandBuffer_, RenderItem::kMainView, false, false, false);
        steps_.DrawParticles(true, false, linearDepth_.texture, shadowMaps);
        if (VolumeRenderer* volumes = renderer_.GetVolumeRenderer())
            volumes->Render(commandBuffer_, AsTexture(linearDepth_.texture));
        materials.RenderOverlay(commandBuffer_, RenderItem::kMainView,
                                MaterialEffect::PassTextures{RefHolder<DAL_Texture>(), AsTexture(linearDepth_.texture),
                                                             RefHolder<DAL_Texture>()},
                                false);
        steps_.DrawFlares();
        renderer_.RenderDebugDraw(commandBuffer_);
        commandBuffer_->EndFramebuffer();
    }
    renderer_.RefreshBootImage();
    if (LeavesColourResolveToHDR())
    {
        camera.Update();
        // The HDR stage needs the matrix as well as the depth texture, to do the conversion that
        // ResolveDepth() would have done. The accessors expose both this and the composite target
        // once the flag below is set.
        unresolvedDepth_ = {depth_.texture, camera.inverseProjectionMatrix};
        colourResolveLeftToHDR_ = true;
        return;
    }
    // Overwrites the background layer kept in the final colour, so it must come after the composer
    // has read it.
    ResolveFinalColour(viewport);
    renderer_.RefreshBootImage();
    if (Begin(final_, false, false, nullptr, viewport))
    {
        // Post particles read the scene from composite_ while they draw into the final colour, so
        // they do not sample the colour target they write.
        if (ParticleRenderer* particles = renderer_.particleRenderer.get())
            particles->RenderPost(commandBuffer_, composite_.texture, depth_.texture, false);
        commandBuffer_->EndFramebuffer();
    }
}

void DeferredRenderPath::ResolveFinalColour(const DAL_Rect& viewport)
{
    Camera* camera = renderer_.camera;
    // Checked again because this method is public and can be called outside RenderScene().
    if (camera == nullptr || !Begin(finalAlone_, false, false, nullptr, viewport))
        return;
    camera->Update();
    ResolveDepth("p0", *camera, composite_.texture, depth_.texture);
    commandBuffer_->EndFramebuffer();
}

void DeferredRenderPath::RenderReflection(std::uint32_t index)
{
    const auto plane = static_cast<std::int32_t>(index);
    // A plane with no items returns before any target is made, so unused planes cost no memory.
    if (renderer_.reflectionPlanes[plane].items.empty())
        return;
    // Comes before the left-eye return on purpose: a right-eye path draws no reflections but still
    // has to pick up the shared holders.
    EnsureReflectionTarget(index);
    Camera* camera = renderer_.camera;
    // Both eyes read the first path's reflections.
    if (!reflections_[index] || leftEye_ != nullptr || camera == nullptr)
        return;
    // SetReflection() changes the renderer's camera in place. There is no return between here and
    // PopCamera(), so the scene gets its own camera back.
    renderer_.PushCamera();
    camera->SetReflection(renderer_.reflectionPlanes[plane].plane, 1.0f, camera->farDistance, true);
    camera->Update();
    DAL_Rect viewport;
    const RefHolder<DAL_Texture2D>& colour = reflectionColours_[index].texture;
    viewport.right = static_cast<std::int32_t>(colour ? colour->GetWidth() : 0);
    viewport.bottom = static_cast<std::int32_t>(colour ? colour->GetHeight() : 0);
    // Each plane has its own view bit: plane 0 uses kFirstReflectionView itself and plane 2 uses
    // that value shifted left by 2, four times as large. Culling and drawing must be given the
    // same bit.
    const std::uint32_t viewBit = RenderItem::kFirstReflectionView << index;
    renderer_.reflectionPass = true;
    // Culling must follow camera->Update(), because it uses the reflected view-projection matrix.
    // If no item is in view, the plane gets just sky and particles, and the G-buffer copies are
    // not made for it.
    if (renderer_.CullRenderItems(viewBit, camera->viewProjectionMatrix))
        RenderReducedPipeline(index, viewBit, viewport);
    else
    {
        EnsureReflectionGBuffer(true);
        EnsureReflectionWithZ(index);
        if (Begin(reflectionWithZ_[index], true, true, kDeferredZeros, viewport))
        {
            if (steps_.SkyBoxVisible())
                steps_.DrawSky(true);
            if (renderer_.backgroundEffectCount > 0)
                steps_.DrawParticles(false, true, {}, nullptr);
            steps_.DrawParticles(true, false, {}, nullptr);
            commandBuffer_->EndFramebuffer();
        }
    }
    // Must be reset here, or the main scene drawn later in the frame would still count as a
    // reflection.
    renderer_.reflectionPass = false;
    renderer_.PopCamera();
}

// The scene's own pipeline at the reflection size for the items flagged for
// this plane's view: no shadow maps, no occlusion and no items handed to
// the light pass.
void DeferredRenderPath::RenderReducedPipeline(std::uint32_t index, std::uint32_t viewBit, const DAL_Rect& viewport)
{
    // The full set is made first; the call inside EnsureReflectionWithZ() then finds it and
    // returns at once.
    EnsureReflectionGBuffer(false);
    EnsureReflectionWithZ(index);
    MaterialManager& materials = MaterialManager::Instance();
    const Camera& camera = *renderer_.camera;
    const bool background = steps_.HasBackgroundLayer();
    const bool skyVisible = steps_.SkyBoxVisible();
    if (background && Begin(gBufferRefAO_, true, true, kDeferredZeros, viewport))
    {
        materials.RenderForward(commandBuffer_, viewBit, true, true, true);
        if (skyVisible)
            steps_.DrawSky(true);
        materials.RenderForward(commandBuffer_, viewBit, false, true, true);
        if (renderer_.backgroundEffectCount > 0)
            steps_.DrawParticles(false, true, {}, nullptr);
        commandBuffer_->EndFramebuffer();
    }
    // Also clears the reflection depth, which the planes share, so nothing from the background
    // layer or an earlier plane hides this plane's items.
    if (Begin(gBufferRef_, true, true, kDeferredZeros, viewport))
    {
        materials.RenderGBuffer(commandBuffer_, viewBit, true, true);
        commandBuffer_->EndFramebuffer();
    }
    if (Begin(linearZRef_, false, false, nullptr, viewport))
    {
        ResolveDepth("p2_oblique", camera, {}, reflectionDepth_.texture);
        commandBuffer_->EndFramebuffer();
    }
    // Cleared without asking the lighter whether it covers every pixel, unlike in the main scene.
    if (lighter_ && Begin(accumulationRef_, true, false, kDeferredZeros, viewport))
    {
        lighter_->RenderMainDiffuse(commandBuffer_, nullptr, normalCopy_.texture, linearDepthCopy_.texture);
        lighter_->RenderLights(renderer_.reflectionPlanes[static_cast<std::int32_t>(index)].plane, commandBuffer_,
                               normalCopy_.texture, linearDepthCopy_.texture, true, accumulationRef_, viewport,
                               nullptr, 0);
        commandBuffer_->EndFramebuffer();
    }
    // The depth is kept because reflectionWithZ_ and gBufferRef_ attach the same one, so forward
    // items are hidden correctly behind G-buffer geometry.
    if (Begin(reflectionWithZ_[index], !skyVisible && !ComposerCoversEveryPixel(background), false, kDeferredZeros,
              viewport))
    {
        // The empty texture stands for no occlusion. There is no copied background here, so the
        // composer draws that layer whenever there is one.
        if (composer_)
            composer_->Compose(commandBuffer_, albedoCopy_.texture, normalCopy_.texture,
                               selfIlluminationCopy_.texture, linearDepthCopy_.texture, diffuseCopy_.texture,
                               specularCopy_.texture, RefHolder<DAL_Texture2D>(), skyLayerCopy_.texture, background);
        // Whether solids were drawn does not matter here: the particles and volumes below are
        // given no linear depth, so it need not be rebuilt.
        materials.RenderForward(commandBuffer_, viewBit, true, true, false);
        if (!background && skyVisible)
            steps_.DrawSky(true);
        materials.RenderForward(commandBuffer_, viewBit, false, true, false);
        steps_.DrawParticles(true, false, {}, nullptr);
        if (VolumeRenderer* volumes = renderer_.GetVolumeRenderer())
            volumes->Render(commandBuffer_, RefHolder<DAL_Texture>());
        materials.RenderOverlay(commandBuffer_, viewBit, MaterialEffect::PassTextures{}, true);
        commandBuffer_->EndFramebuffer();
    }
    commandBuffer_->ResetState(true);
}
