/*
 * Drives a whole renderer through start-up, frames and shutdown and checks the state it leaves
 * behind. The fixture points resource loading at a temporary folder and requests a Direct3D 11
 * device that draws no pixels, so those tests read public fields, cleared buffers and the command
 * log; tests that need drawn pixels request GL before starting. A frame runs Tick, then Update,
 * then Render, and several tests depend on being between Tick and Update or outside them.
 */
#include "render/Renderer.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Pixels.h"
#include "dal/SaveImage.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/Camera.h"
#include "render/ComputeProgramManager.h"
#include "render/EffectManager.h"
#include "render/HDRPostProcess.h"
#include "render/RendererNoise.h"
#include "render/Sky.h"
#include "ui/FontManager.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // What the application passes for a plain forward start, one field per
    // Init parameter so a case changes only what it tests.
    struct RendererStartCase
    {
        std::int32_t renderPathKind = Renderer::kPathForward;
        std::int32_t hdrKind = 1;
        std::uint32_t stereoMode = 0;
        std::uint32_t multisample = 0;
        bool shadows = false;
    };

    class RendererTest : public ::testing::Test
    {
    protected:
        RendererTest()
        {
            // Set before the renderer starts, and at override priority so that an environment
            // variable cannot choose a real video driver. The destructor resets the hints for the
            // tests that follow.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            // Takes the place of a real wait: the boot image's pauses are noted, which lets tests
            // count them and costs no time.
            renderer_.bootImageSleep = [this](std::chrono::milliseconds time) { sleeps_.push_back(time); };
        }
        ~RendererTest() override
        {
            // A test may have shut the renderer down already; calling Shutdown again is allowed.
            renderer_.Shutdown();
            SDL_ResetHints();
        }

        bool Start(const RendererStartCase& start = {})
        {
            return renderer_.Init(320, 200, false, 0, 0, &window_, start.renderPathKind, start.hdrKind,
                                  start.multisample, start.stereoMode, start.shadows, 2, false, 1);
        }

        // The device is not told how large the buffer is, so count must be at least the number of
        // 32-bit texels it writes.
        std::vector<std::uint32_t> Texels(const RefHolder<DAL_Texture>& texture, std::size_t count)
        {
            std::vector<std::uint32_t> texels(count);
            EXPECT_TRUE(renderer_.device->ReadTextureData(texels.data(), texture, 0, 0, 0));
            return texels;
        }

        // Members are destroyed in reverse order, so the renderer goes before the window it was
        // given, the list its sleep hook writes to and the folder holding its files.
        TempFolder folder_;
        std::vector<std::chrono::milliseconds> sleeps_;
        DAL_HeadlessWindow window_{320, 200};
        Renderer renderer_;
    };
}

TEST(RendererNoise, IsTheSeededRuntimeSequence)
{
    std::vector<std::uint32_t> first(3);
    std::vector<std::uint32_t> second(3);
    FillRendererNoise(first.data(), first.size());
    FillRendererNoise(second.data(), second.size());
    EXPECT_EQ(first[0], 0xBA65E126u);
    EXPECT_EQ(first[1], 0x9D18F797u);
    // The second fill repeats the first, so each call starts from the seed again. The start-up
    // test relies on this to rebuild the noise volume's contents.
    EXPECT_EQ(first, second);
}

TEST_F(RendererTest, StartsTheDeviceAndTheBuiltInResources)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(renderer_.device, nullptr);
    EXPECT_EQ(EffectManager::Instance().GetDevice(), renderer_.device);
    EXPECT_EQ(renderer_.width, 320u);
    EXPECT_EQ(renderer_.height, 200u);
    // Width sits at index 1 and height at index 3, so the values are grouped by axis and not as
    // left, top, right, bottom.
    EXPECT_EQ(renderer_.screenRect[1], 320);
    EXPECT_EQ(renderer_.screenRect[3], 200);
    EXPECT_TRUE(renderer_.context);
    EXPECT_TRUE(renderer_.quadVertexBuffer);
    EXPECT_TRUE(renderer_.quadVertexLayout);
    ASSERT_NE(renderer_.camera, nullptr);
    EXPECT_FLOAT_EQ(renderer_.camera->backBufferWidth, 320.0f);

    ASSERT_TRUE(renderer_.whiteTexture && renderer_.checkerTexture && renderer_.noiseVolume);
    EXPECT_EQ(Texels(RefHolder<DAL_Texture>(renderer_.whiteTexture), 16), std::vector<std::uint32_t>(16, 0xFFFFFFFF));
    const std::vector<std::uint32_t> checker = Texels(RefHolder<DAL_Texture>(renderer_.checkerTexture), 16);
    const std::uint32_t w = 0xFFFFFFFF, b = 0xFF000000;
    // The starting colour alternates from row to row; 0xFF000000 is opaque black, not an empty
    // texel.
    EXPECT_EQ(checker, (std::vector<std::uint32_t>{w, b, w, b, b, w, b, w, w, b, w, b, b, w, b, w}));
    // The volume reads back one slice at a time: the first holds the first
    // 1024 draws of the generator.
    std::vector<std::uint32_t> noise(32 * 32 * 32);
    FillRendererNoise(noise.data(), noise.size());
    std::vector<std::uint32_t> slice = Texels(RefHolder<DAL_Texture>(renderer_.noiseVolume), noise.size());
    slice.resize(32 * 32);
    noise.resize(32 * 32);
    EXPECT_EQ(slice, noise);

    // A second start shuts the first down and starts again.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(renderer_.whiteTexture);
    renderer_.Shutdown();
    EXPECT_EQ(renderer_.device, nullptr);
    EXPECT_EQ(renderer_.width, 0u);
    EXPECT_FALSE(renderer_.whiteTexture);
    EXPECT_FALSE(renderer_.context);
    EXPECT_EQ(renderer_.camera, nullptr);
    EXPECT_EQ(EffectManager::Instance().GetDevice(), nullptr);
    // A second shutdown in a row must find nothing left to do.
    renderer_.Shutdown();
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
}

TEST_F(RendererTest, RefusedStartsLeaveNoDevice)
{
    struct Case
    {
        const char* what;
        RendererStartCase start;
    };
    // Path kinds 0 and 4 and HDR kinds -1 and 4 are refused by themselves. HDR kind 0 is a valid
    // choice that fails only together with stereo.
    const Case cases[] = {
        {"path kind 0", {.renderPathKind = 0}},
        {"path kind 4", {.renderPathKind = 4}},
        {"stereo without HDR", {.hdrKind = 0, .stereoMode = 2}},
        {"HDR kind 4", {.hdrKind = 4}},
        {"HDR kind -1", {.hdrKind = -1}},
    };
    // One renderer goes through the whole table, so a refused start that left something behind
    // would also disturb the cases after it and the good start at the end.
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Start(c.start)) << c.what;
        EXPECT_EQ(renderer_.device, nullptr) << c.what;
        EXPECT_FALSE(renderer_.whiteTexture) << c.what;
        EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive()) << c.what;
        EXPECT_EQ(EffectManager::Instance().GetDevice(), nullptr) << c.what;
    }
    // No HDR is fine without stereo.
    EXPECT_TRUE(Start({.hdrKind = 0}));
}

TEST_F(RendererTest, ResizeAndScreenshotNeedADevice)
{
    // Without a device the calls differ: Resize reports success, SaveScreenshot reports failure,
    // and SetFullscreen merely has to return.
    EXPECT_TRUE(renderer_.Resize(640, 480, false, nullptr, false, 1));
    EXPECT_FALSE(renderer_.SaveScreenshot("shot.bmp"));
    renderer_.SetFullscreen(true);

    ASSERT_TRUE(Start());
    // Asking for the current size succeeds as well and leaves the width as it was.
    EXPECT_TRUE(renderer_.Resize(320, 200, false, nullptr, false, 1));
    EXPECT_EQ(renderer_.width, 320u);
    ASSERT_TRUE(renderer_.Resize(400, 300, false, nullptr, false, 1));
    EXPECT_EQ(renderer_.width, 400u);
    EXPECT_EQ(renderer_.screenRect[3], 300);
    EXPECT_FLOAT_EQ(renderer_.camera->backBufferHeight, 300.0f);

    ASSERT_TRUE(renderer_.SaveScreenshot("shot.tga"));
    // An 18-byte header and four bytes a pixel: 18 + 400 x 300 x 4 = 480018. The file size
    // therefore also proves that the shot uses the new dimensions.
    EXPECT_EQ(folder_.ReadText("shot.tga").size(), 18u + 400 * 300 * 4);
    // An extension it cannot write must fail without leaving an empty file behind.
    EXPECT_FALSE(renderer_.SaveScreenshot("shot.png"));
    EXPECT_FALSE(folder_.Exists("shot.png"));
}

TEST_F(RendererTest, PoppingACameraRestoresEveryField)
{
    ASSERT_TRUE(Start());
    // Held by reference across push and pop, so PopCamera has to restore the values into this same
    // object.
    Camera& camera = *renderer_.camera;
    camera.position = {1, 2, 3, 0};
    // Marks the camera for recalculation, so that Update settles its matrices before the reference
    // copy is taken.
    camera.dirty = true;
    camera.Update();
    const Camera saved = camera;

    renderer_.PushCamera();
    camera.position = {9, 9, 9, 0};
    camera.fieldOfView = 30.0f;
    camera.eyeOffset = 0.5f;
    camera.offAxis = true;
    ASSERT_TRUE(camera.SetReflection({0, 1, 0, 0}, 1.0f, 100.0f, true));
    renderer_.PopCamera();
    EXPECT_TRUE(renderer_.cameraStack.empty());
    // Comparing all bytes covers fields added to Camera later without a change to this test.
    EXPECT_EQ(std::memcmp(&camera, &saved, sizeof(Camera)), 0);

    // Popping an empty stack must leave the camera alone.
    renderer_.PopCamera();
    EXPECT_EQ(std::memcmp(&camera, &saved, sizeof(Camera)), 0);
}

TEST_F(RendererTest, TickAdvancesTheClockOncePerFrame)
{
    // Without a device Tick does not open a frame.
    renderer_.Tick(5.0);
    EXPECT_FALSE(renderer_.frameBegun);
    ASSERT_TRUE(Start());

    struct Case
    {
        double seconds;
        double clock;
        float wrapped;
        float step;
    };
    // The wrapped clock is the clock modulo 4096: 5000 - 4096 = 904. The step is 0 after a jump,
    // here of 200, -195.5 and 4995 seconds, and otherwise the plain difference, such as 200.5 -
    // 200 = 0.5.
    const Case cases[] = {
        {200.0, 200.0, 200.0f, 0.0f}, // from 0: a jump
        {200.5, 200.5, 200.5f, 0.5f},
        {5.0, 5.0, 5.0f, 0.0f}, // backwards by more than 128 s
        {5000.0, 5000.0, 904.0f, 0.0f},
        {5001.0, 5001.0, 905.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        renderer_.Tick(c.seconds);
        EXPECT_TRUE(renderer_.frameBegun);
        // A second tick before the update changes nothing.
        renderer_.Tick(c.seconds + 50.0);
        EXPECT_DOUBLE_EQ(renderer_.clock, c.clock) << c.seconds;
        EXPECT_FLOAT_EQ(renderer_.clockWrapped, c.wrapped) << c.seconds;
        EXPECT_FLOAT_EQ(renderer_.clockStep, c.step) << c.seconds;
        // Update closes the frame, which is what lets the next Tick take effect.
        renderer_.Update();
        EXPECT_FALSE(renderer_.frameBegun);
    }

    // A negative time reads the platform clock, which only moves forward.
    renderer_.Tick(-1.0);
    renderer_.Update();
    const double first = renderer_.clock;
    EXPECT_GT(first, 0.0);
    renderer_.Tick(-1.0);
    renderer_.Update();
    EXPECT_GE(renderer_.clock, first);
    // The two ticks follow each other at once, so their readings must be less than a second apart.
    EXPECT_LT(renderer_.clock - first, 1.0);
}

TEST_F(RendererTest, UpdateNeedsATickAndDerivesTheDetailDistances)
{
    ASSERT_TRUE(Start());
    renderer_.camera->farDistance = 1000.0f;
    renderer_.camera->dirty = true;
    // No Tick came before, so this Update does nothing: the distances keep their start value, and
    // the camera stays dirty although its far distance changed.
    renderer_.Update();
    EXPECT_FLOAT_EQ(renderer_.lodDistances[0], 333.0f);
    EXPECT_TRUE(renderer_.camera->dirty);

    renderer_.camera->farDistance = 4096.0f;
    renderer_.Tick(1.0);
    renderer_.Update();
    // The far distance of 4096 is split at 0.3, 0.6, 0.9 and 1.0.
    EXPECT_FLOAT_EQ(renderer_.lodDistances[0], 1228.8f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[1], 2457.6f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[2], 3686.4f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[3], 4096.0f);
    EXPECT_FALSE(renderer_.camera->dirty);

    // With this off, a new far distance no longer moves the detail levels. The detail level test
    // switches it off as well, to work with the start values.
    renderer_.lodFollowsCamera = false;
    renderer_.camera->farDistance = 10.0f;
    renderer_.Tick(2.0);
    renderer_.Update();
    EXPECT_FLOAT_EQ(renderer_.lodDistances[3], 4096.0f);
}

// The back buffer is cleared unless the simple stage's pass writes all of
// it: the stand-in device draws no pixels, so only a clear makes them red.
TEST_F(RendererTest, RenderClearsTheBackBufferThatNoStageCoversAndPresentsIt)
{
    struct Case
    {
        std::int32_t hdrKind;
        bool withViewport;
        bool cleared;
    };
    // A viewport of 160 x 100 keeps the simple stage's pass from reaching the rest of the 320 x
    // 200 buffer, so the clear is needed again.
    const Case cases[] = {
        {0, false, true},
        {HDRPostProcess::kFilmic, false, true},
        {HDRPostProcess::kSimple, false, false},
        {HDRPostProcess::kSimple, true, true},
    };
    const std::int32_t viewport[4] = {0, 0, 160, 100};
    // Rendering before any start has to return without a device.
    renderer_.Render(nullptr, false, false, nullptr);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "HDR kind " << test.hdrKind << ", viewport " << test.withViewport);
        ASSERT_TRUE(Start({.hdrKind = test.hdrKind}));
        renderer_.clearColor[0] = 1.0f;
        renderer_.clearColor[3] = 1.0f;
        renderer_.Tick(1.0);
        renderer_.Update();
        renderer_.Render(nullptr, false, false, test.withViewport ? viewport : nullptr);
        // An owner of 0 means that no thread holds the context, so Render has given it back.
        EXPECT_EQ(renderer_.context->GetOwnerThread(), 0u);
        std::vector<std::uint32_t> pixels(320 * 200);
        ASSERT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), 320, 200, 320 * 4));
        // Red is in the lowest byte, so this is opaque red. The last pixel is tested too, because
        // it lies outside the viewport and a clear limited to that area would miss it.
        EXPECT_EQ(pixels[0] == 0xFF0000FFu, test.cleared);
        EXPECT_EQ(pixels.back() == 0xFF0000FFu, test.cleared);
        renderer_.Shutdown();
    }
}

TEST_F(RendererTest, DetailLevelsFollowTheSquaredDistances)
{
    ASSERT_TRUE(Start());
    renderer_.lodFollowsCamera = false;
    Matrix4 world = IdentityMatrix();
    world.rows[3] = {0, 0, 300, 1};
    // The world matrix adds 300 to z, and the camera is at the origin. So 33 gives 333, exactly
    // the first limit, and stays at level 0, while 33.01 goes to level 1. A scale of 2 halves the
    // distance: 999.5 counts as 499.75 and drops from level 3 to 1. For -1300 the distance is
    // 1000, as the sign does not matter.
    const struct
    {
        float z;
        float scale;
        std::int32_t level;
    } cases[] = {{33.0f, 1.0f, 0}, {33.01f, 1.0f, 1}, {366.0f, 1.0f, 1}, {699.0f, 1.0f, 2},
                 {699.5f, 1.0f, 3}, {699.5f, 2.0f, 1}, {-1300.0f, 1.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(renderer_.SelectLod({0, 0, c.z, 0}, world, c.scale), c.level) << c.z << " x" << c.scale;
}

TEST_F(RendererTest, BoxesAreSeenUnlessAllCornersLeaveOnePlane)
{
    ASSERT_TRUE(Start());
    // The default camera at the origin looks along +z (view -z).
    const Matrix4 world = IdentityMatrix();
    const struct
    {
        const char* what;
        Vector4 boxMin, boxMax;
        bool seen;
    } cases[] = {
        {"ahead", {-1, -1, 10, 0}, {1, 1, 12, 0}, true},
        {"straddling the left plane", {-30, -1, 10, 0}, {-5, 1, 12, 0}, true},
        {"left of the view", {-30, -1, 10, 0}, {-20, 1, 12, 0}, false},
        {"beyond the far plane", {-1, -1, 5000, 0}, {1, 1, 5001, 0}, false},
        {"behind the camera", {-1, -1, -12, 0}, {1, 1, -10, 0}, false},
    };
    for (const auto& c : cases)
    {
        // The member function and the static clip test have to agree on each box; the second needs
        // nothing but the combined matrix.
        EXPECT_EQ(renderer_.IsBoxVisible(c.boxMin, c.boxMax, world, false, false), c.seen) << c.what;
        EXPECT_EQ(Renderer::BoxPassesClipTest(c.boxMin, c.boxMax, renderer_.camera->viewProjectionMatrix), c.seen)
            << c.what;
    }
    // Behind the camera but within the third detail distance.
    const Vector4 behindMin = {-1, -1, -501, 0}, behindMax = {1, 1, -499, 0};
    EXPECT_FALSE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, false));
    EXPECT_TRUE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, true));
    // A reflection pass has the same effect as the last argument: what lies behind the camera can
    // still show in a mirror.
    renderer_.reflectionPass = true;
    EXPECT_TRUE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, false));
}

TEST_F(RendererTest, DistanceFadeRunsFromFiveToFifteenPercentOfTheFarPlane)
{
    ASSERT_TRUE(Start());
    renderer_.camera->farDistance = 1000.0f;
    // With the far plane at 1000 the fade runs from 50 to 150, so 100 gives (150 - 100) / 100 =
    // 0.5.
    const struct
    {
        float distance;
        float fade;
    } cases[] = {{0.0f, 1.0f}, {50.0f, 1.0f}, {100.0f, 0.5f}, {150.0f, 0.0f}, {900.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // A box reaching from the camera's x + distance onwards.
        EXPECT_NEAR(renderer_.GetDistanceFade({c.distance, -1, -1, 0}, {c.distance + 5, 1, 1, 0}), c.fade, 1e-5f)
            << c.distance;
    }
    // The camera is inside this box, so the distance is 0 and nothing fades.
    EXPECT_FLOAT_EQ(renderer_.GetDistanceFade({-1, -1, -1, 0}, {1, 1, 1, 0}), 1.0f);
}

TEST_F(RendererTest, ScreenshotsOfAClearedGlFrameHoldItsColour)
{
    // The request takes effect at Start, so it has to come first. It replaces the Direct3D 11
    // choice made in the fixture's constructor.
    DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
    // Without an HDR stage the scene colour, alpha and all, is copied as it
    // stands.
    RendererStartCase start;
    start.hdrKind = 0;
    ASSERT_TRUE(Start(start));
    renderer_.clearColor[0] = 1.0f;
    renderer_.clearColor[3] = 1.0f;
    // The scene path's clear colour shows where no sky is drawn.
    renderer_.GetSky()->skyBoxVisible = false;
    renderer_.Tick(1.0);
    renderer_.Update();
    renderer_.Render(nullptr, false, false, nullptr);

    // Pixels are stored as blue, green, red, with alpha added in the TGA and DDS files. The BMP
    // rows need no padding because 320 x 3 = 960 is a multiple of 4, so its size is simply header
    // plus pixels. The strings carry an explicit length since they contain zero bytes.
    const struct
    {
        const char* name;
        std::size_t header;
        std::string pixel;
    } cases[] = {{"shot.bmp", 54, std::string("\x00\x00\xFF", 3)},
                 {"shot.tga", 18, std::string("\x00\x00\xFF\xFF", 4)},
                 {"shot.dds", 128, std::string("\x00\x00\xFF\xFF", 4)}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(renderer_.SaveScreenshot(c.name)) << c.name;
        const std::string file = folder_.ReadText(c.name);
        ASSERT_EQ(file.size(), c.header + 320u * 200u * c.pixel.size()) << c.name;
        std::string pixels;
        for (std::size_t i = 0; i < 320u * 200u; ++i)
            pixels += c.pixel;
        // Compared as a bool, so a mismatch does not print hundreds of kilobytes of pixel data.
        EXPECT_TRUE(file.compare(c.header, std::string::npos, pixels) == 0) << c.name;
    }
}

TEST_F(RendererTest, TheBootImageShowsForSixteenFramesWhenThereIsOne)
{
    ASSERT_TRUE(Start());
    // The folder holds no picture yet, so start-up shows no image and never pauses.
    EXPECT_TRUE(sleeps_.empty());
    renderer_.Shutdown();

    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(4, 2, 4));
    ASSERT_TRUE(SaveImage(picture, "BootImage.tga"));
    ASSERT_TRUE(Start());
    // Sixteen pauses of 50 ms would be 0.8 s of real waiting; the hook only records them.
    EXPECT_EQ(sleeps_, std::vector<std::chrono::milliseconds>(16, std::chrono::milliseconds(50)));
    // The built-in quad effect draws the picture in those frames.
    EXPECT_NE(renderer_.quadPassFlt, nullptr);
}

// Start-up stages call the refresh between them: it shows the boot image
// when its last frame is old, and never once the game's frames have begun.
TEST_F(RendererTest, TheBootImageShowsAgainWhenDueUntilTheFirstRenderedFrame)
{
    int presents = 0;
    // Counts each present, which shows whether a refresh put a frame on the screen.
    renderer_.presentWatch = [&presents] { ++presents; };
    const auto waitPastTheInterval = [] {
        // A real sleep, since the refresh goes by the time that has passed since its last frame.
        // The extra 10 ms puts the call clearly past the interval.
        std::this_thread::sleep_for(BootImageRefresh::kInterval + std::chrono::milliseconds(10));
    };
    ASSERT_TRUE(Start());
    waitPastTheInterval();
    renderer_.RefreshBootImage();
    // Counted from before Start, so neither start-up nor the refresh presented anything.
    EXPECT_EQ(presents, 0) << "without a boot image";
    renderer_.Shutdown();

    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(4, 2, 4));
    ASSERT_TRUE(SaveImage(picture, "BootImage.tga"));
    ASSERT_TRUE(Start());
    ASSERT_GE(presents, Renderer::kBootImageFrames);
    // Drops the start-up frames from the count, leaving only what the refresh adds.
    presents = 0;
    waitPastTheInterval();
    renderer_.RefreshBootImage();
    EXPECT_EQ(presents, 1) << "a slow stage";
    // The call before has just shown a frame, so the interval starts again and this one is not
    // due.
    renderer_.RefreshBootImage();
    EXPECT_EQ(presents, 1) << "a quick stage right after";

    renderer_.Tick(0.0);
    renderer_.Update();
    // The first rendered frame ends the boot image for good. Without it the image would be due
    // again after the wait below.
    renderer_.Render(nullptr, false, false, nullptr);
    presents = 0;
    waitPastTheInterval();
    renderer_.RefreshBootImage();
    EXPECT_EQ(presents, 0) << "after the game's first frame";
}

TEST(RendererShadowMaps, SizesFollowTheQualityLevel)
{
    // Levels 1 and 2 give the same sizes, and level 3 is level 0 doubled: 2 x 1024 and 2 x 768.
    const struct
    {
        std::int32_t quality;
        std::uint32_t sizes[4];
    } cases[] = {{0, {1024, 768, 768, 768}},
                 {1, {1024, 1024, 1024, 1024}},
                 {2, {1024, 1024, 1024, 1024}},
                 {3, {2048, 1536, 1536, 1536}}};
    for (const auto& c : cases)
    {
        std::uint32_t sizes[4] = {};
        Renderer::GetShadowMapSizes(c.quality, sizes);
        EXPECT_TRUE(std::equal(sizes, sizes + 4, c.sizes)) << "quality " << c.quality;
    }
}

TEST_F(RendererTest, PrintfFormatsIntoItsBufferCutTo4095Characters)
{
    renderer_.Printf(0, 0, 0xFFFFFFFF, "%s", "no device");
    // Without a device the text does not reach the buffer.
    EXPECT_STREQ(renderer_.printfBuffer, "");
    ASSERT_TRUE(Start());
    renderer_.Printf(1, 2, 0xFFFFFFFF, "fps %d %.1f", 60, 16.5);
    EXPECT_STREQ(renderer_.printfBuffer, "fps 60 16.5");
    const std::string longText(5000, 'x');
    renderer_.Printf(0, 0, 0xFFFFFFFF, "%s", longText.c_str());
    // The excess is dropped, but the buffer must still end in a zero, or building a string from it
    // would read on past the end.
    EXPECT_EQ(std::string(renderer_.printfBuffer), longText.substr(0, 4095));
}

TEST_F(RendererTest, ReloadsAndUnloadsWaitForTheFrameToEnd)
{
    ASSERT_TRUE(Start());
    // Overwrites the same file with a single pixel, so a texture's colour tells which version of
    // the file it was loaded from.
    const auto writePixel = [](std::uint8_t red, std::uint8_t green) {
        DAL_Pixels picture;
        ASSERT_TRUE(picture.Allocate(1, 1, 4));
        const std::uint8_t rgba[4] = {red, green, 0, 255};
        std::memcpy(picture.Data(), rgba, 4);
        ASSERT_TRUE(SaveImage(picture, "Pixel.tga"));
    };
    constexpr std::uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00;
    struct Case
    {
        const char* what;
        std::function<void(Renderer&)> reload;
    };
    const Case cases[] = {
        {"UnloadResource", [](Renderer& renderer) { renderer.UnloadResource("Pixel.tga"); }},
        {"ReloadResources", [](Renderer& renderer) { renderer.ReloadResources(false, true, false, false, false); }},
    };
    for (const Case& c : cases)
    {
        writePixel(255, 0);
        RefHolder<DAL_Texture2D> texture;
        renderer_.device->LoadTexture2D(&texture, "Pixel.tga", false, false);
        ASSERT_TRUE(texture) << c.what;
        EXPECT_EQ(Texels(RefHolder<DAL_Texture>(texture), 1)[0], kRed) << c.what;
        writePixel(0, 255);
        // Opens a frame. Until Update closes it, draws may use the texture, so the reload must
        // leave it red although the file is green by now.
        renderer_.Tick(1.0);
        c.reload(renderer_);
        EXPECT_EQ(Texels(RefHolder<DAL_Texture>(texture), 1)[0], kRed) << c.what << " within a frame";
        renderer_.Update();
        // Asked again, this time outside a frame. The texture object is the same one as before, so
        // a holder sees the new contents without loading again.
        c.reload(renderer_);
        EXPECT_EQ(Texels(RefHolder<DAL_Texture>(texture), 1)[0], kGreen) << c.what;
        texture.Release();
        // Without the release and this flush, the next case could be handed the cached green
        // texture instead of reading its red file.
        renderer_.FlushCaches();
    }

    // Flushing drops a released texture even within a frame: the next load
    // reads the file again instead of reviving it.
    writePixel(255, 0);
    RefHolder<DAL_Texture2D> texture;
    renderer_.device->LoadTexture2D(&texture, "Pixel.tga", false, false);
    texture.Release();
    writePixel(0, 255);
    renderer_.Tick(2.0);
    renderer_.FlushCaches();
    renderer_.Update();
    renderer_.device->LoadTexture2D(&texture, "Pixel.tga", false, false);
    // A texture revived from the cache would still be red.
    EXPECT_EQ(Texels(RefHolder<DAL_Texture>(texture), 1)[0], kGreen);
}

TEST_F(RendererTest, WaitingForTheGpuFencesTheImmediateBuffer)
{
    // With no device there is nothing to wait for, and the call reports failure.
    EXPECT_FALSE(renderer_.WaitForGpu());
    ASSERT_TRUE(Start());
    // The cast holds because the fixture requested Direct3D 11.
    DAL_DX11_CommandLog& log = static_cast<DAL_DX11_Device&>(*renderer_.device).GetCommandLog();
    // Keeps the part of each call before its bracket and empties the log, so each check sees only
    // the calls made since the one before.
    const auto fenceCalls = [&log] {
        std::vector<std::string> names;
        for (const std::string& call : log.GetCalls())
            names.push_back(call.substr(0, call.find('(')));
        log.Clear();
        return names;
    };
    const std::vector<std::string> fenced = {"InsertFence", "WaitFence", "DeleteFence"};
    log.SetRecordingCalls(true);
    // Nobody holds the buffer here, so WaitForGpu has to acquire it for the fence and release it
    // afterwards.
    EXPECT_TRUE(renderer_.WaitForGpu());
    EXPECT_EQ(fenceCalls(), fenced);
    EXPECT_EQ(renderer_.context->GetOwnerThread(), 0u) << "given back";

    // Now the caller holds the buffer. The same fence calls are expected, but the wait must not
    // take the ownership away from its caller.
    ASSERT_TRUE(renderer_.context->Acquire());
    EXPECT_TRUE(renderer_.WaitForGpu());
    EXPECT_EQ(fenceCalls(), fenced);
    EXPECT_NE(renderer_.context->GetOwnerThread(), 0u) << "kept by its owner";
    renderer_.context->Unacquire();
    log.SetRecordingCalls(false);
}

TEST_F(RendererTest, AfterADeviceResetEffectsUploadTheirParametersAgain)
{
    // Without a device nothing is touched, the font cache not even made.
    DestroyFontManager();
    renderer_.OnDeviceLost();
    renderer_.OnDeviceReset();
    // Any font manager left by an earlier test was destroyed first, so a null here shows that
    // these two calls made none.
    EXPECT_EQ(FindFontManager(), nullptr);

    ASSERT_TRUE(Start());
    const RefHolder<DAL_Texture> white(renderer_.whiteTexture);
    const auto drawQuad = [&] {
        ASSERT_TRUE(renderer_.context->Acquire());
        renderer_.DrawQuad(white, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        renderer_.context->Unacquire();
    };
    drawQuad();
    // Taken after the first draw has uploaded the quad's parameters. An identical draw must leave
    // the counter alone; after a device reset the very same draw has to raise it, because the
    // values uploaded before can no longer be relied on.
    const std::uint32_t before = DAL_GetConstantChangeCounter();
    drawQuad();
    EXPECT_EQ(DAL_GetConstantChangeCounter(), before) << "nothing changed";
    renderer_.OnDeviceLost();
    renderer_.OnDeviceReset();
    drawQuad();
    EXPECT_GT(DAL_GetConstantChangeCounter(), before);
}

TEST_F(RendererTest, MirrorsShareTheirPlaneAndAFifthPlaneGetsNone)
{
    ASSERT_TRUE(Start());
    // Flat panels ahead of the camera (which looks along +z), thinnest
    // along local z: their planes face the camera at the panel's depth.
    const auto panel = [](float depth, float x) {
        Matrix4 world = IdentityMatrix();
        world.rows[3] = {x, 0, depth, 1};
        return world;
    };
    const Vector4 localMin = {-1, -1, -0.005f, 0}, localMax = {1, 1, 0.005f, 0};
    // Returns the slot of the plane, or -1 if the panel gets none. TransformAabb works in place,
    // so the world box starts as a copy of the local one.
    const auto assign = [&](float depth, float x, std::uint32_t& mask) {
        const Matrix4 world = panel(depth, x);
        Vector4 worldMin = localMin, worldMax = localMax;
        TransformAabb(world, worldMin, worldMax);
        return renderer_.AssignReflectionPlane(nullptr, world, worldMin, worldMax, localMin, localMax, mask);
    };
    std::uint32_t masks[6];
    std::fill(std::begin(masks), std::end(masks), 0xFFFFFFFFu);
    EXPECT_EQ(assign(20.0f, 0.0f, masks[0]), 0);
    EXPECT_EQ(assign(20.04f, 3.0f, masks[1]), 0) << "coplanar within the tolerance";
    EXPECT_EQ(assign(30.0f, 0.0f, masks[2]), 1);
    EXPECT_EQ(assign(40.0f, 0.0f, masks[3]), 2);
    EXPECT_EQ(assign(50.0f, 0.0f, masks[4]), 3);
    EXPECT_EQ(assign(60.0f, 0.0f, masks[5]), -1);
    // Slot n clears bit n + 1: slot 0 leaves ~0x2, slot 1 ~0x4 and slot 3 ~0x10. A panel without a
    // slot keeps its mask untouched.
    EXPECT_EQ(masks[0], ~0x2u);
    EXPECT_EQ(masks[1], ~0x2u);
    EXPECT_EQ(masks[2], ~0x4u);
    EXPECT_EQ(masks[4], ~0x10u);
    EXPECT_EQ(masks[5], 0xFFFFFFFFu);
    const ReflectionPlane& shared = renderer_.reflectionPlanes[0];
    EXPECT_EQ(shared.items.size(), 2u);
    EXPECT_FLOAT_EQ(shared.plane.z, 1.0f);
    // The shared plane keeps the depth of its first panel, 20, and does not move to 20.04.
    EXPECT_FLOAT_EQ(shared.plane.w, 20.0f);
    // The bounds cover both panels: x -1..1 and 2..4 together give -1..4.
    EXPECT_FLOAT_EQ(shared.boundsMin.x, -1.0f);
    EXPECT_FLOAT_EQ(shared.boundsMax.x, 4.0f);

    // Out of sight: no plane at all.
    std::uint32_t behind = 0xFFFFFFFFu;
    EXPECT_EQ(assign(-20.0f, 0.0f, behind), -1);
    EXPECT_EQ(behind, 0xFFFFFFFFu);

    // A new frame empties the records.
    renderer_.Tick(1.0);
    renderer_.Update();
    EXPECT_TRUE(renderer_.reflectionPlanes[0].items.empty());
    // The same panel was turned away before; with the records empty it gets the first slot.
    EXPECT_EQ(assign(60.0f, 0.0f, masks[5]), 0);

    Matrix4 matrix;
    renderer_.GetReflectionMatrix(matrix, 0);
    EXPECT_EQ(std::memcmp(&matrix, &renderer_.reflectionPlanes[0].matrix, sizeof(Matrix4)), 0);
    const Matrix4 identity = IdentityMatrix();
    // Spoils the matrix first, so the identity found below must come from the call. Index 4 is
    // just past the four slots.
    matrix.rows[0].x = 7.0f;
    renderer_.GetReflectionMatrix(matrix, 4);
    EXPECT_EQ(std::memcmp(&matrix, &identity, sizeof(Matrix4)), 0);
    RefHolder<DAL_Texture> target;
    renderer_.GetReflectionTexture(target, 0);
    // No reflection has been rendered in this test, so the checker texture is returned instead of
    // an empty holder.
    EXPECT_EQ(target.Get(), renderer_.checkerTexture.Get());
}

TEST_F(RendererTest, LightSetZeroIsTheEmptySetAndAFullTableHandsItOut)
{
    ASSERT_TRUE(Start());
    renderer_.Tick(1.0);
    renderer_.Update();
    // Update has put the empty set at index 0 ahead of any other, which is why 0 can also be the
    // answer when the table is full.
    ASSERT_EQ(renderer_.lightSets.GetCount(), 1);
    EXPECT_TRUE(renderer_.lightSets.Get(0) == LightSet{});
    EXPECT_EQ(renderer_.lightSets.GetCapacity(), 1024);

    LightSet record;
    // Indices 1 to 1023 together with the empty set fill the capacity of 1024. A difference in the
    // first key alone makes a new set.
    for (std::int32_t index = 1; index < 1024; ++index)
    {
        record.keys[0] = static_cast<float>(index);
        ASSERT_EQ(renderer_.lightSets.FindOrAdd(record), index);
    }
    record.keys[0] = 5000.0f;
    // A new set that no longer fits is not an error: it gets index 0.
    EXPECT_EQ(renderer_.lightSets.FindOrAdd(record), 0);
    record.keys[0] = 7.0f;
    EXPECT_EQ(renderer_.lightSets.FindOrAdd(record), 7) << "a known set is still found";

    renderer_.Tick(2.0);
    // Tick empties the table, set 0 included, so indices from the frame before are void.
    EXPECT_EQ(renderer_.lightSets.GetCount(), 0);
}

// Pixels of the headless GL back buffer and targets arrive bottom row first.
class RendererGlTest : public RendererTest
{
protected:
    static constexpr std::uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF;

    bool StartGl()
    {
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        return Start();
    }

    std::vector<std::uint32_t> BackBuffer()
    {
        std::vector<std::uint32_t> pixels(std::size_t{renderer_.width} * renderer_.height);
        EXPECT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), static_cast<std::int32_t>(renderer_.width),
                                                     static_cast<std::int32_t>(renderer_.height),
                                                     renderer_.width * 4));
        return pixels;
    }
    // The pixel at (x, y) counted from the top left.
    std::uint32_t FromTop(const std::vector<std::uint32_t>& bottomFirst, std::uint32_t x, std::uint32_t y) const
    {
        // On 200 rows, y = 0 from the top is row 199 of the data.
        return bottomFirst[std::size_t{renderer_.height - 1 - y} * renderer_.width + x];
    }
};

TEST_F(RendererGlTest, TheBootImageCoversTheFullWidthUpright)
{
    // Two rows: red over blue, twice as wide as high. On the 320 x 200
    // screen it covers rows 0.5 -+ 0.5 x 0.5 / 0.625, that is 20 to 180.
    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(4, 2, 4));
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            const std::uint32_t colour = y == 0 ? kRed : kBlue;
            std::memcpy(picture.Row(y) + x * 4, &colour, 4);
        }
    ASSERT_TRUE(SaveImage(picture, "BootImage.tga"));
    ASSERT_TRUE(StartGl());
    ASSERT_EQ(sleeps_.size(), 16u);

    const std::vector<std::uint32_t> pixels = BackBuffer();
    // The picture's halves meet at row 100. Rows 20, 179 and 180 are not sampled, as rounding at
    // the edges could go either way; the rows outside must still be 0, since the image does not
    // fill the height.
    const struct
    {
        std::uint32_t y;
        std::uint32_t colour;
    } rows[] = {{10, 0}, {19, 0}, {21, kRed}, {60, kRed}, {140, kBlue}, {178, kBlue}, {181, 0}, {190, 0}};
    // The first and last columns show that the picture reaches both sides.
    for (const auto& row : rows)
        for (std::uint32_t x : {0u, 160u, 319u})
            EXPECT_EQ(FromTop(pixels, x, row.y), row.colour) << "row " << row.y << " column " << x;

    // A screenshot is upright too: a TGA file holds the bottom row first.
    ASSERT_TRUE(renderer_.SaveScreenshot("boot.tga"));
    const std::string file = folder_.ReadText("boot.tga");
    ASSERT_EQ(file.size(), 18u + 320u * 200u * 4u);
    // Row 30 from the top is row 199 - 30 = 169 in the file, after an 18-byte header. The four
    // bytes are blue, green, red, alpha.
    const auto filePixel = [&](std::uint32_t yFromTop) { return file.substr(18 + (199 - yFromTop) * 320 * 4, 4); };
    EXPECT_EQ(filePixel(30), std::string("\x00\x00\xFF\xFF", 4)) << "red near the top";
    EXPECT_EQ(filePixel(169), std::string("\xFF\x00\x00\xFF", 4)) << "blue near the bottom";
}

TEST_F(RendererGlTest, AQuadRunsDownwardsFromItsTopLeftCorner)
{
    ASSERT_TRUE(StartGl());
    // Texel row 0 (the picture's top): red, green; row 1: blue, white.
    const std::uint32_t texels[4] = {kRed, kGreen, kBlue, kWhite};
    RefHolder<DAL_Texture2D> picture;
    renderer_.device->CreateTexture2D(&picture, 2, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    // The last argument is the length of a row in bytes: two texels of four bytes.
    ASSERT_TRUE(picture && picture->Upload(0, texels, DAL_FORMAT_R8G8B8A8_UNORM, 8));

    // Each texel covers 4 x 4 pixels of the target. The samples at 1 and 6 keep clear of the seams
    // at 4, so each shows one texel's colour.
    constexpr std::uint32_t kEdge = 8;
    RefHolder<DAL_Texture2D> target;
    renderer_.device->CreateTexture2D(&target, kEdge, kEdge, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false,
                                      0, 0);
    RefHolder<DAL_Rendertarget> rendertarget;
    renderer_.device->CreateRendertarget(&rendertarget, RefHolder<DAL_Texture>(target), DAL_FORMAT_R8G8B8A8_UNORM, 0,
                                         0);
    RefHolder<DAL_Framebuffer> framebuffer;
    renderer_.device->CreateFramebuffer(&framebuffer, "quad target", 0, 0);
    ASSERT_TRUE(framebuffer);
    framebuffer->SetRendertarget(rendertarget, 0);

    ASSERT_TRUE(renderer_.context->Acquire());
    const DAL_Colour clear{0.0f, 0.0f, 0.0f, 0.0f};
    // Cleared to transparent black, which none of the four texels uses, so a quad that misses a
    // corner cannot pass.
    ASSERT_TRUE(renderer_.context->BeginFramebuffer(framebuffer, true, false, false, 1.0f, 0, &clear));
    DAL_Rect whole;
    whole.right = kEdge;
    whole.bottom = kEdge;
    // The quad's corners from 0 to 1 span the viewport, which here is the small target and not the
    // 320 x 200 screen.
    renderer_.context->SetViewport(whole, 0.0f, 1.0f);
    renderer_.DrawQuad(RefHolder<DAL_Texture>(picture), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    renderer_.context->EndFramebuffer();
    // Reading a texture needs the GL context the owner holds.
    const std::vector<std::uint32_t> drawn = Texels(RefHolder<DAL_Texture>(target), kEdge * kEdge);
    renderer_.context->Unacquire();
    const auto at = [&](std::uint32_t x, std::uint32_t yFromTop) { return drawn[(kEdge - 1 - yFromTop) * kEdge + x]; };
    EXPECT_EQ(at(1, 1), kRed) << "top left";
    EXPECT_EQ(at(6, 1), kGreen) << "top right";
    EXPECT_EQ(at(1, 6), kBlue) << "bottom left";
    EXPECT_EQ(at(6, 6), kWhite) << "bottom right";
}
