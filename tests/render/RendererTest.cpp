#include "render/Renderer.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Pixels.h"
#include "dal/SaveImage.h"
#include "render/Camera.h"
#include "render/ComputeProgramManager.h"
#include "render/EffectManager.h"
#include "render/RendererNoise.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "support/GlDriverPin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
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
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            renderer_.bootImageSleep = [this](std::chrono::milliseconds time) { sleeps_.push_back(time); };
        }
        ~RendererTest() override
        {
            renderer_.Shutdown();
            SDL_ResetHints();
        }

        bool Start(const RendererStartCase& start = {})
        {
            return renderer_.Init(320, 200, false, 0, 0, &window_, start.renderPathKind, start.hdrKind,
                                  start.multisample, start.stereoMode, start.shadows, 2, false, 1);
        }

        std::vector<std::uint32_t> Texels(const RefHolder<DAL_Texture>& texture, std::size_t count)
        {
            std::vector<std::uint32_t> texels(count);
            EXPECT_TRUE(renderer_.device->ReadTextureData(texels.data(), texture, 0, 0, 0));
            return texels;
        }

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
    EXPECT_EQ(first, second);
}

TEST_F(RendererTest, StartsTheDeviceAndTheBuiltInResources)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(renderer_.device, nullptr);
    EXPECT_EQ(EffectManager::Instance().GetDevice(), renderer_.device);
    EXPECT_EQ(renderer_.width, 320u);
    EXPECT_EQ(renderer_.height, 200u);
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
    const Case cases[] = {
        {"path kind 0", {.renderPathKind = 0}},
        {"path kind 4", {.renderPathKind = 4}},
        {"stereo without HDR", {.hdrKind = 0, .stereoMode = 2}},
        {"HDR kind 4", {.hdrKind = 4}},
        {"HDR kind -1", {.hdrKind = -1}},
    };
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
    EXPECT_TRUE(renderer_.Resize(640, 480, false, nullptr, false, 1));
    EXPECT_FALSE(renderer_.SaveScreenshot("shot.bmp"));
    renderer_.SetFullscreen(true);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(renderer_.Resize(320, 200, false, nullptr, false, 1));
    EXPECT_EQ(renderer_.width, 320u);
    ASSERT_TRUE(renderer_.Resize(400, 300, false, nullptr, false, 1));
    EXPECT_EQ(renderer_.width, 400u);
    EXPECT_EQ(renderer_.screenRect[3], 300);
    EXPECT_FLOAT_EQ(renderer_.camera->backBufferHeight, 300.0f);

    ASSERT_TRUE(renderer_.SaveScreenshot("shot.tga"));
    EXPECT_EQ(folder_.ReadText("shot.tga").size(), 18u + 400 * 300 * 4);
    EXPECT_FALSE(renderer_.SaveScreenshot("shot.png"));
    EXPECT_FALSE(folder_.Exists("shot.png"));
}

TEST_F(RendererTest, PoppingACameraRestoresEveryField)
{
    ASSERT_TRUE(Start());
    Camera& camera = *renderer_.camera;
    camera.position = {1, 2, 3, 0};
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
    EXPECT_EQ(std::memcmp(&camera, &saved, sizeof(Camera)), 0);

    renderer_.PopCamera();
    EXPECT_EQ(std::memcmp(&camera, &saved, sizeof(Camera)), 0);
}

TEST_F(RendererTest, TickAdvancesTheClockOncePerFrame)
{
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
    EXPECT_LT(renderer_.clock - first, 1.0);
}

TEST_F(RendererTest, UpdateNeedsATickAndDerivesTheDetailDistances)
{
    ASSERT_TRUE(Start());
    renderer_.camera->farDistance = 1000.0f;
    renderer_.camera->dirty = true;
    renderer_.Update();
    EXPECT_FLOAT_EQ(renderer_.lodDistances[0], 333.0f);
    EXPECT_TRUE(renderer_.camera->dirty);

    renderer_.camera->farDistance = 4096.0f;
    renderer_.Tick(1.0);
    renderer_.Update();
    EXPECT_FLOAT_EQ(renderer_.lodDistances[0], 1228.8f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[1], 2457.6f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[2], 3686.4f);
    EXPECT_FLOAT_EQ(renderer_.lodDistances[3], 4096.0f);
    EXPECT_FALSE(renderer_.camera->dirty);

    renderer_.lodFollowsCamera = false;
    renderer_.camera->farDistance = 10.0f;
    renderer_.Tick(2.0);
    renderer_.Update();
    EXPECT_FLOAT_EQ(renderer_.lodDistances[3], 4096.0f);
}

TEST_F(RendererTest, RenderClearsAndPresentsTheBackBuffer)
{
    renderer_.Render(nullptr, false, false, nullptr);
    ASSERT_TRUE(Start());
    renderer_.clearColor[0] = 1.0f;
    renderer_.clearColor[3] = 1.0f;
    renderer_.Tick(1.0);
    renderer_.Update();
    renderer_.Render(nullptr, false, false, nullptr);
    EXPECT_EQ(renderer_.context->GetOwnerThread(), 0u);
    std::vector<std::uint32_t> pixels(320 * 200);
    ASSERT_TRUE(renderer_.device->ReadBackbuffer(pixels.data(), 320, 200, 320 * 4));
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels.back(), 0xFF0000FFu);
}

TEST_F(RendererTest, DetailLevelsFollowTheSquaredDistances)
{
    ASSERT_TRUE(Start());
    renderer_.lodFollowsCamera = false;
    Matrix4 world = IdentityMatrix();
    world.rows[3] = {0, 0, 300, 1};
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
        EXPECT_EQ(renderer_.IsBoxVisible(c.boxMin, c.boxMax, world, false, false), c.seen) << c.what;
        EXPECT_EQ(Renderer::BoxPassesClipTest(c.boxMin, c.boxMax, renderer_.camera->viewProjectionMatrix), c.seen)
            << c.what;
    }
    // Behind the camera but within the third detail distance.
    const Vector4 behindMin = {-1, -1, -501, 0}, behindMax = {1, 1, -499, 0};
    EXPECT_FALSE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, false));
    EXPECT_TRUE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, true));
    renderer_.reflectionPass = true;
    EXPECT_TRUE(renderer_.IsBoxVisible(behindMin, behindMax, world, false, false));
}

TEST_F(RendererTest, DistanceFadeRunsFromFiveToFifteenPercentOfTheFarPlane)
{
    ASSERT_TRUE(Start());
    renderer_.camera->farDistance = 1000.0f;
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
    EXPECT_FLOAT_EQ(renderer_.GetDistanceFade({-1, -1, -1, 0}, {1, 1, 1, 0}), 1.0f);
}

TEST_F(RendererTest, ScreenshotsOfAClearedGlFrameHoldItsColour)
{
    DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
    ASSERT_TRUE(Start());
    PinGlDriver();
    renderer_.clearColor[0] = 1.0f;
    renderer_.clearColor[3] = 1.0f;
    renderer_.Tick(1.0);
    renderer_.Update();
    renderer_.Render(nullptr, false, false, nullptr);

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
        EXPECT_TRUE(file.compare(c.header, std::string::npos, pixels) == 0) << c.name;
    }
}

TEST_F(RendererTest, TheBootImageShowsForSixteenFramesWhenThereIsOne)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(sleeps_.empty());
    renderer_.Shutdown();

    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(4, 2, 4));
    ASSERT_TRUE(SaveImage(picture, "BootImage.tga"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(sleeps_, std::vector<std::chrono::milliseconds>(16, std::chrono::milliseconds(50)));
    // The built-in quad effect draws the picture in those frames.
    EXPECT_NE(renderer_.quadPassFlt, nullptr);
}
