/*
 * Turns the HDR scene colour into the final picture through a chain of full-screen passes. Begin
 * shrinks the scene in steps, measures and adapts its luminance, makes god rays, bloom and
 * colorize where the sky's parameters ask for them, then composites into kToneMapped and blurs a
 * copy for depth of field; End combines the two in the caller's target. Several targets serve
 * twice within a frame, so the order of the steps matters. luminanceIndex_ tells which target of
 * each 1 x 1 pair holds the last value and which takes the new one. Init must make the targets
 * before Begin can fill them.
 */
#include "render/HDRFilmic.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"
#include "render/EffectManager.h"
#include "render/EffectTechnique.h"
#include "render/EffectValues.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace
{
// Half floats keep scene colours above 1, which an 8-bit format would clip; the 8-bit format
// serves only from the tone-mapped picture on.
constexpr DAL_FormatWord kFilmicF16 = DAL_FORMAT_R16G16B16A16_FLOAT;
constexpr DAL_FormatWord kFilmicF32 = DAL_FORMAT_R32_FLOAT;
constexpr DAL_FormatWord kFilmicU8 = DAL_FORMAT_R8G8B8A8_UNORM;

// A target sized as a fraction of the picture: divisor 4 at 1920 x 1080 gives 480 x 270.
constexpr HDRTargetDesc FilmicScaled(std::uint32_t divisor, DAL_FormatWord format, std::int32_t placementSource)
{
    return {divisor, divisor, format, format, placementSource, 0, false};
}

// A square target whose edge is in texels and does not follow the picture's size; the last field
// marks this.
constexpr HDRTargetDesc FilmicFixed(std::uint32_t edge, DAL_FormatWord format)
{
    return {edge, edge, format, format, HDRTargets::kNoPlacement, 0, true};
}

constexpr std::int32_t FilmicPlacementWord(std::int32_t word)
{
    return HDRTargets::kFirstPlacementWord + word;
}

// In the order of HDRFilmic's pass enumeration.
constexpr const char* kFilmicPassNames[] = {
    "HDRDownsample",
    "HDRPrepareBloom",
    "HDRGausianX",
    "HDRGausianY",
    "HDRPrepareGoodRays",
    "HDRProcessGoodRays",
    "HDRMainComposite",
    "HDRDOFDownsample",
    "HDRDOFBlurX",
    "HDRDOFBlurY",
    "HDRDOFComposite",
    "HDRDOFAutoFocus",
    "HDRPrepareLuminance",
    "HDRSumUpLuminance",
    "HDREqualizeLuminance",
    "HDRMainCompositeWithDOF",
    "HDRMainCompositeWithDAD",
    "HDRColorizePrepare",
    "HDRChromaticLensP0",
    "HDRChromaticLensP1",
    "HDRChromaticLensPC",
    "HDRMainCompositeWithDOFLean",
    "HDRMainCompositeWithDADLean",
};

// In the order of HDRFilmic's parameter enumeration.
constexpr const char* kFilmicParameterNames[] = {
    "IN_Viewport",
    "IN_SceneLuminance",
    "IN_TextureLuminance",
    "IN_TextureDOFAdopted",
    "IN_TimeAndDelta",
    "IN_BloomMultiplier",
    "IN_GoodRaysTreshold",
    "IN_GoodRaysMultiplier",
    "IN_GoodRaysBlurOrigin",
    "IN_GoodRaysASINVAS",
    "IN_GoodRaysParams",
    "IN_DOFParams",
    "IN_ChromaticFlareScl",
    "IN_ChromaticFlareC0",
    "IN_ChromaticFlareC1",
    "IN_HDRSMul",
    "IN_HDRSDot",
    "IN_HDRColorize",
    "IN_HDRColorizeClamp",
    "IN_FxaaSearch",
};

// The texture inputs 0..4 and their sizes.
constexpr std::uint32_t kFilmicTextureInputs = 5;
// A uniform rather than a constant in the shader, so that the search leaves
// its loop once every pixel of a block has found both ends.
constexpr float kFxaaSearchTexels = 16.0f;
} // namespace

// The entries must stay in the order of the target enumeration, which indexes this table. The two
// targets of a 1 x 1 pair must also stay next to each other, because they are addressed as
// kAdaptedLuminance or kFocus plus 0 or 1.
const HDRTargetDesc HDRFilmic::kTargets[kTargetCount] = {
    FilmicScaled(2, kFilmicF16, FilmicPlacementWord(0)),
    FilmicScaled(2, kFilmicF16, FilmicPlacementWord(1)),
    FilmicScaled(4, kFilmicF16, FilmicPlacementWord(2)),
    FilmicScaled(4, kFilmicF16, FilmicPlacementWord(3)),
    FilmicScaled(8, kFilmicF16, FilmicPlacementWord(4)),
    FilmicScaled(16, kFilmicF16, FilmicPlacementWord(5)),
    FilmicFixed(64, kFilmicF32),
    FilmicFixed(32, kFilmicF32),
    FilmicFixed(16, kFilmicF32),
    FilmicFixed(8, kFilmicF32),
    FilmicFixed(1, kFilmicF16),
    FilmicFixed(1, kFilmicF16),
    FilmicScaled(4, kFilmicF16, HDRTargets::kAfterImageWord4),
    FilmicScaled(1, kFilmicU8, kHalfScene),
    FilmicScaled(2, kFilmicU8, kQuarterScene),
    FilmicScaled(2, kFilmicU8, kSmallBloom),
    FilmicFixed(1, kFilmicF32),
    FilmicFixed(1, kFilmicF32),
    FilmicScaled(4, kFilmicF16, HDRTargets::kAfterImageWord5),
};

// Looks up passes and parameters by name once. The assertions compare only the lengths of the
// tables, so a swapped name still compiles and binds the wrong pass. Without the effect or its
// technique the passes are not looked up. The picture-sized targets wait for Init.
HDRFilmic::HDRFilmic(Renderer& renderer) : renderer_(renderer)
{
    static_assert(std::size(kFilmicPassNames) == kPassCount);
    static_assert(std::size(kFilmicParameterNames) == kParameterCount);
    effect_ = EffectManager::Instance().GetEffect("DrawHDRFilmic.efo");
    if (effect_)
    {
        if (EffectTechnique* technique = effect_->FindTechnique("RenderHDR"))
            for (int pass = 0; pass < kPassCount; ++pass)
                passes_[pass] = technique->FindPass(kFilmicPassNames[pass]);
        for (int parameter = 0; parameter < kParameterCount; ++parameter)
            parameters_[parameter] = effect_->FindParameter(kFilmicParameterNames[parameter]);
        inputs_.Find(*effect_, kFilmicTextureInputs);
        SetEffectVector(parameters_[kViewport], {2.0f, -2.0f, -1.0f, 1.0f});
        // No filmic pass reads it; kept for effects that share the name.
        SetEffectVector(parameters_[kSceneLuminance], {2.0f, 0.5f, 0.0f, 0.0f});
        // The edge search's longest walk, in texels, each way.
        SetEffectVector(parameters_[kFxaaSearch], {kFxaaSearchTexels, 0.0f, 0.0f, 0.0f});
    }
    quad_.Create(renderer_.device);
}

void HDRFilmic::Init(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements)
{
    targets_.Create(renderer_.device, kTargets, kTargetCount, width, height, placements);
}

void HDRFilmic::Resize(std::uint32_t width, std::uint32_t height, const HDRPlacements& placements)
{
    targets_.Release();
    Init(width, height, placements);
    // The new 1 x 1 targets hold undefined values (not-a-number or infinite
    // at worst), which the adaptation must not start from.
    frameCount_ = 0;
}

// Full strength up to 0.75 from the screen's centre, then a linear fall to zero at 1.0. A corner
// lies at about 0.707 and so is not dimmed; a sun at (1.4, 0.5) is 0.9 away and gets 1 - 0.15 * 4
// = 0.4.
float HDRFilmic::GodRayFade(float u, float v)
{
    const float distance = std::hypot(u - 0.5f, v - 0.5f);
    return 1.0f - std::min(1.0f, std::max(0.0f, distance - 0.75f) * 4.0f);
}

// One channel at or above kBloomOff is enough to keep bloom on; alpha is not looked at.
bool HDRFilmic::IsBloomOn(const Vector4& bloomColor)
{
    return !(bloomColor.x < kBloomOff && bloomColor.y < kBloomOff && bloomColor.z < kBloomOff);
}

// Both ranges must pass, since Composite divides by each of them.
bool HDRFilmic::IsDepthOfFieldOn(const SkyParameters& values)
{
    return values.dofNearRange > kStageOff && values.dofFarRange > kStageOff;
}

// The empty holder is static because a reference to it is returned.
const RefHolder<DAL_Texture2D>& HDRFilmic::TargetTexture(std::uint32_t index) const
{
    static const RefHolder<DAL_Texture2D> none;
    return index < targets_.Count() ? targets_.Texture(index) : none;
}

void HDRFilmic::SetTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture)
{
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetTexture(RefHolder<DAL_Texture>(texture));
}

// Returns the time since the previous call, never less than kShortestFrame. The first call finds
// lastTime_ at zero, takes the current time as its start and so returns kShortestFrame. A clock
// going from 50.00 to 50.02 gives about 0.02, while one falling from 50 to 1 gives -49, which is
// raised to the minimum.
float HDRFilmic::AdvanceClock()
{
    const float now = renderer_.clockWrapped;
    if (lastTime_ == 0.0f)
        lastTime_ = now;
    const float step = now - lastTime_;
    lastTime_ = now;
    // Also when the clock wrapped or was set back.
    return std::max(step, kShortestFrame);
}

// Colours go through GammaToLinear, while the saturation and colorize values are passed as they
// are. Begin calls this before AimGodRays and the colorize choice, since both may overwrite values
// set here.
void HDRFilmic::BindSky(const SkyParameters& values)
{
    SetEffectVector(parameters_[kBloomMultiplier], GammaToLinear(values.bloomColor));
    SetEffectVector(parameters_[kGodRaysThreshold], GammaToLinear(values.goodRaysThreshold));
    SetEffectVector(parameters_[kGodRaysMultiplier], GammaToLinear(values.goodRaysColor));
    SetEffectVector(parameters_[kSaturationMul], values.hdrSMul);
    SetEffectVector(parameters_[kSaturationDot], values.hdrSDot);
    SetEffectVector(parameters_[kColorizeColour], values.colorize);
    SetEffectVector(parameters_[kColorizeClamp], values.colorizeClamp);
    SetEffectVector(parameters_[kChromaticScale], GammaToLinear(values.chromaticFlareScale));
    SetEffectVector(parameters_[kChromaticColour0], GammaToLinear(values.chromaticFlareC0));
    SetEffectVector(parameters_[kChromaticColour1], GammaToLinear(values.chromaticFlareC1));
}

// Decides godRaysActive_ for the frame, which Begin, BindCompositeInputs and CompositePass then
// follow. The rays need a visible colour, at least one sample, enough strength, a sky box and a
// sun in front of the camera.
void HDRFilmic::AimGodRays(const SkyParameters& values, const RefHolder<DAL_Texture2D>& sceneColor)
{
    godRaysActive_ = false;
    const Vector4& colour = values.goodRaysColor;
    if (colour.x + colour.y + colour.z > kStageOff && values.goodRaysSamples >= 1 &&
        values.goodRaysStrength >= kStageOff && renderer_.skyBox)
    {
        const Vector4 sun = renderer_.skyBox->GetSunScreenPosition();
        if (sun.w > 0.0f)
        {
            // Maps -1..1 to 0..1 with y turned downwards: a sun at (0.5, 0.5) lands at u = 0.75, v
            // = 0.25, or v = 0.75 once flipped for GL.
            const float u = sun.x * 0.5f + 0.5f;
            const float v = sun.y * -0.5f + 0.5f;
            const float fade = GodRayFade(u, v);
            const Vector4 multiplier = GammaToLinear(colour);
            SetEffectVector(parameters_[kGodRaysMultiplier],
                            {multiplier.x * fade, multiplier.y * fade, multiplier.z * fade, multiplier.w * fade});
            // GL reads render targets upside down.
            const std::uint32_t device = DAL_Device::GetDeviceType();
            const bool flipped = device == DAL_DEVICE_GLSL || device == Renderer::kDeviceKindGlAlias;
            SetEffectVector(parameters_[kGodRaysOrigin], {u, flipped ? 1.0f - v : v, 0.0f, 0.0f});
            const auto width = static_cast<float>(sceneColor->GetWidth());
            const auto height = static_cast<float>(sceneColor->GetHeight());
            // Both aspect ratios are passed: 1920 x 1080 gives about 1.78 in y and 0.5625 in w.
            SetEffectVector(parameters_[kGodRaysAspect], {1.0f, width / height, 1.0f, height / width});
            SetEffectVector(parameters_[kGodRaysParams],
                            {static_cast<float>(values.goodRaysSamples), values.goodRaysStrength, 0.0f, 0.0f});
            godRaysActive_ = true;
            return;
        }
    }
    // Parameters keep their values between frames, so the last active frame's rays would linger
    // unless cleared. The zero multiplier also cancels the kHalfScene texture that
    // BindCompositeInputs puts in the rays' slot.
    for (const Parameter off : {kGodRaysOrigin, kGodRaysAspect, kGodRaysParams, kGodRaysMultiplier})
        SetEffectVector(parameters_[off], {});
}

// An index outside the table selects no framebuffer instead of reading past the end.
void HDRFilmic::Draw(const RefHolder<DAL_Commandbuffer>& commandBuffer, Pass pass, std::uint32_t target)
{
    static const RefHolder<DAL_Framebuffer> none;
    HDRStageInputs::DrawQuadPass(commandBuffer, quad_, passes_[pass],
                                 target < targets_.Count() ? targets_.Framebuffer(target) : none);
}

// The source goes into input 0 and stays bound there afterwards; other inputs must be set by the
// caller before a pass that reads them.
void HDRFilmic::Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& source,
                     Pass pass, std::uint32_t target)
{
    inputs_.SetTextureAndSize(source, 0);
    Draw(commandBuffer, pass, target);
}

void HDRFilmic::Step(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t source, Pass pass,
                     std::uint32_t target)
{
    Step(commandBuffer, TargetTexture(source), pass, target);
}

// Fills inputs 0 to 3 for a composite pass. A stage that is off gets white, because its target may
// hold something else: kSmallBloom is also scratch for the god rays, and kColorize is scratch for
// the small bloom.
void HDRFilmic::BindCompositeInputs(bool bloomOn, bool colorizeOn)
{
    RefHolder<DAL_Texture2D> white;
    renderer_.GetWhiteTexture(white);
    inputs_.SetTextureAndSize(bloomOn ? TargetTexture(kLargeBloom) : white, 0);
    inputs_.SetTextureAndSize(bloomOn ? TargetTexture(kSmallBloom) : white, 1);
    inputs_.SetTextureAndSize(colorizeOn ? TargetTexture(kColorize) : white, 3);
    inputs_.SetTextureAndSize(TargetTexture(godRaysActive_ ? kGodRays : kHalfScene), 2);
}

void HDRFilmic::Begin(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor)
{
    const Sky* sky = renderer_.GetSky();
    // Returning here leaves the clock, the frame count and luminanceIndex_ alone, so the next
    // successful frame measures its step across the gap.
    if (!commandBuffer || !sceneColor || sky == nullptr)
        return;
    const SkyParameters& values = sky->GetParameters();
    const float now = renderer_.clockWrapped;
    const float step = AdvanceClock();
    inputs_.BindScene(sceneColor);
    // Bound once and not changed later in the frame: the passes that read it see the previous
    // adaptation while MeasureLuminance writes the other target of the pair.
    SetTexture(kLuminanceTexture, TargetTexture(kAdaptedLuminance + luminanceIndex_));
    SetEffectVector(parameters_[kTimeAndDelta], {now, step, static_cast<float>(frameCount_), 0.0f});
    BindSky(values);
    const bool bloomOn = IsBloomOn(values.bloomColor);
    AimGodRays(values, sceneColor);

    Step(commandBuffer, sceneColor, kDownsample, kHalfScene);
    Step(commandBuffer, kHalfScene, kDownsample, kQuarterScene);
    // Must come before Bloom, which refills kSmallBloom with its own picture; by then the rays are
    // finished in kGodRays.
    if (godRaysActive_)
    {
        Step(commandBuffer, kQuarterScene, kPrepareGodRays, kSmallBloom);
        Step(commandBuffer, kSmallBloom, kProcessGodRays, kGodRays);
    }
    Step(commandBuffer, kQuarterScene, kDownsample, kEighthScene);
    Step(commandBuffer, kEighthScene, kDownsample, kSixteenthScene);
    MeasureLuminance(commandBuffer);
    // Bloom overwrites kHalfScene and kColorize as scratch. It therefore runs after the
    // downsampling that reads the first and before colorize fills the second.
    if (bloomOn)
        Bloom(commandBuffer);
    const bool colorizeOn = values.colorize.w > kStageOff;
    if (colorizeOn)
        Step(commandBuffer, kQuarterScene, kColorizePrepare, kColorize);
    else
        SetEffectVector(parameters_[kColorizeColour], {});
    Composite(commandBuffer, sceneColor, values, bloomOn, colorizeOn);
    // With index 0 this frame read target 0 and wrote target 1; the flip makes the next frame read
    // 1 and write 0. The focus pair shares the index. The frame count reaches the effect in
    // IN_TimeAndDelta, where 0 marks the first frame after a resize.
    ++frameCount_;
    luminanceIndex_ ^= 1u;
}

// Draws the passes that Begin and End can use, both colorize bindings of the full composites
// included, and calls between after each draw. The pictures are meaningless; what counts is that
// every pass meets its inputs and a target. No sky is needed, and the clock, frame count and
// luminanceIndex_ stay as they were. between must hold a function, since calling an empty one
// throws.
void HDRFilmic::MakeShaders(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                            const RefHolder<DAL_Texture2D>& sceneColor, const std::function<void()>& between)
{
    if (!commandBuffer || !sceneColor)
        return;
    struct ShaderStep
    {
        std::uint32_t source;
        Pass pass;
        std::uint32_t target;
    };
    // kTargetCount stands for the scene colour. The next Begin reads the
    // adapted luminance at luminanceIndex_ and writes the other first.
    const std::uint32_t unreadLuminance = kAdaptedLuminance + (luminanceIndex_ ^ 1u);
    const ShaderStep steps[] = {
        {kTargetCount, kDownsample, kHalfScene},
        {kHalfScene, kDownsample, kQuarterScene},
        {kQuarterScene, kPrepareGodRays, kSmallBloom},
        {kSmallBloom, kProcessGodRays, kGodRays},
        {kSixteenthScene, kPrepareLuminance, kLogLuminance},
        {kLogLuminance, kSumUpLuminance, kLuminance32},
        {kLuminance8, kEqualizeLuminance, unreadLuminance},
        {kHalfScene, kPrepareBloom, kLargeBloom},
        {kLargeBloom, kGaussianX, kHalfScene},
        {kHalfScene, kGaussianY, kLargeBloom},
        {kQuarterScene, kColorizePrepare, kColorize},
        {kToneMapped, kDofDownsample, kDepthOfFieldBlur},
        {kDepthOfFieldBlur, kDofBlurX, kDepthOfFieldScratch},
        {kDepthOfFieldScratch, kDofBlurY, kDepthOfFieldBlur},
    };
    inputs_.BindScene(sceneColor);
    SetTexture(kLuminanceTexture, TargetTexture(kAdaptedLuminance + luminanceIndex_));
    for (const ShaderStep& step : steps)
    {
        Step(commandBuffer, step.source == kTargetCount ? sceneColor : TargetTexture(step.source), step.pass,
             step.target);
        between();
    }
    inputs_.SetTextureAndSize(TargetTexture(kSixteenthScene), 0);
    inputs_.SetTextureAndSize(TargetTexture(kFocus + luminanceIndex_), 1);
    // Drawn into kLogLuminance rather than a focus target, so the focus history survives;
    // MeasureLuminance rewrites kLogLuminance before reading it.
    Draw(commandBuffer, kDofAutoFocus, kLogLuminance);
    between();
    SetTexture(kFocusTexture, TargetTexture(kFocus + luminanceIndex_));
    // The full composites read colorize's target, or white without it.
    for (const bool colorizeOn : {false, true})
        for (const Pass composite : {kCompositeWithDof, kCompositeWithAutoFocus})
        {
            BindCompositeInputs(true, colorizeOn);
            Draw(commandBuffer, composite, kToneMapped);
            between();
        }
    BindCompositeInputs(true, false);
    for (const Pass composite : {kLeanCompositeWithDof, kLeanCompositeWithAutoFocus})
    {
        Draw(commandBuffer, composite, kToneMapped);
        between();
    }
    // End's pass, into a target of the picture's format that it does not read.
    inputs_.SetTextureAndSize(TargetTexture(kDepthOfFieldBlur), 0);
    inputs_.SetTextureAndSize(TargetTexture(kToneMapped), 1);
    Draw(commandBuffer, kDofComposite, kDepthOfFieldScratch);
    between();
}

// Reduces the picture to one value: a 64 x 64 target, then 32, 16 and 8 on a side, each holding a
// quarter of the texels before it, and last a single texel. That final pass writes the target that
// is not bound as the previous adaptation, as a pass cannot read the target it draws into.
void HDRFilmic::MeasureLuminance(const RefHolder<DAL_Commandbuffer>& commandBuffer)
{
    Step(commandBuffer, kSixteenthScene, kPrepareLuminance, kLogLuminance);
    Step(commandBuffer, kLogLuminance, kSumUpLuminance, kLuminance32);
    Step(commandBuffer, kLuminance32, kSumUpLuminance, kLuminance16);
    Step(commandBuffer, kLuminance16, kSumUpLuminance, kLuminance8);
    Step(commandBuffer, kLuminance8, kEqualizeLuminance, kAdaptedLuminance + (luminanceIndex_ ^ 1u));
}

// Makes a large and a small glow, each blurred along x into a scratch target and along y back into
// its own. Both prepare passes come first; kHalfScene is lost once the large blur uses it.
void HDRFilmic::Bloom(const RefHolder<DAL_Commandbuffer>& commandBuffer)
{
    Step(commandBuffer, kHalfScene, kPrepareBloom, kLargeBloom);
    Step(commandBuffer, kQuarterScene, kPrepareBloom, kSmallBloom);
    Step(commandBuffer, kLargeBloom, kGaussianX, kHalfScene);
    Step(commandBuffer, kHalfScene, kGaussianY, kLargeBloom);
    Step(commandBuffer, kSmallBloom, kGaussianX, kColorize);
    Step(commandBuffer, kColorize, kGaussianY, kSmallBloom);
}

void HDRFilmic::Composite(const RefHolder<DAL_Commandbuffer>& commandBuffer,
                          const RefHolder<DAL_Texture2D>& sceneColor, const SkyParameters& values, bool bloomOn,
                          bool colorizeOn)
{
    inputs_.BindScene(sceneColor);
    if (!IsDepthOfFieldOn(values))
    {
        // With these the composite writes no blur.
        SetEffectVector(parameters_[kDofParams], {0.0f, 0.0f, 0.0f, values.dofFocusSpeed});
        BindCompositeInputs(bloomOn, colorizeOn);
        Draw(commandBuffer, CompositePass(false, colorizeOn), kToneMapped);
        return;
    }
    // The ranges go in as reciprocals, so a near range of 4 becomes 0.25; the early return above
    // has ruled out ranges too small to divide by.
    SetEffectVector(parameters_[kDofParams],
                    {values.dofFocus, 1.0f / values.dofNearRange, 1.0f / values.dofFarRange, values.dofFocusSpeed});
    if (values.dofAutoFocus)
    {
        const std::uint32_t next = kFocus + (luminanceIndex_ ^ 1u);
        // Replaces the picture that the luminance chain started from, which is no longer needed by
        // now.
        Step(commandBuffer, sceneColor, kDownsample, kSixteenthScene);
        // Step left the scene colour in input 0, so the small copy has to be bound explicitly,
        // beside the previous focus in input 1.
        inputs_.SetTextureAndSize(TargetTexture(kSixteenthScene), 0);
        inputs_.SetTextureAndSize(TargetTexture(kFocus + luminanceIndex_), 1);
        Draw(commandBuffer, kDofAutoFocus, next);
        // Unlike the adapted luminance, the new focus is bound at once and the composite below
        // uses this frame's value.
        SetTexture(kFocusTexture, TargetTexture(next));
    }
    // Comes after the autofocus pass, which used inputs 0 and 1 for itself.
    BindCompositeInputs(bloomOn, colorizeOn);
    Draw(commandBuffer, CompositePass(values.dofAutoFocus, colorizeOn), kToneMapped);
    Step(commandBuffer, kToneMapped, kDofDownsample, kDepthOfFieldBlur);
    // Two rounds widen the blur without more samples per pass. Each round ends in
    // kDepthOfFieldBlur, where End looks for the result, so the number of rounds can change
    // freely.
    for (int round = 0; round < 2; ++round)
    {
        Step(commandBuffer, kDepthOfFieldBlur, kDofBlurX, kDepthOfFieldScratch);
        Step(commandBuffer, kDepthOfFieldScratch, kDofBlurY, kDepthOfFieldBlur);
    }
}

// Bloom does not enter into the choice, as the lean form still gets its two textures. An effect
// without the lean pass falls back to the full one.
HDRFilmic::Pass HDRFilmic::CompositePass(bool autoFocus, bool colorizeOn) const
{
    // Off, the rays and colorize weigh zero: the lean form gives the same
    // pixels without reading them.
    const Pass lean = autoFocus ? kLeanCompositeWithAutoFocus : kLeanCompositeWithDof;
    if (!godRaysActive_ && !colorizeOn && passes_[lean] != nullptr)
        return lean;
    return autoFocus ? kCompositeWithAutoFocus : kCompositeWithDof;
}

// Runs after Begin in the same frame and reads what that left in kToneMapped and
// kDepthOfFieldBlur. The sky's depth-of-field ranges must not change in between, because the test
// is made again here.
void HDRFilmic::End(const RefHolder<DAL_Commandbuffer>& commandBuffer, const RefHolder<DAL_Texture2D>& sceneColor,
                    const DAL_Rect* viewport)
{
    // Without a scene colour the caller's target keeps what it holds.
    const Sky* sky = renderer_.GetSky();
    if (!commandBuffer || !sceneColor || sky == nullptr)
        return;
    const SkyParameters& values = sky->GetParameters();
    if (viewport != nullptr)
        HDRStageInputs::SetViewport(commandBuffer, *viewport);
    inputs_.BindScene(sceneColor);
    // Here x is a switch, not the focus that Composite put there. At 0 the blur target may still
    // hold an earlier frame's picture, which must not show.
    SetEffectVector(parameters_[kDofParams],
                    {IsDepthOfFieldOn(values) ? 1.0f : 0.0f, 0.0f, 0.0f, values.dofFocusSpeed});
    inputs_.SetTextureAndSize(TargetTexture(kDepthOfFieldBlur), 0);
    inputs_.SetTextureAndSize(TargetTexture(kToneMapped), 1);
    // The empty framebuffer stands for the caller's own target, so none of the targets made by
    // Init is drawn into.
    HDRStageInputs::DrawQuadPass(commandBuffer, quad_, passes_[kDofComposite], RefHolder<DAL_Framebuffer>());
    // The caller gets back a viewport of the renderer's full size, not the one it had set before.
    if (viewport != nullptr)
        HDRStageInputs::RestoreFullViewport(commandBuffer, renderer_.width, renderer_.height);
}
