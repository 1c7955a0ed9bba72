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
    }
    quad_.Create(renderer_.device);
}

void HDRSimple::Init(std::uint32_t, std::uint32_t, const HDRPlacements&) {}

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
    HDRStageInputs::DrawQuadPass(commandBuffer, quad_, pass_, RefHolder<DAL_Framebuffer>());
    if (viewport != nullptr)
        HDRStageInputs::RestoreFullViewport(commandBuffer, renderer_.width, renderer_.height);
}

void HDRSimple::Resize(std::uint32_t, std::uint32_t, const HDRPlacements&) {}
