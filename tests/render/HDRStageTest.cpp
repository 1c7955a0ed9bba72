/*
 * Runs the HDR stages of a started renderer from both ends. One fixture counts the vertices of
 * every logged draw, so the tests can tell which steps of the mobile chain ran, how large its
 * targets are and what its last pass reads. The other draws on GL and checks pixels read back from
 * the back buffer. In both, Begin takes the scene texture and draws into the stage's own targets,
 * then End composes into the back buffer. The sky parameters decide between the two whether bloom
 * and colorize take part, so a test sets them before Begin.
 */
#include "render/HDRMobile.h"
#include "render/HDRSimple.h"

#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using StageDraws = std::vector<std::uint32_t>;

// A render-target texture of the size with its framebuffer.
struct SceneTarget
{
    RefHolder<DAL_Texture2D> texture;
    RefHolder<DAL_Framebuffer> framebuffer;
};

// Builds in the order the parts depend on each other: the texture, a view of it, then the
// framebuffer with that view in slot 0.
SceneTarget MakeSceneTarget(DAL_Device& device, std::uint32_t width, std::uint32_t height, DAL_FormatWord format)
{
    SceneTarget target;
    device.CreateTexture2D(&target.texture, width, height, 1, format, false, true, false, false, 0, 0);
    RefHolder<DAL_Rendertarget> view;
    device.CreateRendertarget(&view, RefHolder<DAL_Texture>(target.texture), format, 0, 0);
    device.CreateFramebuffer(&target.framebuffer, "scene", 0, 0);
    target.framebuffer->SetRendertarget(view, 0);
    return target;
}

// The HDR stages of a started renderer on the Direct3D 11 stand-in, whose
// log counts the quads each step draws.
class HDRStageTest : public StartedRenderer
{
protected:
    // The scene has the same 64 x 32 size as the back buffer. The log is cleared last, so draws
    // and calls made while starting do not count in a test.
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 32, false, HDRPostProcess::kMobile));
        scene_ = MakeSceneTarget(*renderer_.device, 64, 32, DAL_FORMAT_R8G8B8A8_UNORM);
        BeginBackbuffer();
        Log().Clear();
    }

    // The cast is unchecked, so this may be called only while the renderer holds the mobile stage.
    // The test that switches kinds reads renderer_.hdr directly instead.
    HDRMobile& Mobile() { return static_cast<HDRMobile&>(*renderer_.hdr); }
    // Starts from the current parameters and changes only the bloom colour and the w of colorize,
    // so the other sky values stay as they were.
    void SetSky(const Vector4& bloom, float colorizeStrength)
    {
        SkyParameters values = renderer_.GetSky()->GetParameters();
        values.bloomColor = bloom;
        values.colorize.w = colorizeStrength;
        renderer_.GetSky()->SetParameters(values);
    }
    // Returns the vertex count of each draw this step made. The draws are taken out of the log,
    // which is why End can expect a single quad right after a Begin that drew eight.
    StageDraws Begin()
    {
        Mobile().Begin(renderer_.context, scene_.texture);
        return TakeDraws();
    }
    StageDraws End(const DAL_Rect* viewport = nullptr)
    {
        Mobile().End(renderer_.context, scene_.texture, viewport);
        return TakeDraws();
    }
    // Reads back the texture last set on the effect's parameter. The effect comes from the one
    // shared manager, so the value describes the latest composite and has to be read before
    // another one.
    RefHolder<DAL_Texture> MobileInput(const char* name)
    {
        return EffectManager::Instance().GetEffect("DrawHDRMobile.efo")->FindParameter(name)->GetTexture();
    }

    SceneTarget scene_;
};
}

TEST_F(HDRStageTest, MobileTargetsAreHalfAndQuarterSizeAndNeverBelowOnePixel)
{
    struct Case
    {
        std::uint32_t width, height;
        std::uint32_t expected[4][2];
    };
    // Target 0 has half the size and targets 1 to 3 a quarter: 1000 x 600 gives 500 x 300 and 250
    // x 150. Halving 1 x 1 in integers would give 0, so each side is held at 1.
    const Case cases[] = {
        {1, 1, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {1000, 600, {{500, 300}, {250, 150}, {250, 150}, {250, 150}}},
    };
    for (const Case& test : cases)
    {
        Mobile().Resize(test.width, test.height, HDRPlacements{});
        const HDRTargets& targets = Mobile().GetTargets();
        for (std::uint32_t index = 0; index < 4; ++index)
        {
            // Stops the test here when a target is absent, since the next lines dereference both.
            ASSERT_TRUE(targets.Texture(index) && targets.Framebuffer(index)) << index;
            EXPECT_EQ(targets.Texture(index)->GetWidth(), test.expected[index][0]) << test.width << " " << index;
            EXPECT_EQ(targets.Texture(index)->GetHeight(), test.expected[index][1]) << test.width << " " << index;
            EXPECT_EQ(std::string(targets.Framebuffer(index)->GetName()), "HDRFB_" + std::to_string(index));
        }
        // The target table has room for more than the mobile stage fills; the remaining slots must
        // stay empty.
        for (std::uint32_t index = 4; index < HDRMobile::kTargetCount; ++index)
            EXPECT_FALSE(targets.Texture(index)) << index;
    }
}

TEST_F(HDRStageTest, PlacementsFollowTheirSources)
{
    // The fifth value names where a placement comes from and the sixth is an offset added to it.
    // The source may be a placement word, an earlier target of the table, the end of the image
    // placed at a word, or nothing.
    const HDRTargetDesc table[] = {
        {1, 1, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, HDRTargets::kFirstPlacementWord + 2, 16, false},
        {1, 1, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, 0, 8, false},
        {1, 1, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, HDRTargets::kAfterImageWord4, 4, false},
        {1, 1, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, HDRTargets::kAfterImageWord5, 4, false},
        {1, 1, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, HDRTargets::kNoPlacement, 4, false},
    };
    // Only words 2 and 4 are set. Target 0 takes word 2 plus its offset, 100 + 16 = 116.
    const HDRPlacements placements = {0, 0, 100, 0, 0x10000, 0};
    // One 10 x 10 image rounds up to a page.
    EXPECT_EQ(HDRTargets::PlacementOf(table, 0, 10, 10, placements), 116u);
    // Source 0 means target 0 of the table, so its result is carried on: 116 + 8 = 124.
    EXPECT_EQ(HDRTargets::PlacementOf(table, 1, 10, 10, placements), 124u);
    // Ten by ten pixels of four bytes are 400 bytes, which take up one page of 4096. The target
    // follows that page, 4 bytes further on.
    EXPECT_EQ(HDRTargets::PlacementOf(table, 2, 10, 10, placements), 0x10000u + 4096u + 4u);
    // A source word of zero means there is nothing to follow, so the result is 0 and not the bare
    // size plus offset.
    EXPECT_EQ(HDRTargets::PlacementOf(table, 3, 10, 10, placements), 0u);
    EXPECT_EQ(HDRTargets::PlacementOf(table, 4, 10, 10, placements), 0u);

    // With the last flag set, 7 and 3 are the size itself, and the 1920 x 1080 passed in has no
    // influence.
    const HDRTargetDesc fixed = {7, 3, DAL_FORMAT_R8G8B8A8_UNORM, DAL_FORMAT_R8G8B8A8_UNORM, -1, 0, true};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    HDRTargets::SizeOf(fixed, 1920, 1080, width, height);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 3u);
}

TEST_F(HDRStageTest, MobileChainRunsOnlyForBloomOrColorize)
{
    struct Case
    {
        Vector4 bloom;
        float colorize;
        StageDraws begin;
    };
    const std::uint32_t quad = FullScreenQuad::kVertexCount;
    // The bloom threshold lies between 0.003 and 0.004, and one channel above it is enough. Bloom
    // alone draws seven quads and colorize alone five, but both together draw eight rather than
    // twelve, so the counts cannot simply be added.
    const Case cases[] = {
        // Below one step in every channel the bloom is off.
        {{0.003f, 0.003f, 0.003f, 1}, 0.0f, {}},
        {{0.003f, 0.004f, 0.003f, 1}, 0.0f, StageDraws(7, quad)},
        {{0, 0, 0, 1}, 0.5f, StageDraws(5, quad)},
        {{1, 1, 1, 1}, 0.5f, StageDraws(8, quad)},
    };
    for (const Case& test : cases)
    {
        SetSky(test.bloom, test.colorize);
        EXPECT_EQ(Begin(), test.begin) << test.bloom.y << " " << test.colorize;
        // The composite is one quad in every case, even when Begin drew nothing.
        EXPECT_EQ(End(), StageDraws{quad});
    }
    // Without a scene colour the back buffer keeps what it holds.
    Mobile().Begin(renderer_.context, RefHolder<DAL_Texture2D>());
    // The sky still has bloom and colorize on from the last case, so only the empty scene holder
    // can be what stops the drawing.
    Mobile().End(renderer_.context, RefHolder<DAL_Texture2D>(), nullptr);
    // Nothing was taken between the two calls, so this covers the draws of Begin as well as those
    // of End.
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(HDRStageTest, MobileCompositeReadsWhiteForAStepThatIsOff)
{
    RefHolder<DAL_Texture2D> white;
    renderer_.GetWhiteTexture(white);
    // Bloom is off and colorize on: input 0 must fall back to white while input 1 reads target 2.
    SetSky({0, 0, 0, 1}, 0.5f);
    Begin();
    End();
    EXPECT_EQ(MobileInput("IN_Texture0").Get(), white.Get());
    EXPECT_EQ(MobileInput("IN_Texture1").Get(), Mobile().GetTargets().Texture(2).Get());

    // The opposite case on the same stage. Input 1 held target 2 a moment ago, so it must be set
    // back to white and not just left alone.
    SetSky({1, 1, 1, 1}, 0.0f);
    Begin();
    End();
    EXPECT_EQ(MobileInput("IN_Texture0").Get(), Mobile().GetTargets().Texture(3).Get());
    EXPECT_EQ(MobileInput("IN_Texture1").Get(), white.Get());
}

TEST_F(HDRStageTest, EndSetsAGivenViewportAndThenTheFullBackBufferButLeavesItOtherwise)
{
    Log().SetRecordingCalls(true);
    Mobile().End(renderer_.context, scene_.texture, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    for (const std::string& call : Log().GetCalls())
        EXPECT_NE(call.rfind("SetViewport", 0), 0u) << call;
    // Drops the calls of the first End, so that the count of two below belongs to the second
    // alone.
    Log().Clear();
    DAL_Rect corner;
    corner.right = 16;
    corner.bottom = 8;
    Mobile().End(renderer_.context, scene_.texture, &corner);
    std::vector<std::string> viewports;
    for (const std::string& call : Log().GetCalls())
        if (call.rfind("SetViewport", 0) == 0)
            viewports.push_back(call);
    Log().SetRecordingCalls(false);
    // The list is indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(viewports.size(), 2u);
    // The first viewport carries the width of the given corner, 16, and the second the width of
    // the back buffer, 64.
    EXPECT_NE(viewports[0].find("16"), std::string::npos) << viewports[0];
    EXPECT_NE(viewports[1].find("64"), std::string::npos) << viewports[1];
}

TEST_F(HDRStageTest, SetHDRKindKeepsTheStageOfTheSameKindAndReplacesAnother)
{
    // Kept only to compare addresses. Once another kind is set, the old stage is replaced and this
    // pointer must not be followed.
    const HDRPostProcess* mobile = renderer_.hdr.get();
    renderer_.SetHDRKind(HDRPostProcess::kMobile);
    EXPECT_EQ(renderer_.hdr.get(), mobile);
    // No stage has the kind 7; the renderer then falls back to the simple one and does not end up
    // without a stage.
    renderer_.SetHDRKind(7);
    ASSERT_NE(renderer_.hdr, nullptr);
    // A replacement is checked by its type, because a new object may be given the address of the
    // one just freed.
    EXPECT_EQ(renderer_.hdr->GetType(), HDRPostProcess::kSimple);
    const HDRPostProcess* simple = renderer_.hdr.get();
    renderer_.SetHDRKind(HDRPostProcess::kSimple);
    EXPECT_EQ(renderer_.hdr.get(), simple);
    renderer_.SetHDRKind(HDRPostProcess::kFilmic);
    ASSERT_NE(renderer_.hdr, nullptr);
    EXPECT_EQ(renderer_.hdr->GetType(), HDRPostProcess::kFilmic);
    EXPECT_EQ(renderer_.GetHDRKind(), HDRPostProcess::kFilmic);
}

TEST(HDRStageWithoutEffectTest, MissingPassesDrawNothing)
{
    // A renderer that never started: no device, no effects.
    Renderer renderer;
    // Without a loaded effect the stage has no pass, and building it must still succeed.
    HDRSimple simple(renderer);
    EXPECT_EQ(simple.GetPass(), nullptr);
    HDRMobile mobile(renderer);
    // Init has no device to create textures with; it must return and leave the targets empty.
    mobile.Init(64, 64, HDRPlacements{});
    EXPECT_FALSE(mobile.GetTargets().Texture(0));
}

namespace
{
// The simple stage on headless GL, read back from the back buffer.
class HDRStageGlTest : public StartedRenderer
{
protected:
    // No stage kind is given, so the gamma test below relies on the one Start picks by default.
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 16, 16)); }

    // A float scene colour cleared to the colour, its top-left quarter to
    // the marker when given.
    SceneTarget Scene(const DAL_Colour& colour, const float* marker = nullptr)
    {
        // The float format keeps values above 1, such as the 2.0 of the gamma test. A normalised
        // format would clamp them before the stage sees them.
        SceneTarget scene = MakeSceneTarget(*renderer_.device, 16, 16, DAL_FORMAT_R16G16B16A16_FLOAT);
        EXPECT_TRUE(renderer_.context->Acquire());
        EXPECT_TRUE(renderer_.context->BeginFramebuffer(scene.framebuffer, true, false, false, 1.0f, 0, &colour));
        if (marker != nullptr)
        {
            RefHolder<DAL_Texture2D> white;
            renderer_.GetWhiteTexture(white);
            // Covers half of each side, which is the 8 x 8 pixels at the top left of the 16 x 16
            // scene.
            renderer_.DrawQuad(RefHolder<DAL_Texture>(white), 0.0f, 0.0f, 0.5f, 0.5f, 0, 0, 1, 1);
        }
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
        return scene;
    }
    std::vector<std::uint8_t> Composite(const SceneTarget& scene)
    {
        // The stage's own targets are drawn before the back buffer is begun.
        EXPECT_TRUE(renderer_.context->Acquire());
        // Begin needs the context acquired but no back buffer begun, hence an acquire of its own
        // around it.
        renderer_.hdr->Begin(renderer_.context, scene.texture);
        renderer_.context->Unacquire();
        BeginBackbuffer();
        renderer_.hdr->End(renderer_.context, scene.texture, nullptr);
        // The pixels are read after End has drawn and before the context is released.
        std::vector<std::uint8_t> pixels = EndAndReadBackbuffer();
        renderer_.context->Unacquire();
        return pixels;
    }
};
}

TEST_F(HDRStageGlTest, SimpleWritesTheClampedGammaEncodedColour)
{
    const float linear[3] = {0.2f, 0.5f, 2.0f};
    const std::vector<std::uint8_t> pixels = Composite(Scene({linear[0], linear[1], linear[2], 1.0f}));
    for (int channel = 0; channel < 3; ++channel)
    {
        // Worked through: 0.2 gives about 123 and 0.5 about 186, while 2.0 is clamped to 1 first
        // and gives 255.
        const double expected = 255.0 * std::pow(std::fmin(1.0, linear[channel]), 1.0 / 2.2);
        // Reads column 7 of row 5, four bytes per pixel. The scene has one colour, so any pixel
        // would do; the tolerance of 1 allows for rounding.
        EXPECT_NEAR(pixels[(5 * 16 + 7) * 4 + channel], expected, 1.0) << channel;
    }
}

TEST_F(HDRStageGlTest, AMarkerTopLeftInTheSceneStaysTopLeftForEveryKind)
{
    const float marker = 1.0f;
    for (std::int32_t kind : {HDRPostProcess::kSimple, HDRPostProcess::kMobile, HDRPostProcess::kFilmic})
    {
        renderer_.SetHDRKind(kind);
        if (kind == HDRPostProcess::kFilmic)
        {
            // The filmic bloom of a marker this bright spreads over the
            // whole small picture.
            SkyParameters values = renderer_.GetSky()->GetParameters();
            // The sky keeps this black bloom afterwards. The filmic kind is last in the list, so
            // the other two still run with the sky's own bloom.
            values.bloomColor = {0, 0, 0, 1};
            renderer_.GetSky()->SetParameters(values);
        }
        const SceneTarget scene = Scene({0, 0, 0, 1}, &marker);
        // The filmic stage composes with the exposure of the frame before.
        Composite(scene);
        // Only the second composite is checked, after the first has supplied an exposure for this
        // scene.
        const std::vector<std::uint8_t> pixels = Composite(scene);
        // One pixel is read in each quarter. A vertical flip would move the marker to row 13,
        // column 2, and a horizontal one to row 2, column 13, so either is caught.
        EXPECT_GT(pixels[(2 * 16 + 2) * 4], 200) << kind;
        EXPECT_LT(pixels[(13 * 16 + 13) * 4], 50) << kind;
        EXPECT_LT(pixels[(2 * 16 + 13) * 4], 50) << kind;
        EXPECT_LT(pixels[(13 * 16 + 2) * 4], 50) << kind;
    }
}
