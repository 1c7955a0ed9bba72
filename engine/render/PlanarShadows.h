#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Format.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_VertexBuffer.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"

#include <cstdint>
#include <vector>

class DAL_Device;
class EffectParameter;
class EffectTechnique;
class RenderItem;
class Renderer;

// Soft shadows the scene's objects cast onto planes of their own, without a
// shadow map: the casters are drawn flattened into a small mask, blurred,
// and dark quads over the shadows' footprints blend the mask into the
// scene. Without mask targets the flattened casters are drawn hard,
// straight into the scene. Render thread only.
class PlanarShadows : public RefCounted
{
public:
    // Items whose planar shadow the camera sees this frame.
    static constexpr std::uint32_t kVisibleCaster = 0x80000;
    static constexpr std::uint32_t kCasterViews = 0x1000000u | kVisibleCaster;
    static constexpr std::uint32_t kShadowQuadVertices = 768;
    static constexpr std::uint32_t kShadowQuadCopies = 2;
    // The mask grows when the larger side of the back buffer exceeds this.
    static constexpr std::uint32_t kLargeScreen = 1920;
    // Footprints are drawn this far above their lowest point.
    static constexpr float kFootprintLift = 0.75f;

    struct Vertex
    {
        float x, y, z, u, v;
    };

    explicit PlanarShadows(Renderer& renderer);

    // The mask's size for a back buffer.
    static void MaskSize(std::uint32_t width, std::uint32_t height, std::uint32_t& maskWidth,
                         std::uint32_t& maskHeight);
    // The first of B5G6R5 and R16F the device renders into, else RGBA8.
    static DAL_FormatWord MaskFormat(const DAL_Device& device);

    // Draws the visible casters flattened into the mask and blurs it;
    // before the scene, no framebuffer begun.
    void RenderCasters(const RefHolder<DAL_Commandbuffer>& commandBuffer);
    // Blends the shadows into the begun framebuffer.
    void Apply(const RefHolder<DAL_Commandbuffer>& commandBuffer);
    // The mask does not follow the screen size.
    void Resize() {}
    void RestoreResources() { quad_.Refill(); }

    // Adds the world footprint of the item's shadow to the boxes, merged
    // with every box it overlaps; nothing when a corner projects to w <= 0.
    void AddShadowBox(const RenderItem& item);
    void AddBox(const Vector4& boxMin, const Vector4& boxMax);
    void ClearBoxes();
    const std::vector<Vector4>& GetBoxMinima() const { return boxMinima_; }
    const std::vector<Vector4>& GetBoxMaxima() const { return boxMaxima_; }
    const std::vector<Vertex>& GetShadowVertices() const { return shadowVertices_; }

    bool HasMask() const { return static_cast<bool>(maskTexture_); }
    bool IsMaskValid() const { return maskValid_; }
    const RefHolder<DAL_Texture2D>& GetMaskTexture() const { return maskTexture_; }
    const RefHolder<DAL_Texture2D>& GetBlurTexture() const { return blurTexture_; }

private:
    ~PlanarShadows() override = default;

    void CreateMaskTargets(DAL_Device& device);
    void CreateStage(DAL_Device& device, DAL_FormatWord format);
    bool Overlaps(std::size_t box, const Vector4& otherMin, const Vector4& otherMax) const;
    void Grow(std::size_t box, const Vector4& otherMin, const Vector4& otherMax);
    void Consolidate();
    void SetTexture0(const RefHolder<DAL_Texture2D>& texture);
    void Blur(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Framebuffer>& target,
              const RefHolder<DAL_Texture2D>& source, std::uint32_t pass);
    // Brings the camera up to date and flags the visible casters.
    bool FlagCasters();

    Renderer& renderer_;
    RefHolder<DAL_Texture2D> maskTexture_;
    RefHolder<DAL_Texture2D> blurTexture_;
    RefHolder<DAL_Rendertarget> maskTarget_;
    RefHolder<DAL_Rendertarget> blurTarget_;
    RefHolder<DAL_DepthStencil> depthStencil_;
    RefHolder<DAL_Framebuffer> maskWithDepth_;
    RefHolder<DAL_Framebuffer> maskOnly_;
    RefHolder<DAL_Framebuffer> blurOnly_;
    RefHolder<Effect> effect_;
    EffectParameter* viewport_ = nullptr;
    EffectParameter* cameraProjection_ = nullptr;
    EffectParameter* shadowControl_ = nullptr;
    EffectParameter* texture0_ = nullptr;
    EffectParameter* texture0Size_ = nullptr;
    EffectTechnique* post_ = nullptr;
    EffectTechnique* final_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kDiagonalCut};
    RefHolder<DAL_VertexBuffer> shadowQuads_;
    bool maskValid_ = false;
    std::vector<Vertex> shadowVertices_;
    std::vector<Vector4> boxMinima_;
    std::vector<Vector4> boxMaxima_;
};
