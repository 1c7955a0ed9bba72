#pragma once

#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/HDRPostProcess.h"

class EffectParameter;
class EffectPass;
class Renderer;

// HDR kind 1: clamps the scene colour and encodes it for display in one
// pass; no targets of its own. From the scene's composite and depth the
// same pass writes the view-space depth into alpha, sparing the deferred
// path its colour resolve.
class HDRSimple : public HDRPostProcess
{
public:
    explicit HDRSimple(Renderer& renderer);

    void Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    std::int32_t GetType() const override { return kSimple; }
    void Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer,
               const RefHolder<DAL_Texture2D>& sceneColor) override;
    void End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
             const DAL_Rect* viewport) override;
    bool ResolvesSceneDepth() const override { return resolvingPass_ != nullptr; }
    void EndResolvingDepth(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                           const RefHolder<DAL_Texture2D>& sceneColor, const SceneDepth& depth,
                           const DAL_Rect* viewport) override;
    bool WritesWholeTarget(const SceneDepth* depth) const override;
    void Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    void BuildQuad() override
    {
        quad_.Refill();
        resolvingQuad_.Refill();
    }

    EffectPass* GetPass() const { return pass_; }

private:
    void FindResolvingPass();

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectParameter* viewport_ = nullptr;
    EffectParameter* sceneColor_ = nullptr;
    // The first pass of "RenderHDR", whatever its name.
    EffectPass* pass_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kDiagonalCut};
    EffectParameter* composite_ = nullptr;
    EffectParameter* depth_ = nullptr;
    EffectParameter* inverseProjection_ = nullptr;
    EffectPass* resolvingPass_ = nullptr;
    // The depth resolve's own quad, so that every pixel's view-space depth
    // comes out as the resolve computes it.
    FullScreenQuad resolvingQuad_{FullScreenQuad::kAntiDiagonalCut};
};
