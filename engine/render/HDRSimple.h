#pragma once

#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/HDRPostProcess.h"

class EffectParameter;
class EffectPass;
class Renderer;

// HDR kind 1: clamps the scene colour and encodes it for display in one
// pass; no targets of its own.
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
    void Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    void BuildQuad() override { quad_.Refill(); }

    EffectPass* GetPass() const { return pass_; }

private:
    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectParameter* viewport_ = nullptr;
    EffectParameter* sceneColor_ = nullptr;
    // The first pass of "RenderHDR", whatever its name.
    EffectPass* pass_ = nullptr;
    FullScreenQuad quad_{FullScreenQuad::kDiagonalCut};
};
