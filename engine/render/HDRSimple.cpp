/*
 * Draws the scene colour to the caller's begun target in a single full-screen pass, with a second
 * variant that also takes the scene depth and inverse projection. The constructor finds both
 * passes and creates a quad for each; End and EndResolvingDepth then bind their inputs and draw.
 * Whether the depth variant can be used rests on resolvingPass_, which is set only when everything
 * it needs was found.
 */
#include "render/HDRSimple.h"

#include "dal/DAL_Texture.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "render/HDRStageInputs.h"
#include "render/Renderer.h"

HDRSimple::HDRSimple(Renderer& renderer) : renderer_(renderer)
{
    effect_ = EffectManager::Instance().GetEffect("DrawHDRSimple.efo");
    if (effect_)
    {
        viewport_ = effect_->FindParameter("IN_Viewport");
        sceneColor_ = effect_->FindParameter("IN_RendertargetMain");
        if (const EffectTechnique* technique = effect_->FindTechnique("RenderHDR");
            technique != nullptr && technique->GetPassCount() > 0)
            pass_ = technique->GetPass(0);
        if (viewport_ != nullptr)
            viewport_->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
        // Called only inside this check because it uses effect_ without testing it.
        FindResolvingPass();
    }
    quad_.Create(renderer_.device);
    resolvingQuad_.Create(renderer_.device);
}

void HDRSimple::FindResolvingPass()
{
    composite_ = effect_->FindParameter("IN_ColorTexture");
    depth_ = effect_->FindParameter("IN_DepthTexture");
    inverseProjection_ = effect_->FindParameter("IN_ProjectionMatrixInv");
    const EffectTechnique* technique = effect_->FindTechnique("RenderHDRResolvingDepth");
    // The pass is kept only if all three parameters exist, so a non-null resolvingPass_ lets
    // EndResolvingDepth use them without further checks.
    if (composite_ != nullptr && depth_ != nullptr && inverseProjection_ != nullptr && technique != nullptr &&
        technique->GetPassCount() > 0)
        resolvingPass_ = technique->GetPass(0);
}

void HDRSimple::Init(std::uint32_t, std::uint32_t, const HDRPlacements&) {}

// Nothing to prepare: all the drawing happens in End or EndResolvingDepth.
void HDRSimple::Begin(const RefHolder<DAL_Commandbuffer>&, const RefHolder<DAL_Texture2D>&) {}

void HDRSimple::End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                    const DAL_Rect* viewport)
{
    // Without a scene colour the caller's target keeps what it holds.
    if (!commandBuffer || !sceneColor)
        return;
    if (viewport != nullptr)
        HDRStageInputs::SetViewport(commandBuffer, *viewport);
    if (sceneColor_ != nullptr)
        sceneColor_->SetTexture(RefHolder<DAL_Texture>(sceneColor));
    // The empty framebuffer means no target of the stage's own: the draw goes to the one already
    // begun.
    HDRStageInputs::DrawQuadPass(commandBuffer, quad_, pass_, RefHolder<DAL_Framebuffer>());
    if (viewport != nullptr)
        HDRStageInputs::RestoreFullViewport(commandBuffer, renderer_.width, renderer_.height);
}

void HDRSimple::EndResolvingDepth(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                                  const RefHolder<DAL_Texture2D>& sceneColor, const SceneDepth& depth,
                                  const DAL_Rect* viewport)
{
    // Returns before the viewport is touched, so the begun target and its state stay as the caller
    // left them.
    if (!commandBuffer || !sceneColor || !depth.depth || resolvingPass_ == nullptr)
        return;
    if (viewport != nullptr)
        HDRStageInputs::SetViewport(commandBuffer, *viewport);
    composite_->SetTexture(RefHolder<DAL_Texture>(sceneColor));
    depth_->SetTexture(RefHolder<DAL_Texture>(depth.depth));
    // Hands over the address of the first float, so the matrix rows have to lie one after another
    // in memory.
    inverseProjection_->SetMatrix(&depth.inverseProjection.rows[0].x);
    HDRStageInputs::DrawQuadPass(commandBuffer, resolvingQuad_, resolvingPass_, RefHolder<DAL_Framebuffer>());
    if (viewport != nullptr)
        HDRStageInputs::RestoreFullViewport(commandBuffer, renderer_.width, renderer_.height);
}

// Either pass draws its full-screen quad without depth test or blending.
bool HDRSimple::WritesWholeTarget(const SceneDepth* depth) const
{
    // With a depth given the answer concerns EndResolvingDepth, so it asks for the depth texture,
    // pass and quad used there; with null it concerns End.
    if (depth != nullptr)
        return depth->depth && resolvingPass_ != nullptr && resolvingQuad_.IsReady();
    return pass_ != nullptr && quad_.IsReady();
}

// Nothing here depends on the size; the draws read the renderer's current width and height when
// they restore the viewport.
void HDRSimple::Resize(std::uint32_t, std::uint32_t, const HDRPlacements&) {}
