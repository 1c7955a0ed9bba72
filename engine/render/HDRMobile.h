#pragma once

#include "core/Vector4.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/HDRPostProcess.h"
#include "render/HDRStageInputs.h"
#include "render/HDRTargets.h"

class EffectParameter;
class EffectPass;
class EffectTechnique;
class Renderer;

// HDR kind 3: a cheap chain on 8-bit targets at half and quarter size: one
// bloom, colourise and display encoding, without eye adaptation. Bloom and
// colourise follow the sky's values of each frame.
class HDRMobile : public HDRPostProcess
{
public:
    static constexpr std::uint32_t kTargetCount = 8;
    static const HDRTargetDesc kTargets[kTargetCount];
    // A colour channel or colourise strength below this is off.
    static constexpr float kOffThreshold = 1.0f / 255.0f;

    explicit HDRMobile(Renderer& renderer);

    void Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    std::int32_t GetType() const override { return kMobile; }
    void Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer,
               const RefHolder<DAL_Texture2D>& sceneColor) override;
    void End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
             const DAL_Rect* viewport) override;
    void Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    void BuildQuad() override { quad_.Refill(); }

    static bool IsBloomOn(const Vector4& bloomColor);
    static bool IsColorizeOn(const Vector4& colorize);
    const HDRTargets& GetTargets() const { return targets_; }

private:
    enum Pass
    {
        kDownsample,
        kGaussianX,
        kGaussianY,
        kPrepareBloom,
        kComposite,
        kCompositePassThru,
        kColorizePrepare,
        kPassCount
    };

    void BindSky();
    // Texture 0 = source, then the pass into target.
    void Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& source, Pass pass,
              std::uint32_t target);

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectTechnique* technique_ = nullptr;
    EffectPass* passes_[kPassCount] = {};
    EffectParameter* viewport_ = nullptr;
    EffectParameter* sceneLuminance_ = nullptr;
    EffectParameter* bloomMultiplier_ = nullptr;
    EffectParameter* saturationMul_ = nullptr;
    EffectParameter* saturationDot_ = nullptr;
    EffectParameter* colorize_ = nullptr;
    EffectParameter* colorizeClamp_ = nullptr;
    HDRStageInputs inputs_;
    FullScreenQuad quad_{FullScreenQuad::kDiagonalCut};
    HDRTargets targets_;
};
