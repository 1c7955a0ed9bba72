#pragma once

#include "core/Vector4.h"
#include "render/Effect.h"
#include "render/FullScreenQuad.h"
#include "render/HDRPostProcess.h"
#include "render/HDRStageInputs.h"
#include "render/HDRTargets.h"

class EffectParameter;
class EffectPass;
class Renderer;
struct SkyParameters;

// HDR kind 2, the game's: measures the scene's average luminance and adapts
// an exposure to it over frames, tone-maps with a filmic curve, adds a large
// and a small bloom, god rays from the sun, colourise and depth of field
// with an optional auto focus, and smooths edges on the way to the back
// buffer. The stages follow the sky's values of each frame; the adapted
// luminance and the focus distance live in pairs of 1 x 1 targets, read
// from the one written last frame and written into the other.
class HDRFilmic : public HDRPostProcess
{
public:
    static constexpr std::uint32_t kTargetCount = 32;
    static const HDRTargetDesc kTargets[kTargetCount];

    // The targets by what they hold.
    enum Target : std::uint32_t
    {
        kHalfScene = 0,
        kLargeBloom = 1,
        kQuarterScene = 2,
        kSmallBloom = 3,
        kEighthScene = 4,
        kSixteenthScene = 5,
        kLogLuminance = 6,
        kLuminance32 = 7,
        kLuminance16 = 8,
        kLuminance8 = 9,
        // 10 and 11: (exposure, bloom cut-off, adapted luminance, 0).
        kAdaptedLuminance = 10,
        kGodRays = 12,
        kToneMapped = 13,
        kDepthOfFieldBlur = 14,
        kDepthOfFieldScratch = 15,
        // 16 and 17: the focus distance.
        kFocus = 16,
        kColorize = 18,
    };

    // A frame is never shorter than this, so a clock that jumps back still
    // moves the adaptation forward.
    static constexpr float kShortestFrame = 1e-4f;
    // Below this a sky value switches its stage off.
    static constexpr float kStageOff = 1e-4f;
    static constexpr float kBloomOff = 1.0f / 255.0f;

    explicit HDRFilmic(Renderer& renderer);

    void Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    std::int32_t GetType() const override { return kFilmic; }
    void Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer,
               const RefHolder<DAL_Texture2D>& sceneColor) override;
    void End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
             const DAL_Rect* viewport) override;
    // The passes of every stage the sky may ask for, the composites with
    // and without the rays and colorize reads; the pair of luminance
    // targets the next frame reads is left alone, and the auto focus draws
    // into a target of its format that every frame writes first.
    void MakeShaders(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                     const std::function<void()>& between) override;
    // New targets hold nothing of the old adaptation, so it starts over as
    // on the first frames.
    void Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements) override;
    void BuildQuad() override { quad_.Refill(); }

    // How much of the god rays remain for the sun at (u, v) on the screen:
    // all within 0.75 of the centre, none from 1.0 on.
    static float GodRayFade(float u, float v);
    static bool IsBloomOn(const Vector4& bloomColor);
    static bool IsDepthOfFieldOn(const SkyParameters& values);

    const HDRTargets& GetTargets() const { return targets_; }
    std::uint32_t GetFrameCount() const { return frameCount_; }
    // Which of the two luminance and focus targets the last Begin wrote.
    std::uint32_t GetLuminanceIndex() const { return luminanceIndex_; }
    bool AreGodRaysActive() const { return godRaysActive_; }

private:
    enum Pass
    {
        kDownsample,
        kPrepareBloom,
        kGaussianX,
        kGaussianY,
        kPrepareGodRays,
        kProcessGodRays,
        kMainComposite,
        kDofDownsample,
        kDofBlurX,
        kDofBlurY,
        kDofComposite,
        kDofAutoFocus,
        kPrepareLuminance,
        kSumUpLuminance,
        kEqualizeLuminance,
        kCompositeWithDof,
        kCompositeWithAutoFocus,
        kColorizePrepare,
        kChromaticLens0,
        kChromaticLens1,
        kChromaticLensComposite,
        // The two composites above without the rays and colorize reads.
        kLeanCompositeWithDof,
        kLeanCompositeWithAutoFocus,
        kPassCount
    };

    enum Parameter
    {
        kViewport,
        kSceneLuminance,
        kLuminanceTexture,
        kFocusTexture,
        kTimeAndDelta,
        kBloomMultiplier,
        kGodRaysThreshold,
        kGodRaysMultiplier,
        kGodRaysOrigin,
        kGodRaysAspect,
        kGodRaysParams,
        kDofParams,
        kChromaticScale,
        kChromaticColour0,
        kChromaticColour1,
        kSaturationMul,
        kSaturationDot,
        kColorizeColour,
        kColorizeClamp,
        kFxaaSearch,
        kParameterCount
    };

    const RefHolder<DAL_Texture2D>& TargetTexture(std::uint32_t index) const;
    // The frame's time step from the renderer clock.
    float AdvanceClock();
    void BindSky(const SkyParameters& values);
    // Sets the god-ray inputs for the sun's place this frame.
    void AimGodRays(const SkyParameters& values, const RefHolder<DAL_Texture2D>& sceneColor);
    // Texture 0 = source, then the pass into the target.
    void Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& source, Pass pass,
              std::uint32_t target);
    // The same from one of the stage's own targets.
    void Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t source, Pass pass,
              std::uint32_t target);
    void Draw(const RefHolder<DAL_Commandbuffer>& commandBuffer, Pass pass, std::uint32_t target);
    Pass CompositePass(bool autoFocus, bool colorizeOn) const;
    // The log-average luminance of the sixteenth-size scene, adapted into
    // the luminance target of this frame.
    void MeasureLuminance(const RefHolder<DAL_Commandbuffer>& commandBuffer);
    // The large and the small bloom from the half and the quarter scene.
    void Bloom(const RefHolder<DAL_Commandbuffer>& commandBuffer);
    // The tone-mapped image, then, with depth of field, the focus and the
    // blurred copy.
    void Composite(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                   const SkyParameters& values, bool bloomOn, bool colorizeOn);
    void BindCompositeInputs(bool bloomOn, bool colorizeOn);
    void SetTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture);

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectPass* passes_[kPassCount] = {};
    EffectParameter* parameters_[kParameterCount] = {};
    HDRStageInputs inputs_;
    FullScreenQuad quad_{FullScreenQuad::kDiagonalCut};
    HDRTargets targets_;
    std::uint32_t luminanceIndex_ = 0;
    float lastTime_ = 0.0f;
    std::uint32_t frameCount_ = 0;
    bool godRaysActive_ = false;
};
