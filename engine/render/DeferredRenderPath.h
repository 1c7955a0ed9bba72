#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"
#include "render/DeferredComposer.h"
#include "render/DeferredLighter.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/PlanarShadows.h"
#include "render/RenderPath.h"
#include "render/ScenePathSteps.h"

#include <cstdint>
#include <initializer_list>

class Camera;
class EffectParameter;
class Renderer;

// The game's path: the scene into a G-buffer (albedo, normal,
// self-illumination), linear depth, light accumulation by the deferred
// lighter, composition into "MainComposite", forward materials, sky,
// particles, volumes and overlays on top, then the colour with view-space
// depth in alpha into the final colour the HDR stage reads. Planar
// reflections go through the same pipeline at a reduced size.
class DeferredRenderPath : public RenderPath
{
public:
    // A texture and the view it is rendered through.
    struct Target
    {
        RefHolder<DAL_Texture2D> texture;
        RefHolder<DAL_Rendertarget> view;
    };

    // leftEye: the first path, whose targets and stages a right-eye path
    // shares; null for the first path.
    DeferredRenderPath(Renderer& renderer, const RefHolder<DAL_Commandbuffer>& commandBuffer,
                       DeferredRenderPath* leftEye);
    ~DeferredRenderPath() override;

    std::int32_t GetType() const override { return kDeferred; }
    void Render() override;
    // The composite target when the HDR stage resolves the frame's colour.
    RefHolder<DAL_Texture2D> GetColorTarget() const override
    {
        return colourResolveLeftToHDR_ ? composite_.texture : finalColour_.texture;
    }
    const SceneDepth* GetUnresolvedDepth() const override
    {
        return colourResolveLeftToHDR_ ? &unresolvedDepth_ : nullptr;
    }
    void CreateTargets() override;
    RefHolder<DAL_Texture2D> GetTarget(std::uint32_t index) const override;
    void RefreshQuad() override;
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;

    // R11G11B10 when the device samples and renders it, else RGBA16F.
    static DAL_FormatWord AccumulationFormat(const DAL_Device& device);
    // R16F when the device renders it, else R32F.
    static DAL_FormatWord LinearDepthFormat(const DAL_Device& device);

    const Target& GetDepth() const { return depth_; }
    const Target& GetAlbedo() const { return albedo_; }
    const Target& GetNormal() const { return normal_; }
    const Target& GetLinearDepth() const { return linearDepth_; }
    const Target& GetDiffuseAccumulation() const { return diffuse_; }
    const Target& GetSpecularAccumulation() const { return specular_; }
    const Target& GetSelfIllumination() const { return selfIllumination_; }
    const Target& GetComposite() const { return composite_; }
    const Target& GetReflectionColour(std::uint32_t index) const { return reflectionColours_[index]; }
    const Target& GetReflectionAlbedo() const { return albedoCopy_; }
    const RefHolder<DAL_Framebuffer>& GetGBuffer() const { return gBuffer_; }
    const RefHolder<DAL_Framebuffer>& GetGBufferAO() const { return gBufferAO_; }
    const RefHolder<DAL_Framebuffer>& GetLinearZ() const { return linearZ_; }
    const RefHolder<DAL_Framebuffer>& GetAccumulation() const { return accumulation_; }
    const RefHolder<DAL_Framebuffer>& GetMainComposite() const { return mainComposite_; }
    const RefHolder<DAL_Framebuffer>& GetFinal() const { return final_; }
    const RefHolder<DAL_Framebuffer>& GetFinalAlone() const { return finalAlone_; }
    const RefHolder<DAL_Framebuffer>& GetReflectionWithZ(std::uint32_t index) const
    {
        return reflectionWithZ_[index];
    }
    const RefHolder<DAL_Framebuffer>& GetGBufferRef() const { return gBufferRef_; }
    const RefHolder<DeferredComposer>& GetComposer() const { return composer_; }
    const RefHolder<DeferredLighter>& GetLighter() const { return lighter_; }
    const RefHolder<PlanarShadows>& GetPlanarShadows() const { return planarShadows_; }

    // Reflection plane index's colour and "Reflection_%i" framebuffer.
    void EnsureReflectionTarget(std::uint32_t index);
    // The reflection depth and, unless depthOnly, the reflection G-buffer,
    // linear depth and accumulation copies with their framebuffers.
    void EnsureReflectionGBuffer(bool depthOnly);
    // "ReflectionWithZ_%i": reflection colour index over the reflection depth.
    void EnsureReflectionWithZ(std::uint32_t index);
    // The composite's colour with the view-space depth of the depth buffer
    // in alpha into the final colour, which the HDR stage reads.
    void ResolveFinalColour(const DAL_Rect& viewport);

private:
    void ChooseFormats();
    void MakeScreenTargets();
    void MakeOwnFinalColour();
    void ShareLeftTargets();
    void ReleaseScreenTargets();
    void ReleaseReflectionTargets();
    void FindResolveEffect();
    void MakeTarget(Target& target, std::uint32_t width, std::uint32_t height, DAL_FormatWord format) const;
    void MakeFramebuffer(RefHolder<DAL_Framebuffer>& framebuffer, const char* name,
                         std::initializer_list<const Target*> colours, const Target* depth) const;
    const FullScreenQuad& Quad() const { return leftEye_ != nullptr ? leftEye_->quad_ : quad_; }
    bool Begin(const RefHolder<DAL_Framebuffer>& framebuffer, bool clearColour, bool clearDepthStencil,
               const DAL_Colour* colours, const DAL_Rect& viewport) const;
    void ResolveDepth(const char* passName, const Camera& camera, const RefHolder<DAL_Texture2D>& colour,
                      const RefHolder<DAL_Texture2D>& depth) const;
    bool LeavesColourResolveToHDR() const;
    // Whether the composite target's clear would be overwritten whole.
    bool ComposerCoversEveryPixel(bool background) const;
    bool CopyBackgroundLayer(const DAL_Rect& viewport) const;
    void RenderScene(const DAL_Rect& viewport);
    void RenderReflection(std::uint32_t index);
    void RenderReducedPipeline(std::uint32_t index, std::uint32_t viewBit, const DAL_Rect& viewport);

    Renderer& renderer_;
    RefHolder<DAL_Commandbuffer> commandBuffer_;
    ScenePathSteps steps_{renderer_, commandBuffer_};
    DeferredRenderPath* leftEye_ = nullptr;
    DAL_FormatWord accumulationFormat_ = DAL_FORMAT_R16G16B16A16_FLOAT;
    DAL_FormatWord linearDepthFormat_ = DAL_FORMAT_R32_FLOAT;
    RefHolder<PlanarShadows> planarShadows_;
    Target reflectionColours_[kReflectionTargets];
    RefHolder<DAL_Framebuffer> reflections_[kReflectionTargets];
    RefHolder<DAL_Framebuffer> reflectionWithZ_[kReflectionTargets];
    Target depth_;
    Target reflectionDepth_;
    Target albedo_;
    Target finalColour_;
    Target albedoCopy_;
    Target skyLayerCopy_;
    Target normal_;
    Target normalCopy_;
    Target selfIllumination_;
    Target selfIlluminationCopy_;
    RefHolder<DAL_Framebuffer> gBuffer_;
    RefHolder<DAL_Framebuffer> gBufferAO_;
    RefHolder<DAL_Framebuffer> gBufferRef_;
    RefHolder<DAL_Framebuffer> gBufferRefAO_;
    Target linearDepth_;
    RefHolder<DAL_Framebuffer> linearZ_;
    Target linearDepthCopy_;
    RefHolder<DAL_Framebuffer> linearZRef_;
    Target diffuse_;
    Target specular_;
    RefHolder<DAL_Framebuffer> accumulation_;
    RefHolder<DAL_Framebuffer> finalAlone_;
    RefHolder<DAL_Framebuffer> final_;
    Target diffuseCopy_;
    Target specularCopy_;
    RefHolder<DAL_Framebuffer> accumulationRef_;
    Target composite_;
    RefHolder<DAL_Framebuffer> mainComposite_;
    RefHolder<Effect> resolveEffect_;
    EffectParameter* inverseProjection_ = nullptr;
    EffectParameter* projection_ = nullptr;
    EffectParameter* colourParameter_ = nullptr;
    EffectParameter* depthParameter_ = nullptr;
    EffectParameter* viewport_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kAntiDiagonalCut};
    RefHolder<DeferredComposer> composer_;
    RefHolder<DeferredLighter> lighter_;
    // Whether the last frame left its colour resolve to the HDR stage,
    // which reads the composite target and this depth instead.
    bool colourResolveLeftToHDR_ = false;
    SceneDepth unresolvedDepth_;
};
