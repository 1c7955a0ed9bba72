/*
 * Checks the texture handling that streams share and the manager's list of streams, with a painted
 * counter in place of decoded video, so a byte read back from a texture tells which copy filled
 * it. The fixture gives the VideoManager singleton a headless device before each test and takes it
 * away afterwards; streams find their device through that singleton. The last test lets a started
 * renderer supply the device instead and walks it through loss, reset and shutdown.
 */
#include "VideoRenderer/VideoManager.h"
#include "VideoRenderer/VideoStream.h"

#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "support/HeadlessDevice.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A stream of a fixed size whose copies paint every pixel of the picture
// with its frame number.
class PaintingStream final : public VideoStream
{
public:
    PaintingStream(std::uint32_t width, std::uint32_t height)
    {
        info_.width = width;
        info_.height = height;
    }

    // Fits objects made with new; the streams that tests keep as locals end with their scope and
    // must not be destroyed this way.
    void Destroy() override { delete this; }
    const VideoStreamInfo* GetInfo() override { return &info_; }
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void Rewind() override {}
    void Seek(std::uint32_t) override {}
    bool IsFinished() override { return false; }
    bool IsValid() override { return true; }
    std::int32_t GetState() override { return VS_READY; }
    void SetVolume(float) override {}
    float GetVolume() override { return 1.0f; }
    std::uint32_t GetPosition() override { return 0; }
    bool CopyFrameToTexture(RefHolder<DAL_Texture2D>& texture, bool raw) override
    {
        return CopyFrameToTextureBase(texture, raw);
    }
    bool CopyFrame(std::uint8_t* destination, std::uint32_t pitch, bool) override
    {
        // Counted before painting, so the first copy paints 1 and a 0 still means that no copy was
        // made.
        ++frame;
        // Rows start pitch bytes apart but get width * 4 bytes each, so padding and rows below the
        // picture keep what they held.
        for (std::uint32_t row = 0; row < info_.height; ++row)
            std::memset(destination + std::size_t{row} * pitch, frame, std::size_t{info_.width} * 4);
        return true;
    }
    bool CopyFrameToTexture565(RefHolder<DAL_Texture2D>& texture) override
    {
        return CopyFrameToTexture565Base(texture);
    }
    bool CopyFrame565(std::uint16_t*, std::uint32_t) override { return true; }
    bool ReservedQuery() override { return false; }

    std::uint8_t frame = 0;
};

class VideoStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If this yields no device, the assertion below makes GoogleTest skip the test body, so
        // tests use the device unchecked.
        device = CreateHeadlessDevice(window);
        ASSERT_NE(device, nullptr);
        VideoManager::Instance()->SetDevice(device.get());
    }
    // The singleton outlives the fixture and was given a raw pointer, which has to go before the
    // device member is destroyed.
    void TearDown() override { VideoManager::Instance()->SetDevice(nullptr); }

    std::vector<std::uint8_t> Read(const RefHolder<DAL_Texture2D>& texture)
    {
        DAL_GLSL_DeviceWorkScope work(AsGlsl(device));
        // The filler differs from a cleared 0 and from the small frame numbers painted here, so
        // bytes the read leaves alone cannot pass for either.
        std::vector<std::uint8_t> pixels(std::size_t{texture->GetWidth()} * texture->GetHeight() * 4, 0xEE);
        EXPECT_TRUE(static_cast<DAL_GLSL_Texture2D&>(*texture).ReadLevel(pixels.data(), 0, texture->GetWidth() * 4));
        return pixels;
    }

    // Declared before the device, which is created on it, so that it is destroyed after the
    // device.
    DAL_HeadlessWindow window{64, 64};
    DevicePtr device;
};

class VideoStreamOnRendererTest : public StartedRenderer
{
};
} // namespace

TEST(VideoStreamCreateTest, RefusesOtherExtensionsAndMissingFiles)
{
    // The dot in Videos.d belongs to a folder and .txt follows the .ogv, so neither path ends in
    // the right extension; missing.ogv does, and is refused for want of a file.
    for (const char* path : {"Videos/intro.OGV", "Videos/intro", "Videos.d/intro", "Videos/intro.ogv.txt",
                             "Videos/missing.ogv", ""})
        EXPECT_EQ(VideoStream::Create(path, true, 0), nullptr) << path;
}

TEST(VideoManagerTest, KeepsStreamsInOrderAndIgnoresAbsentOnes)
{
    VideoManager manager;
    // The integers just lend three distinct addresses. Nothing behind the pointers is a stream, so
    // Register and Unregister may compare and store them but not call through them.
    int a = 0, b = 0, c = 0;
    auto* first = reinterpret_cast<VideoStream*>(&a);
    auto* second = reinterpret_cast<VideoStream*>(&b);
    auto* absent = reinterpret_cast<VideoStream*>(&c);
    manager.Register(first);
    manager.Register(second);
    manager.Register(first);
    manager.Unregister(absent);
    EXPECT_EQ(manager.GetStreams(), (std::vector<VideoStream*>{first, second, first}));
    manager.Unregister(first);
    // One Unregister takes out one entry, the earliest: from first, second, first it leaves
    // second, first.
    EXPECT_EQ(manager.GetStreams(), (std::vector<VideoStream*>{second, first}));
}

TEST_F(VideoStreamTest, RegistersWhileItLives)
{
    auto* stream = new PaintingStream(4, 4);
    const std::vector<VideoStream*> live = VideoManager::Instance()->GetStreams();
    EXPECT_NE(std::find(live.begin(), live.end(), stream), live.end());
    stream->Destroy();
    // The stream is deleted by now; its old address is compared, not followed.
    const std::vector<VideoStream*> after = VideoManager::Instance()->GetStreams();
    EXPECT_EQ(std::find(after.begin(), after.end(), stream), after.end());
}

TEST_F(VideoStreamTest, HandsOutTheSecondTextureFirstAndThenAlternates)
{
    PaintingStream stream(8, 4);
    RefHolder<DAL_Texture2D> first, second, third;
    // Each call paints the next number. The third lands in the first texture again and replaces
    // its 1 with 3, while the second texture keeps its 2.
    stream.GetFrameTexture(first);
    stream.GetFrameTexture(second);
    stream.GetFrameTexture(third);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first.Get(), third.Get());

    RefHolder<DAL_Texture2D> swapped;
    // Swapping moves the turn on without copying a picture, which is why the second texture still
    // reads 2 below and not 4.
    stream.SwapTextures(swapped);
    EXPECT_EQ(swapped.Get(), second.Get());
    // The texture handed out in one frame holds that frame's picture.
    EXPECT_EQ(Read(third)[0], 3);
    EXPECT_EQ(Read(second)[0], 2);
}

TEST_F(VideoStreamTest, OddHeightGetsAnEvenTextureWithAZeroExtraRow)
{
    PaintingStream stream(101, 101);
    // Called directly, without GetFrameTexture, so that no picture is copied and the fresh
    // contents can be checked.
    stream.CreateTextures();
    RefHolder<DAL_Texture2D> texture;
    stream.SwapTextures(texture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 101u);
    EXPECT_EQ(texture->GetHeight(), 102u);
    const std::vector<std::uint8_t> cleared = Read(texture);
    EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](std::uint8_t b) { return b == 0; }));

    ASSERT_TRUE(stream.CopyFrameToTexture(texture, false));
    const std::vector<std::uint8_t> painted = Read(texture);
    // Byte offset of row 101, the one below the picture: 101 * 101 * 4 = 40804. The byte before it
    // is the last painted one, and the 404 bytes from it to the end must stay 0.
    const std::size_t extraRow = std::size_t{101} * 101 * 4;
    EXPECT_EQ(painted[extraRow - 1], 1);
    EXPECT_TRUE(std::all_of(painted.begin() + extraRow, painted.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(VideoStreamTest, RefusesTexturesSmallerThanThePicture)
{
    PaintingStream stream(16, 9);
    // One texture is a column too narrow, the other a row too low, so each dimension is tested by
    // itself.
    for (auto [width, height] : {std::pair{15u, 9u}, std::pair{16u, 8u}})
    {
        RefHolder<DAL_Texture2D> small;
        device->CreateTexture2D(&small, width, height, 1, VideoStream::kFrameTextureFormat, true, false, false, false,
                                0, 0);
        ASSERT_TRUE(small);
        EXPECT_FALSE(stream.CopyFrameToTexture(small, false)) << width << "x" << height;
        EXPECT_FALSE(stream.CopyFrameToTexture565(small)) << width << "x" << height;
    }
    // Still 0, so the refusals came before CopyFrame could write past a small texture.
    EXPECT_EQ(stream.frame, 0);
}

TEST_F(VideoStreamTest, MakesNoTexturesWithoutASizeOrADevice)
{
    PaintingStream sizeless(0, 10);
    RefHolder<DAL_Texture2D> texture;
    sizeless.GetFrameTexture(texture);
    EXPECT_FALSE(texture);

    // The second stream has a proper size, which leaves the absent device as the sole reason for
    // getting no texture.
    VideoManager::Instance()->SetDevice(nullptr);
    PaintingStream deviceless(4, 4);
    deviceless.GetFrameTexture(texture);
    EXPECT_FALSE(texture);
}

// The stream outlives the renderer: destroying it afterwards would free
// textures of a device that is gone, had they not gone first.
TEST_F(VideoStreamOnRendererTest, FrameTexturesComeFromTheRenderersDeviceAndGoBeforeIt)
{
    PaintingStream stream(8, 4);
    RefHolder<DAL_Texture2D> frame;
    stream.GetFrameTexture(frame);
    EXPECT_FALSE(frame);

    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 64));
    EXPECT_EQ(VideoManager::Instance()->GetDevice(), renderer_.device);
    stream.GetFrameTexture(frame);
    ASSERT_TRUE(frame);
    // The test lets go of its own reference before the device is lost, so that it does not keep
    // the texture alive.
    frame.Release();

    // Lost resources go, and the frames come back with the device.
    renderer_.OnDeviceLost();
    stream.GetFrameTexture(frame);
    EXPECT_FALSE(frame);
    renderer_.OnDeviceReset();
    stream.GetFrameTexture(frame);
    EXPECT_TRUE(frame);
    frame.Release();

    renderer_.Shutdown();
    EXPECT_EQ(VideoManager::Instance()->GetDevice(), nullptr);
    stream.GetFrameTexture(frame);
    EXPECT_FALSE(frame);
}
