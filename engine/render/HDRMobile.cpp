/*
 * Turns the scene colour into the display image through a short chain of small targets. The
 * constructor looks up the passes and parameters once, and Init makes the targets. Each frame
 * Begin binds the sky's values and fills the bloom and colourise targets, then End composites them
 * with the scene colour into the target the caller has begun, so Begin has to run first. Both
 * methods work out from the sky's current values which of the two effects are on, and they share
 * results through fixed target indices.
 */
#include "render/HDRMobile.h"

#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

namespace
{
    constexpr HDRTargetDesc kMobileHalf = {2, 2, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, -1, 0, false};
    constexpr HDRTargetDesc kMobileQuarter = {4, 4, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, -1, 0,
                                              false};
    // The bloom threshold of "HDRPrepareBloom" is the y.
    constexpr float kMobileSceneLuminance[4] = {2.0f, 0.5f, 0.0f, 0.0f};

    void SetMobileVector(EffectParameter* parameter, const Vector4& value)
    {
        if (parameter != nullptr)
            parameter->SetVector({value.x, value.y, value.z, value.w});
    }
}

// Begin and End use the entries by index: 0 takes the half-size scene, 1 the blurred quarter-size
// scene and later bloom scratch, 2 blur scratch and then the colourise result, 3 the bloom result.
// Entries without an initialiser here are zero-filled.
const HDRTargetDesc HDRMobile::kTargets[kTargetCount] = {kMobileHalf, kMobileQuarter, kMobileQuarter,
                                                         kMobileQuarter};

HDRMobile::HDRMobile(Renderer& renderer) : renderer_(renderer)
{
    // Without the effect every pass and parameter pointer stays null, while the quad is still
    // created.
    effect_ = EffectManager::Instance().GetEffect("DrawHDRMobile.efo");
    if (effect_)
    {
        technique_ = effect_->FindTechnique("RenderHDR");
        // Same order as enum Pass, because one index serves both; a name added or moved here needs
        // the same change there.
        static const char* const kPassNames[kPassCount] = {
            "HDRDownsample",    "HDRGausianX",
            "HDRGausianY",      "HDRPrepareBloom",
            "HDRMainComposite", "HDRMainCompositePassThru",
            "HDRColorizePrepare"};
        for (int pass = 0; pass < kPassCount && technique_ != nullptr; ++pass)
            passes_[pass] = technique_->FindPass(kPassNames[pass]);
        viewport_ = effect_->FindParameter("IN_Viewport");
        sceneLuminance_ = effect_->FindParameter("IN_SceneLuminance");
        bloomMultiplier_ = effect_->FindParameter("IN_BloomMultiplier");
        saturationMul_ = effect_->FindParameter("IN_HDRSMul");
        saturationDot_ = effect_->FindParameter("IN_HDRSDot");
        colorize_ = effect_->FindParameter("IN_HDRColorize");
        colorizeClamp_ = effect_->FindParameter("IN_HDRColorizeClamp");
        inputs_.Find(*effect_, HDRStageInputs::kMaxTextures);
        // Set once here because neither vector depends on the target size or the sky.
        if (viewport_ != nullptr)
            viewport_->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
        if (sceneLuminance_ != nullptr)
            sceneLuminance_->SetVector4(kMobileSceneLuminance);
    }
    quad_.Create(renderer_.device);
}

void HDRMobile::Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements)
{
    // The mobile targets are never placed.
    targets_.Create(renderer_.device, kTargets, kTargetCount, width, height, placements);
}

void HDRMobile::Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements)
{
    targets_.Release();
    Init(width, height, placements);
}

bool HDRMobile::IsBloomOn(const Vector4& bloomColor)
{
    // Off only when all three channels are below 1/255, about 0.0039: (0, 0.01, 0) is on, (0.003,
    // 0.003, 0.003) is off. The w component plays no part.
    return !(bloomColor.x < kOffThreshold && bloomColor.y < kOffThreshold && bloomColor.z < kOffThreshold);
}

bool HDRMobile::IsColorizeOn(const Vector4& colorize)
{
    return colorize.w >= kOffThreshold;
}

void HDRMobile::BindSky()
{
    const Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return;
    const SkyParameters& values = sky->GetParameters();
    // Only the bloom colour is converted to linear; IsBloomOn tests the unconverted value.
    SetMobileVector(bloomMultiplier_, GammaToLinear(values.bloomColor));
    SetMobileVector(saturationMul_, values.hdrSMul);
    SetMobileVector(saturationDot_, values.hdrSDot);
    SetMobileVector(colorize_, values.colorize);
    SetMobileVector(colorizeClamp_, values.colorizeClamp);
}

void HDRMobile::Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& source,
                     Pass pass, std::uint32_t target)
{
    inputs_.SetTextureAndSize(source, 0);
    const RefHolder<DAL_Framebuffer> none;
    // An index past the created targets gives an empty framebuffer instead of an access out of
    // range.
    HDRStageInputs::DrawQuadPass(commandBuffer, quad_, passes_[pass],
                                 target < targets_.Count() ? targets_.Framebuffer(target) : none);
}

void HDRMobile::Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor)
{
    if (!commandBuffer || !sceneColor)
        return;
    inputs_.BindScene(sceneColor);
    // Comes before the early return below, so the parameters are current for End even in a frame
    // that fills no small target.
    BindSky();
    const Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return;
    const bool bloomOn = IsBloomOn(sky->GetParameters().bloomColor);
    const bool colorizeOn = IsColorizeOn(sky->GetParameters().colorize);
    if (!bloomOn && !colorizeOn)
        return;
    // Declared outside the lambda, which returns a reference to it that has to stay valid during
    // Step.
    const RefHolder<DAL_Texture2D> none;
    auto target = [&](std::uint32_t index) -> const RefHolder<DAL_Texture2D>& {
        return index < targets_.Count() ? targets_.Texture(index) : none;
    };
    Step(commandBuffer, sceneColor, kDownsample, 0);
    Step(commandBuffer, target(0), kDownsample, 1);
    // The blur goes from 1 to 2 and back to 1, so no pass reads the target it writes. Both effects
    // start from this blurred image in 1.
    Step(commandBuffer, target(1), kGaussianX, 2);
    Step(commandBuffer, target(2), kGaussianY, 1);
    // Has to run before the bloom steps, which overwrite target 1. Target 2 is free again by now
    // and keeps the result for End.
    if (colorizeOn)
        Step(commandBuffer, target(1), kColorizePrepare, 2);
    // The bright part goes to 3, then is blurred through 1 and back to 3, leaving the colourise
    // result in 2 untouched.
    if (bloomOn)
    {
        Step(commandBuffer, target(1), kPrepareBloom, 3);
        Step(commandBuffer, target(3), kGaussianX, 1);
        Step(commandBuffer, target(1), kGaussianY, 3);
    }
}

void HDRMobile::End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                    const DAL_Rect* viewport)
{
    // Without a scene colour the caller's target keeps what it holds.
    const Sky* sky = renderer_.GetSky();
    if (!commandBuffer || !sceneColor || sky == nullptr)
        return;
    // The same tests as in Begin: if the sky's values changed between the two calls, the composite
    // could read a target not filled for this frame.
    const bool bloomOn = IsBloomOn(sky->GetParameters().bloomColor);
    const bool colorizeOn = IsColorizeOn(sky->GetParameters().colorize);
    if (viewport != nullptr)
        HDRStageInputs::SetViewport(commandBuffer, *viewport);
    inputs_.BindScene(sceneColor);
    const RefHolder<DAL_Framebuffer> none;
    if (!bloomOn && !colorizeOn)
        HDRStageInputs::DrawQuadPass(commandBuffer, quad_, passes_[kCompositePassThru], none);
    else
    {
        // White stands in for the effect that is off, so one composite pass serves bloom alone,
        // colourise alone and both.
        RefHolder<DAL_Texture2D> white;
        renderer_.GetWhiteTexture(white);
        // Index 3 is the highest one read below, so this single check covers both targets.
        const bool haveTargets = targets_.Count() > 3;
        inputs_.SetTextureAndSize(bloomOn && haveTargets ? targets_.Texture(3) : white, 0);
        inputs_.SetTextureAndSize(colorizeOn && haveTargets ? targets_.Texture(2) : white, 1);
        HDRStageInputs::DrawQuadPass(commandBuffer, quad_, passes_[kComposite], none);
    }
    if (viewport != nullptr)
        HDRStageInputs::RestoreFullViewport(commandBuffer, renderer_.width, renderer_.height);
}
