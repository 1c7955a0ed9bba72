#include "render/HDRFilmic.h"

#include "core/HalfFloat.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "render/SkyParameters.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using FilmicValue = std::array<float, 4>;

// A render-target texture of the size with its framebuffer.
struct FilmicScene
{
    RefHolder<DAL_Texture2D> texture;
    // Used to clear the texture to a colour; the stage itself is handed only the texture.
    RefHolder<DAL_Framebuffer> framebuffer;
};

// The filmic stage of a started renderer: on the Direct3D 11 stand-in the
// log counts the quads each step draws; on GL the targets are read back.
class FilmicStage : public StartedRenderer
{
protected:
    // Starts the renderer with the filmic stage and makes the scene texture for it. The result is
    // false when the start fails or another HDR stage is in place, and Filmic may be used only
    // after true, since its cast relies on that type.
    bool StartFilmic(std::uint32_t deviceKind, std::int32_t width, std::int32_t height)
    {
        if (!Start(deviceKind, width, height, false, HDRPostProcess::kFilmic))
            return false;
        DAL_Device& device = *renderer_.device;
        // The size is read from the renderer and not from the arguments, so the scene has the size
        // the renderer really runs at.
        device.CreateTexture2D(&scene_.texture, renderer_.width, renderer_.height, 1, DAL_FORMAT_R16G16B16A16_FLOAT,
                               false, true, false, false, 0, 0);
        RefHolder<DAL_Rendertarget> view;
        device.CreateRendertarget(&view, RefHolder<DAL_Texture>(scene_.texture), DAL_FORMAT_R16G16B16A16_FLOAT, 0, 0);
        device.CreateFramebuffer(&scene_.framebuffer, "scene", 0, 0);
        scene_.framebuffer->SetRendertarget(view, 0);
        return renderer_.hdr != nullptr && renderer_.hdr->GetType() == HDRPostProcess::kFilmic;
    }

    HDRFilmic& Filmic() { return static_cast<HDRFilmic&>(*renderer_.hdr); }
    // Returns a copy, so a change to it reaches the sky only through SetSkyValues.
    SkyParameters SkyValues() const { return renderer_.GetSky()->GetParameters(); }
    void SetSkyValues(const SkyParameters& values) { renderer_.GetSky()->SetParameters(values); }

    EffectParameter& Input(const char* name)
    {
        EffectParameter* parameter = EffectManager::Instance().GetEffect("DrawHDRFilmic.efo")->FindParameter(name);
        EXPECT_NE(parameter, nullptr) << name;
        return *parameter;
    }
    // Reads the value the effect parameter holds now, so the answer depends on whether Begin or
    // End ran last.
    FilmicValue Value(const char* name)
    {
        FilmicValue value{};
        Input(name).GetFloat4(value.data());
        return value;
    }

    // The sun ahead of the camera, off the centre on both axes, or behind
    // it.
    void PlaceSun(bool inFront)
    {
        // Starts from the current sky and changes only the sun direction and the ray colour, so
        // other edits of the sky have to be set before this is called.
        SkyParameters values = SkyValues();
        // Ahead of the camera is -z. Both x and y differ from 0, so that a mistake on either axis
        // moves the expected position.
        values.skySunDirection = inFront ? Vector4{-0.2f, -0.3f, -1.0f, 0.0f} : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        values.goodRaysColor = {0.5f, 0.5f, 0.5f, 1.0f};
        SetSkyValues(values);
        // A w above 0 marks a sun in front of the camera. The check makes sure that the direction
        // really had the effect the test counts on.
        ASSERT_EQ(renderer_.skyBox->GetSunScreenPosition().w > 0.0f, inFront);
    }

    FilmicScene scene_;
};

class HDRFilmicTest : public FilmicStage
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartFilmic(DAL_DEVICE_DX11, 64, 32));
        ASSERT_TRUE(renderer_.context->Acquire());
        Log().Clear();
    }

    // Runs the processing half of a frame and returns one entry for each quad it drew.
    std::vector<std::uint32_t> Begin()
    {
        Filmic().Begin(renderer_.context, scene_.texture);
        return TakeDraws();
    }
};
} // namespace

TEST_F(HDRFilmicTest, MakingTheShadersGivesAChanceToShowAFrameAfterEveryDrawAndKeepsTheAdaptation)
{
    std::vector<std::size_t> drawsBetween;
    // Each call notes the draws logged since the call before, so a list of ones means that exactly
    // one draw lies between two chances.
    Filmic().MakeShaders(renderer_.context, scene_.texture, [&] { drawsBetween.push_back(TakeDraws().size()); });
    ASSERT_FALSE(drawsBetween.empty());
    EXPECT_EQ(drawsBetween, std::vector<std::size_t>(drawsBetween.size(), 1u));
    // The frame count still stands at 0, so the first real frame takes its own luminance whole, as
    // if no shader had been made ahead.
    EXPECT_EQ(Filmic().GetFrameCount(), 0u);
    EXPECT_EQ(Filmic().GetLuminanceIndex(), 0u);

    // Without a scene colour there is nothing to draw from.
    drawsBetween.clear();
    Filmic().MakeShaders(renderer_.context, RefHolder<DAL_Texture2D>(), [&] { drawsBetween.push_back(0); });
    EXPECT_TRUE(drawsBetween.empty());
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(HDRFilmicTest, TargetsOfA1280By720BackBuffer)
{
    struct Case
    {
        std::uint32_t width, height;
        DAL_FormatWord format;
    };
    const DAL_FormatWord f16 = DAL_FORMAT_R16G16B16A16_FLOAT;
    const DAL_FormatWord f32 = DAL_FORMAT_R32_FLOAT;
    const DAL_FormatWord u8 = DAL_FORMAT_R8G8B8A8_UNORM;
    // Listed in the order of the target indices. Sizes tied to the picture are fractions of 1280 x
    // 720, down to 80 x 45 at one sixteenth; the squares from 64 to 8 are the steps of the
    // luminance chain.
    const Case expected[] = {
        {640, 360, f16}, {640, 360, f16}, {320, 180, f16}, {320, 180, f16}, {160, 90, f16}, {80, 45, f16},
        {64, 64, f32},   {32, 32, f32},   {16, 16, f32},   {8, 8, f32},     {1, 1, f16},    {1, 1, f16},
        {320, 180, f16}, {1280, 720, u8}, {640, 360, u8},  {640, 360, u8},  {1, 1, f32},    {1, 1, f32},
        {320, 180, f16},
    };
    // The renderer was started at 64 x 32; resizing the stage alone is enough to get the targets
    // of the larger picture.
    Filmic().Resize(1280, 720, HDRPlacements{});
    const HDRTargets& targets = Filmic().GetTargets();
    ASSERT_EQ(targets.Count(), HDRFilmic::kTargetCount);
    for (std::uint32_t index = 0; index < std::size(expected); ++index)
    {
        SCOPED_TRACE(index);
        ASSERT_TRUE(targets.Texture(index) && targets.Framebuffer(index));
        EXPECT_EQ(targets.Texture(index)->GetWidth(), expected[index].width);
        EXPECT_EQ(targets.Texture(index)->GetHeight(), expected[index].height);
        EXPECT_EQ(targets.Texture(index)->GetFormat(), expected[index].format);
        EXPECT_EQ(std::string(targets.Framebuffer(index)->GetName()), "HDRFB_" + std::to_string(index));
    }
    // With default placements the indices after the list have no texture, although they are part
    // of the count.
    for (std::uint32_t index = std::size(expected); index < HDRFilmic::kTargetCount; ++index)
        EXPECT_FALSE(targets.Texture(index)) << index;
}

TEST_F(HDRFilmicTest, EachStageRunsOnlyWhenTheSkyAsksForIt)
{
    struct Case
    {
        const char* name;
        // A lambda without captures converts to this plain function pointer. It edits a copy of
        // the default sky.
        void (*edit)(SkyParameters&);
        bool sunInFront;
        // Measured against the 16 of the defaults, switching bloom off saves 6 draws, god rays add
        // 2, colourise adds 1, depth of field 5 and auto focus another 2.
        std::size_t beginDraws;
        // The first value of IN_DOFParams after End: 1 when depth of field is on, 0 when it is
        // off.
        float endDepthOfField;
    };
    // Scene downsampled twice, the luminance chain of five, the composite,
    // and the six bloom passes.
    const Case cases[] = {
        {"defaults", [](SkyParameters&) {}, false, 16, 0},
        {"no bloom", [](SkyParameters& v) { v.bloomColor = {0.003f, 0.003f, 0.003f, 1}; }, false, 10, 0},
        {"god rays, sun behind", [](SkyParameters&) {}, false, 16, 0},
        {"god rays", [](SkyParameters&) {}, true, 18, 0},
        {"colourise", [](SkyParameters& v) { v.colorize.w = 0.5f; }, false, 17, 0},
        {"far range 0", [](SkyParameters& v) { v.dofNearRange = 10; }, false, 16, 0},
        {"depth of field",
         [](SkyParameters& v) {
             // Both ranges have to be set: with the near range alone, as in the case before, no
             // draw is added. Auto focus is on by default and would add its two draws here.
             v.dofNearRange = v.dofFarRange = 10;
             v.dofAutoFocus = false;
         },
         false, 21, 1},
        {"auto focus", [](SkyParameters& v) { v.dofNearRange = v.dofFarRange = 10; }, false, 23, 1},
    };
    // Each case starts from these values, so neither an edit nor a sun placed by an earlier case
    // carries over.
    const SkyParameters defaults = SkyValues();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SkyParameters values = defaults;
        test.edit(values);
        SetSkyValues(values);
        // Matches both god ray cases, since both names begin with these words. The sun is placed
        // after the other values are set, because PlaceSun builds on them.
        if (std::string(test.name).find("god rays") == 0)
            PlaceSun(test.sunInFront);
        EXPECT_EQ(Begin().size(), test.beginDraws);
        EXPECT_EQ(Filmic().AreGodRaysActive(), test.sunInFront);
        // End draws its quad into the framebuffer that is open, so the back buffer is opened
        // before it and closed after it.
        renderer_.context->BeginBackbuffer(0, false, false, false, 1.0f, 0, DAL_Colour{});
        Filmic().End(renderer_.context, scene_.texture, nullptr);
        renderer_.context->EndFramebuffer();
        EXPECT_EQ(TakeDraws().size(), 1u);
        // Read after End, so these are the values of the last quad and not those of the passes in
        // Begin.
        EXPECT_EQ(Value("IN_DOFParams"), (FilmicValue{test.endDepthOfField, 0, 0, values.dofFocusSpeed}));
    }
}

TEST_F(HDRFilmicTest, WithoutBloomTheCompositeReadsWhiteForBothBlooms)
{
    RefHolder<DAL_Texture2D> white;
    renderer_.GetWhiteTexture(white);
    SkyParameters values = SkyValues();
    values.bloomColor = {0, 0, 0, 1};
    SetSkyValues(values);
    Begin();
    // White fills both slots while the bloom passes are skipped. The multiplier of 0 then cancels
    // it, as 1 * 0 adds nothing to the picture.
    EXPECT_EQ(Input("IN_Texture0").GetTexture().Get(), white.Get());
    EXPECT_EQ(Input("IN_Texture1").GetTexture().Get(), white.Get());
    EXPECT_EQ(Value("IN_BloomMultiplier"), (FilmicValue{0, 0, 0, 1}));

    values.bloomColor = {1, 1, 1, 1};
    SetSkyValues(values);
    Begin();
    // With bloom back on the same slots switch to the stage's own targets, so the white texture
    // does not stick from the frame before.
    EXPECT_EQ(Input("IN_Texture0").GetTexture().Get(), Filmic().GetTargets().Texture(HDRFilmic::kLargeBloom).Get());
    EXPECT_EQ(Input("IN_Texture1").GetTexture().Get(), Filmic().GetTargets().Texture(HDRFilmic::kSmallBloom).Get());
}

TEST_F(HDRFilmicTest, GodRaysFollowTheSunInFrontAndStopBehindTheCamera)
{
    const HDRTargets& targets = Filmic().GetTargets();
    PlaceSun(false);
    Begin();
    // Without rays the multiplier is 0, so the half-size scene that fills the slot adds nothing.
    EXPECT_EQ(Value("IN_GoodRaysMultiplier"), (FilmicValue{}));
    EXPECT_EQ(Input("IN_Texture2").GetTexture().Get(), targets.Texture(HDRFilmic::kHalfScene).Get());

    PlaceSun(true);
    Begin();
    const Vector4 sun = renderer_.skyBox->GetSunScreenPosition();
    const float u = sun.x * 0.5f + 0.5f;
    // The screen position runs from -1 to 1 with y up, the texture coordinate from 0 to 1 with v
    // down: a sun.y of 0.4 gives a v of 0.3.
    const float v = sun.y * -0.5f + 0.5f;
    // Near the middle v and 1 - v are almost equal, and a wrong flip would go unnoticed.
    ASSERT_GT(std::abs(v - 0.5f), 0.05f);
    const FilmicValue origin = Value("IN_GoodRaysBlurOrigin");
    // The stand-in's targets are read the right way up.
    EXPECT_FLOAT_EQ(origin[0], u);
    EXPECT_FLOAT_EQ(origin[1], v);
    // The ray colour of the sky is display-encoded, so 0.5 reaches the shader as about 0.218. The
    // sun is close enough to the centre for the full strength.
    const float linear = std::pow(0.5f, 2.2f);
    const FilmicValue multiplier = Value("IN_GoodRaysMultiplier");
    EXPECT_NEAR(multiplier[0], linear, 1e-5);
    // The aspect ratio of the 64 x 32 back buffer, 2, and its inverse, 0.5.
    EXPECT_EQ(Value("IN_GoodRaysASINVAS"), (FilmicValue{1, 2, 1, 0.5f}));
    EXPECT_EQ(Value("IN_GoodRaysParams"), (FilmicValue{32, 0.25f, 0, 0}));
    EXPECT_EQ(Input("IN_Texture2").GetTexture().Get(), targets.Texture(HDRFilmic::kGodRays).Get());
}

// Halfway between the two distances, at 0.875, the fade is 0.5. The corners stay below 0.75, so a
// sun anywhere on the screen keeps its full rays and only one outside it fades.
TEST(HDRFilmicFadeTest, GodRaysFadeFromThreeQuartersToOneFromTheCentre)
{
    struct Case
    {
        float u, v, fade;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 1.0f},
        // The corners lie about 0.707 from the centre.
        {0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 1.0f},
        {0.5f + 0.875f, 0.5f, 0.5f},
        {0.5f, 0.5f - 1.0f, 0.0f},
        {0.5f + 3.0f, 0.5f, 0.0f},
    };
    for (const Case& test : cases)
        EXPECT_NEAR(HDRFilmic::GodRayFade(test.u, test.v), test.fade, 1e-6) << test.u << ", " << test.v;
}

TEST_F(HDRFilmicTest, TheTimeStepIsTheClockAdvanceButNeverBelowAMinimum)
{
    struct Case
    {
        float clock;
        // The clock minus that of the frame before: 10.5 - 10 = 0.5. Going from 10.5 back to 5
        // gives a negative difference and staying at 5.25 gives 0; both become 1e-4.
        float step;
    };
    // The first frame has no step of its own; a clock set back still moves.
    const Case cases[] = {{10.0f, 1e-4f}, {10.5f, 0.5f}, {5.0f, 1e-4f}, {5.25f, 0.25f}, {5.25f, 1e-4f}};
    float frame = 0;
    for (const Case& test : cases)
    {
        renderer_.clockWrapped = test.clock;
        Begin();
        // The third value is the number of frames before this one. Equality without a tolerance
        // works because clocks and steps such as 5.25 and 0.25 are exact in binary.
        EXPECT_EQ(Value("IN_TimeAndDelta"), (FilmicValue{test.clock, test.step, frame, 0})) << test.clock;
        ++frame;
    }
}

TEST_F(HDRFilmicTest, ResizeRestartsTheAdaptationFromTheCurrentFrame)
{
    // Six frames take the count past 4, from where on the luminance pass adapts instead of taking
    // the current value.
    for (int frame = 0; frame < 6; ++frame)
        Begin();
    EXPECT_EQ(Filmic().GetFrameCount(), 6u);
    Filmic().Resize(32, 16, HDRPlacements{});
    // The new luminance targets hold nothing to adapt from: the next frames
    // take their own luminance, as the first frames did.
    Begin();
    // Begin hands the count to the shader before raising it, so the shader sees 0 while the stage
    // already reports 1.
    EXPECT_EQ(Value("IN_TimeAndDelta")[2], 0.0f);
    EXPECT_EQ(Filmic().GetFrameCount(), 1u);
}

namespace
{
// Builds on StartedRenderer directly, because the test calls Init itself in order to turn stereo
// on.
class HDRFilmicStereoTest : public StartedRenderer
{
};
} // namespace

TEST_F(HDRFilmicStereoTest, BothEyesRunTheOneStageWhichAdaptsOncePerEye)
{
    // The device type is requested and the window made before Init, which needs both.
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    window_ = std::make_unique<DAL_HeadlessWindow>(64, 32);
    ASSERT_TRUE(renderer_.Init(64, 32, false, 0, 0, window_.get(), Renderer::kPathForward, HDRPostProcess::kFilmic, 0,
                               2, false, 2, false, 1));
    // With one eye only, the counts below would mean something else, so stereo has to be confirmed
    // first.
    ASSERT_TRUE(renderer_.stereoActive && renderer_.rightEyeRenderPath);
    renderer_.Tick(1.0);
    renderer_.Update();
    renderer_.Render(nullptr, false, false, nullptr);
    const auto& filmic = static_cast<const HDRFilmic&>(*renderer_.hdr);
    // A single rendered frame counts as two, one for each eye. After these two steps the luminance
    // index stands at 0 again.
    EXPECT_EQ(filmic.GetFrameCount(), 2u);
    EXPECT_EQ(filmic.GetLuminanceIndex(), 0u);
}

TEST(HDRFilmicWithoutEffectTest, WithoutItsEffectTheStageMakesNoTargetsAndDrawsNothing)
{
    // A renderer that never started: no device, no effects, no sky.
    Renderer renderer;
    HDRFilmic filmic(renderer);
    filmic.Init(64, 64, HDRPlacements{});
    EXPECT_FALSE(filmic.GetTargets().Texture(0));
    // The command buffer and the scene are empty holders, so both calls have to return before they
    // use them.
    filmic.Begin(RefHolder<DAL_Commandbuffer>(), RefHolder<DAL_Texture2D>());
    filmic.End(RefHolder<DAL_Commandbuffer>(), RefHolder<DAL_Texture2D>(), nullptr);
    // A Begin that draws nothing does not count as a frame.
    EXPECT_EQ(filmic.GetFrameCount(), 0u);
}

namespace
{
constexpr std::int32_t kFilmicGlWidth = 64;
constexpr std::int32_t kFilmicGlHeight = 36;
// The adaptation keeps 0.98 to the power of 30 times the frame time, so a frame of 1/30 second is
// one power of 0.98.
constexpr float kFilmicFrame = 1.0f / 30.0f;

// The tone curve worked out on the CPU. Subtracting 0.0666667, which is 0.004 / 0.06, takes black
// to 0, and the last factor makes 5.6, doubled to 11.2, come out as 1.
double FilmicTone(double x)
{
    const double twice = 2 * x;
    return ((twice * (0.15 * twice + 0.05) + 0.004) / (twice * (0.15 * twice + 0.5) + 0.06) - 0.0666667) * 1.379064;
}

// The exposure expected for an adapted luminance. Below about 0.199 it stays at 5 and above about
// 4.999 at 0.2; the 0.001 keeps the quotient finite at 0.
double FilmicExposure(double adapted)
{
    return std::clamp(1 / (0.001 + adapted), 0.2, 5.0);
}

// The filmic stage on headless GL over a uniform grey scene, advanced by a
// fixed frame time.
class HDRFilmicGlTest : public FilmicStage
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartFilmic(DAL_DEVICE_GLSL, kFilmicGlWidth, kFilmicGlHeight));
        // Only the tone curve between the scene and the picture.
        SkyParameters values = SkyValues();
        values.bloomColor = {0, 0, 0, 1};
        SetSkyValues(values);
        // A fixed start for the clock. Tests that repeat a run set it to 1 again, so that both
        // runs see the same times.
        renderer_.clockWrapped = 1.0f;
    }

    // Clearing the framebuffer is enough for a uniform scene, so nothing is drawn. The context is
    // acquired and released inside, so the caller must not hold it.
    void FillScene(float grey)
    {
        const DAL_Colour colour = {grey, grey, grey, 1.0f};
        ASSERT_TRUE(renderer_.context->Acquire());
        ASSERT_TRUE(renderer_.context->BeginFramebuffer(scene_.framebuffer, true, false, false, 1.0f, 0, &colour));
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
    }

    // Frames of the stage, the last one drawn onto the back buffer and read.
    std::vector<std::uint8_t> RunFrames(int frames)
    {
        std::vector<std::uint8_t> picture;
        for (int frame = 0; frame < frames; ++frame)
        {
            // The clock moves before Begin, so that every frame after the first sees a step of
            // 1/30 second.
            renderer_.clockWrapped += kFilmicFrame;
            EXPECT_TRUE(renderer_.context->Acquire());
            Filmic().Begin(renderer_.context, scene_.texture);
            renderer_.context->Unacquire();
            BeginBackbuffer();
            Filmic().End(renderer_.context, scene_.texture, nullptr);
            // Overwritten in each round, so the last picture is the one returned; with 0 frames
            // the result is empty.
            picture = EndAndReadBackbuffer();
            renderer_.context->Unacquire();
        }
        return picture;
    }

    // (exposure, bloom cut-off, adapted luminance, 0) as the last frame left it.
    FilmicValue Luminance()
    {
        // The stage keeps more than one adapted luminance, and the index tells which of them the
        // last frame wrote.
        const RefHolder<DAL_Texture2D>& target =
            Filmic().GetTargets().Texture(HDRFilmic::kAdaptedLuminance + Filmic().GetLuminanceIndex());
        // The target is a single texel of four 16-bit floats, so it is read as raw 16-bit integers
        // and converted afterwards.
        std::array<std::uint16_t, 4> halves{};
        EXPECT_TRUE(renderer_.device->ReadTextureData(halves.data(), RefHolder<DAL_Texture>(target), 0, 0, 0));
        FilmicValue value{};
        std::transform(halves.begin(), halves.end(), value.begin(), HalfToFloat);
        return value;
    }
};
} // namespace

// The driver makes a pass's program when it first draws it: made ahead, no
// frame of any stage the sky may ask for makes one, and the first frames'
// pictures stay as they were without.
TEST_F(HDRFilmicGlTest, MadeAheadTheShadersLeaveNoPassToMakeAndTheFirstFramesAsTheyWere)
{
    const EffectTechnique& technique =
        *EffectManager::Instance().GetEffect("DrawHDRFilmic.efo")->FindTechnique("RenderHDR");
    // Lists the passes that are bound, which serves here as the sign that their programs have been
    // made.
    const auto boundPasses = [&technique] {
        std::vector<std::string> bound;
        for (std::uint32_t index = 0; index < technique.GetPassCount(); ++index)
            if (technique.GetPass(index)->IsBound())
                bound.emplace_back(technique.GetPass(index)->GetName().CStr());
        return bound;
    };
    // Had a pass been bound already, the list after MakeShaders would prove nothing.
    ASSERT_TRUE(boundPasses().empty());
    SkyParameters values = SkyValues();
    values.bloomColor = {1, 1, 1, 1};
    SetSkyValues(values);
    FillScene(2.0f);
    ASSERT_TRUE(renderer_.context->Acquire());
    int chances = 0;
    Filmic().MakeShaders(renderer_.context, scene_.texture, [&chances] { ++chances; });
    renderer_.context->Unacquire();
    const std::vector<std::string> made = boundPasses();
    // There is at least one chance for each pass made, so no two programs are made without a
    // chance between them to show a frame.
    EXPECT_GE(chances, static_cast<int>(made.size()));
    // The frames are kept apart because the second one composes with the exposure the first one
    // left.
    const std::vector<std::uint8_t> first = RunFrames(1);
    const std::vector<std::uint8_t> second = RunFrames(1);
    ASSERT_FALSE(first.empty());

    // Taken with bloom on and before the sun is moved, so it can restore the sky under which both
    // pictures were drawn.
    const SkyParameters plain = SkyValues();
    const struct
    {
        const char* name;
        void (*edit)(SkyParameters&);
    } stages[] = {
        {"god rays", [](SkyParameters&) {}},
        {"colourise", [](SkyParameters& v) { v.colorize = {0.2f, 0.4f, 0.6f, 0.5f}; }},
        {"depth of field",
         [](SkyParameters& v) {
             v.dofNearRange = v.dofFarRange = 10;
             v.dofAutoFocus = false;
         }},
        {"auto focus", [](SkyParameters& v) { v.dofNearRange = v.dofFarRange = 10; }},
    };
    for (const auto& stage : stages)
    {
        SCOPED_TRACE(stage.name);
        SkyParameters edited = plain;
        stage.edit(edited);
        SetSkyValues(edited);
        // Comes after SetSkyValues because it builds on the current sky. For the other stages it
        // puts the sun behind the camera, which keeps the rays off.
        PlaceSun(std::string(stage.name) == "god rays");
        RunFrames(1);
        // An unchanged list means that drawing this stage had no further program to make.
        EXPECT_EQ(boundPasses(), made);
    }

    // New targets and the adaptation started over, nothing made ahead.
    SetSkyValues(plain);
    Filmic().Resize(kFilmicGlWidth, kFilmicGlHeight, HDRPlacements{});
    renderer_.clockWrapped = 1.0f;
    // Equal pictures show that the draws of MakeShaders left no trace in the targets or in the
    // adaptation.
    EXPECT_EQ(RunFrames(1), first);
    EXPECT_EQ(RunFrames(1), second);
}

TEST_F(HDRFilmicGlTest, AConstantImageReducesToItsLogLuminanceAndSetsTheExposureAtOnce)
{
    FillScene(0.5f);
    RunFrames(1);
    // The target has one 32-bit float per texel, so 64 floats hold all of it.
    std::vector<float> reduced(8 * 8);
    ASSERT_TRUE(renderer_.device->ReadTextureData(
        reduced.data(), RefHolder<DAL_Texture>(Filmic().GetTargets().Texture(HDRFilmic::kLuminance8)), 0, 0, 0));
    // The logarithm of 0.5001 is about -0.693. Every texel must have it, since averaging equal
    // values changes nothing.
    for (const float value : reduced)
        ASSERT_NEAR(value, std::log(0.5001), 1e-3);
    const FilmicValue luminance = Luminance();
    EXPECT_NEAR(luminance[2], 0.5001, 1e-3);
    // The exposure is 1 / (0.001 + 0.5001), about 1.996, which lies inside the limits. The bloom
    // cut-off below follows as about 0.80.
    EXPECT_NEAR(luminance[0], FilmicExposure(0.5001), 5e-3);
    EXPECT_NEAR(luminance[1], 1 - 0.5 * FilmicExposure(0.5001) / 5, 1e-3);
}

TEST_F(HDRFilmicGlTest, AfterTheFirstFramesTheAdaptedLuminanceFollowsTheClosedForm)
{
    const double dim = 0.25 + 0.0001;
    const double bright = 1.0 + 0.0001;
    FillScene(0.25f);
    // Four frames have the counts 0 to 3 and take the current luminance whole, so the adaptation
    // to the bright scene starts exactly from the dim one.
    RunFrames(4);
    EXPECT_NEAR(Luminance()[2], dim, 1e-3);
    FillScene(1.0f);
    const int frames = 12;
    RunFrames(frames);
    // Each frame keeps 0.98 of the gap, so after 12 frames about 0.785 of it is left. The gap is
    // 0.75, which puts the adapted value near 1.0001 - 0.589 = 0.411.
    const double kept = std::pow(std::pow(0.98, 30 * double{kFilmicFrame}), frames);
    const double adapted = bright + (dim - bright) * kept;
    const FilmicValue luminance = Luminance();
    EXPECT_NEAR(luminance[2], adapted, 3e-3 * adapted);
    EXPECT_NEAR(luminance[0], FilmicExposure(adapted), 5e-3 * FilmicExposure(adapted));
}

TEST_F(HDRFilmicGlTest, TheCompositeFollowsTheToneCurveAtKnownPoints)
{
    // Greys chosen so that the exposure holds at its limits, 5 and 0.2.
    for (const float grey : {0.0625f, 0.125f, 10.0f, 56.0f})
    {
        SCOPED_TRACE(grey);
        // A new size starts the adaptation over; the second frame composes
        // with the first one's exposure.
        Filmic().Resize(kFilmicGlWidth, kFilmicGlHeight, HDRPlacements{});
        FillScene(grey);
        const std::vector<std::uint8_t> picture = RunFrames(2);
        // A grey of 0.0625 at exposure 5 is 0.3125, which tones to about 0.208 and shows as about
        // 125. A grey of 56 at 0.2 is 11.2, which tones to more than 1 and is clamped to 255.
        const double toned = FilmicTone(grey * FilmicExposure(grey + 0.0001));
        const double expected = 255 * std::pow(std::clamp(toned, 0.0, 1.0), 1 / 2.2);
        // The byte offset of pixel (32, 18) with four bytes a pixel: (18 * 64 + 32) * 4 = 4736.
        const std::size_t centre = (std::size_t{kFilmicGlHeight / 2} * kFilmicGlWidth + kFilmicGlWidth / 2) * 4;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(picture[centre + channel], expected, 2.0) << channel;
    }
}

TEST_F(HDRFilmicGlTest, TheGodRayOriginIsFlippedForTargetsReadUpsideDown)
{
    PlaceSun(true);
    ASSERT_TRUE(renderer_.context->Acquire());
    Filmic().Begin(renderer_.context, scene_.texture);
    renderer_.context->Unacquire();
    const Vector4 sun = renderer_.skyBox->GetSunScreenPosition();
    const FilmicValue origin = Value("IN_GoodRaysBlurOrigin");
    EXPECT_FLOAT_EQ(origin[0], sun.x * 0.5f + 0.5f);
    // Compared with the Direct3D 11 test, v is turned over: 0.3 becomes 0.7. The horizontal
    // coordinate stays the same.
    EXPECT_FLOAT_EQ(origin[1], 1.0f - (sun.y * -0.5f + 0.5f));
}

TEST_F(HDRFilmicGlTest, WithoutRaysAndColorizeTheLeanCompositeDrawsTheFullCompositesPicture)
{
    // Bloom and a lit scene, so that every term the lean composite keeps
    // shows; a black colorize colour turns the full composite on without
    // changing what it adds.
    SkyParameters values = SkyValues();
    values.bloomColor = {1, 1, 1, 1};
    SetSkyValues(values);
    FillScene(2.0f);
    const std::vector<std::uint8_t> lean = RunFrames(3);
    ASSERT_FALSE(lean.empty());
    // Guards against two black pictures that would be equal without proving anything.
    ASSERT_NE(lean[0], 0u);

    // The weight of 0.5 is what turns colorize on; the colour itself stays black.
    values.colorize = {0, 0, 0, 0.5f};
    SetSkyValues(values);
    // Both runs have to begin with an empty adaptation and the same clock, or frames of different
    // age would be compared.
    Filmic().Resize(kFilmicGlWidth, kFilmicGlHeight, HDRPlacements{});
    renderer_.clockWrapped = 1.0f;
    // Every byte has to be equal, so the lean pass must give the same picture and not just a
    // similar one.
    EXPECT_EQ(RunFrames(3), lean);
}
