#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Renderbuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/PlanarShadows.h"
#include "render/RenderPath.h"
#include "render/ScenePathSteps.h"

#include <cstdint>

class EffectParameter;
class Renderer;

// The forward path: reflections and the sky's cube map, planar-shadow
// casters, then the scene into "MainFramebuffer" (solid materials, planar
// shadows, sky, blended materials, particles, volumes, overlays, flares,
// debug geometry), and with an HDR stage of kind 1 or 2 a depth resolve
// that writes the colour with its view-space depth in alpha.
class ForwardRenderPath : public RenderPath
{
public:
    // leftEye: the first path, whose targets a right-eye path shares.
    ForwardRenderPath(Renderer& renderer, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                      ForwardRenderPath* leftEye);
    ~ForwardRenderPath() override = default;

    std::int32_t GetType() const override { return kForward; }
    void Render() override;
    RefHolder<DAL_Texture2D> GetColorTarget() const override;
    void CreateTargets() override;
    RefHolder<DAL_Texture2D> GetTarget(std::uint32_t index) const override;
    void RefreshQuad() override;
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;

    // The scene colour's format for the renderer's HDR stage.
    static DAL_FormatWord ColorFormat(std::int32_t hdrKind);
    // The side of the square reflection targets at a quality level.
    static std::uint32_t GetReflectionSize(std::int32_t quality) { return ScenePathSteps::ReflectionSize(quality); }
    // Makes reflection plane index's targets when they do not exist yet.
    void EnsureReflectionTargets(std::uint32_t index);

    const RefHolder<DAL_Texture2D>& GetColourTexture() const { return colour_; }
    const RefHolder<DAL_Texture2D>& GetResolvedTexture() const { return resolved_; }
    const RefHolder<DAL_Texture2D>& GetDepthTexture() const { return depthTexture_; }
    const RefHolder<DAL_DepthStencil>& GetDepthStencil() const { return depthStencil_; }
    const RefHolder<DAL_Renderbuffer>& GetMultisampledColour() const { return multisampledColour_; }
    const RefHolder<DAL_Framebuffer>& GetMainFramebuffer() const { return mainFramebuffer_; }
    const RefHolder<DAL_Framebuffer>& GetResolveFramebuffer() const { return resolveFramebuffer_; }
    const RefHolder<DAL_Framebuffer>& GetReflectionFramebuffer(std::uint32_t index) const
    {
        return reflectionFramebuffers_[index];
    }
    // The depth-resolve pass the frame takes; null when it is skipped.
    EffectPass* GetResolvePass() const;
    EffectParameter* GetDepthParameter() const { return depthParameter_; }
    const RefHolder<PlanarShadows>& GetPlanarShadows() const { return planarShadows_; }

private:
    void MakeTargets();
    // The scene colour and "MainFramebuffer" over the depth already made or
    // shared.
    void MakeColourTargets();
    void ShareLeftTargets();
    void MakeResolvedColour(DAL_FormatWord format);
    void FindResolveEffect();
    void ReleaseTargets();
    const FullScreenQuad& Quad() const { return leftEye_ != nullptr ? leftEye_->quad_ : quad_; }
    void RenderReflection(std::uint32_t index);
    // The scene in the begun framebuffer after the background pre-pass.
    void DrawBackground(std::uint32_t viewMask, bool reflection, bool highQualitySky);
    void ResolveDepth();
    bool UsesHDRResolve() const;

    Renderer& renderer_;
    RefHolder<DAL_Commandbuffer> commandBuffer_;
    ScenePathSteps steps_{renderer_, commandBuffer_};
    ForwardRenderPath* leftEye_ = nullptr;
    RefHolder<DAL_Renderbuffer> multisampledColour_;
    RefHolder<DAL_DepthStencil> depthStencil_;
    RefHolder<DAL_Texture2D> depthTexture_;
    RefHolder<DAL_Rendertarget> depthView_;
    RefHolder<DAL_Texture2D> colour_;
    RefHolder<DAL_Rendertarget> colourView_;
    RefHolder<DAL_Framebuffer> mainFramebuffer_;
    RefHolder<DAL_Texture2D> resolved_;
    RefHolder<DAL_Rendertarget> resolvedView_;
    RefHolder<DAL_Framebuffer> resolveFramebuffer_;
    RefHolder<DAL_DepthStencil> reflectionDepth_;
    RefHolder<DAL_Texture2D> reflectionColours_[kReflectionTargets];
    RefHolder<DAL_Rendertarget> reflectionViews_[kReflectionTargets];
    RefHolder<DAL_Framebuffer> reflectionFramebuffers_[kReflectionTargets];
    RefHolder<Effect> resolveEffect_;
    EffectParameter* inverseProjection_ = nullptr;
    EffectParameter* colourParameter_ = nullptr;
    EffectParameter* depthParameter_ = nullptr;
    EffectParameter* viewport_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kAntiDiagonalCut};
    RefHolder<PlanarShadows> planarShadows_;
};
