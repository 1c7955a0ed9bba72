#include "VideoRenderer/VideoStreamTheora.h"

#include "support/VideoTestDoubles.h"
#include "support/WaitUntilTrue.h"
#include "tools/OgvEncoder.h"

#include "TempFolder.h"
#include "core/SystemInfo.h"
#include "vfs/AsyncFileIo.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using OgvOptions = OgvEncoder::Options;

struct Rgba
{
    std::uint8_t r, g, b, a;
};

// Video files in a temporary folder that is the resource manager's root.
class VideoStreamTheoraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }

    void Put(const std::string& name, const OgvEncoder::Bytes& bytes) const { folder.Write(name, bytes); }

    std::unique_ptr<VideoStreamTheora> Open(const std::string& name, bool audio = true)
    {
        return std::make_unique<VideoStreamTheora>(name.c_str(), audio, 0, clock.Timing(),
                                                   FakeVideoSound::Factory(sounds));
    }
    // On the real clock, whose idle steps of the thread take their 10 ms and
    // whose waits for the thread's open give up after seconds, not after the
    // fraction of a second the test clock's short waits add up to: a busy
    // machine that keeps the thread or the disk off the processor that long
    // makes no open fail.
    std::unique_ptr<VideoStreamTheora> OpenOnTheSystemClock(const std::string& name)
    {
        return std::make_unique<VideoStreamTheora>(name.c_str(), false, 0, VideoStreamTiming::System(),
                                                   FakeVideoSound::Factory(sounds));
    }

    // Waits in real time for what the stream's thread does.
    static bool Eventually(const std::function<bool()>& done) { return WaitUntilTrue(done); }
    static bool PlaysToTheEnd(VideoStreamTheora& stream)
    {
        stream.Play();
        return Eventually([&] { return stream.IsFinished() && stream.GetState() == VS_FINISHED; });
    }
    static Rgba FirstPixel(VideoStreamTheora& stream)
    {
        const VideoStreamInfo* info = stream.GetInfo();
        std::vector<Rgba> pixels(std::size_t{info->width} * info->height);
        if (pixels.empty())
        {
            ADD_FAILURE() << "The stream has no picture, state " << stream.GetState();
            return {};
        }
        EXPECT_TRUE(stream.CopyFrame(reinterpret_cast<std::uint8_t*>(pixels.data()), info->width * 4, false));
        return pixels[0];
    }

    TempFolder folder;
    TestVideoClock clock{true};
    std::shared_ptr<FakeSoundLog> sounds = std::make_shared<FakeSoundLog>();
};

OgvOptions Flat(std::uint8_t luma, std::uint32_t frames = 10, std::uint32_t channels = 0)
{
    OgvOptions options;
    options.frames = frames;
    options.audioChannels = channels;
    options.painter = OgvEncoder::Flat({luma, 128, 128});
    return options;
}

// Pictures of noise hardly compress, so a short file spans several reads.
OgvOptions Noise(std::uint32_t frames)
{
    OgvOptions options;
    options.width = 160;
    options.height = 120;
    options.frames = frames;
    options.painter = [](std::uint32_t frame, std::uint32_t x, std::uint32_t y) {
        std::uint32_t bits = (frame * 73856093u) ^ (x * 19349663u) ^ (y * 83492791u);
        bits ^= bits >> 13;
        bits *= 0x5bd1e995u;
        bits ^= bits >> 15;
        return OgvEncoder::Sample{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                  static_cast<std::uint8_t>(bits >> 16)};
    };
    return options;
}
} // namespace

TEST_F(VideoStreamTheoraTest, ReadsSizeRateAndDurationOnceOpened)
{
    struct Case
    {
        std::uint32_t width, height, fpsNumerator, fpsDenominator, frames, offset;
        float frameRate;
        std::uint32_t durationMs;
    };
    const Case cases[] = {
        {32, 24, 25, 1, 10, 0, 25.0f, 400},
        {101, 75, 30000, 1001, 6, 0, 29.97003f, 200},
        {20, 10, 10, 1, 5, 3, 10.0f, 500},
    };
    for (const Case& c : cases)
    {
        OgvOptions options = Flat(100, c.frames);
        options.width = c.width;
        options.height = c.height;
        options.fpsNumerator = c.fpsNumerator;
        options.fpsDenominator = c.fpsDenominator;
        options.offsetX = c.offset;
        options.offsetY = c.offset;
        const OgvEncoder::Bytes bytes = OgvEncoder::Encode(options);
        // Shorter than the 64 KiB searched for the last page: read whole.
        ASSERT_LT(bytes.size(), 65536u);
        Put("clip.ogv", bytes);

        // Asked at once, the info waits for the thread's open.
        std::unique_ptr<VideoStreamTheora> stream = OpenOnTheSystemClock("clip.ogv");
        const VideoStreamInfo* info = stream->GetInfo();
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        EXPECT_FLOAT_EQ(info->frameRate, c.frameRate);
        EXPECT_EQ(info->durationMs, c.durationMs) << c.width;
        EXPECT_TRUE(stream->IsValid());
        EXPECT_EQ(stream->GetState(), VS_READY);
        // Black until the first picture.
        const Rgba black = FirstPixel(*stream);
        EXPECT_EQ(black.r, 16);
        EXPECT_EQ(black.a, 255);
    }
}

// A disk that answers a second late, as a busy machine's may, holds the
// open up and the info with it; neither gives up.
TEST_F(VideoStreamTheoraTest, TheInfoWaitsForAnOpenThatTheDiskHoldsUp)
{
    Put("clip.ogv", OgvEncoder::Encode(Flat(100, 10)));
    auto stall = std::make_unique<AsyncFileIo::Hold>();
    std::unique_ptr<VideoStreamTheora> stream = OpenOnTheSystemClock("clip.ogv");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        stall.reset();
    });
    testing::internal::CaptureStderr();
    const VideoStreamInfo* info = stream->GetInfo();
    release.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(info->width, 32u);
    EXPECT_EQ(info->durationMs, 400u);
    EXPECT_EQ(stream->GetState(), VS_READY);
}

// A file with only one of the two tracks reaches its end too, and with the
// sound its sound is started and closed with silence.
TEST_F(VideoStreamTheoraTest, PlaysFilesWithAndWithoutSoundToTheEnd)
{
    struct Case
    {
        std::uint32_t channels;
        bool audio;
        int soundsMade;
        std::uint32_t format;
    };
    const Case cases[] = {{0, true, 0, 0}, {1, true, 1, 4}, {2, true, 1, 8}, {2, false, 0, 0}};
    for (const Case& c : cases)
    {
        sounds = std::make_shared<FakeSoundLog>();
        Put("clip.ogv", OgvEncoder::Encode(Flat(235, 12, c.channels)));
        std::unique_ptr<VideoStreamTheora> stream = Open("clip.ogv", c.audio);
        ASSERT_TRUE(PlaysToTheEnd(*stream)) << c.channels << " channels, state " << stream->GetState();
        EXPECT_EQ(stream->GetPosition(), 480u) << c.channels;
        EXPECT_EQ(sounds->made.load(), c.soundsMade);
        if (c.soundsMade != 0)
        {
            EXPECT_EQ(sounds->lastFormat.load(), c.format);
            EXPECT_EQ(sounds->lastRate.load(), 22050u);
            EXPECT_EQ(sounds->plays.load(), 1);
            EXPECT_GT(sounds->bytes.load(), 4096u);
        }
        const Rgba pixel = FirstPixel(*stream);
        EXPECT_NEAR(pixel.r, 235, 2);
        EXPECT_NEAR(pixel.b, 235, 2);
    }
}

TEST_F(VideoStreamTheoraTest, ShowsColourBarsInTheirColours)
{
    OgvOptions options;
    options.width = 64;
    options.height = 16;
    options.frames = 2;
    options.painter = OgvEncoder::ColourBars(64);
    Put("bars.ogv", OgvEncoder::Encode(options));
    std::unique_ptr<VideoStreamTheora> stream = Open("bars.ogv");
    ASSERT_TRUE(PlaysToTheEnd(*stream));

    std::vector<Rgba> pixels(64 * 16);
    ASSERT_TRUE(stream->CopyFrame(reinterpret_cast<std::uint8_t*>(pixels.data()), 64 * 4, false));
    // Centre of the white, blue and black bars.
    const Rgba white = pixels[4 * 64 + 4];
    const Rgba blue = pixels[4 * 64 + 6 * 8 + 4];
    const Rgba black = pixels[4 * 64 + 7 * 8 + 4];
    EXPECT_GT(white.r, 225);
    EXPECT_GT(white.g, 225);
    EXPECT_GT(white.b, 225);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 120);
    EXPECT_LT(black.r, 24);
    EXPECT_LT(black.b, 24);
}

TEST_F(VideoStreamTheoraTest, StopDuringPlaybackReopensAtTheStartWithANewSound)
{
    Put("long.ogv", OgvEncoder::Encode(Flat(120, 50, 1)));
    clock.SetFreeRunning(false);
    std::unique_ptr<VideoStreamTheora> stream = Open("long.ogv");
    stream->Play();
    // The sound runs, the clock moves: pictures follow it.
    ASSERT_TRUE(Eventually([&] {
        clock.Advance(10);
        return stream->GetPosition() >= 200;
    }));
    EXPECT_EQ(stream->GetState(), VS_PLAYING);
    stream->Stop();
    EXPECT_EQ(stream->GetState(), VS_READY);
    EXPECT_EQ(stream->GetPosition(), 0u);
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_EQ(sounds->made.load(), 2);

    clock.SetFreeRunning(true);
    ASSERT_TRUE(PlaysToTheEnd(*stream));
    EXPECT_EQ(stream->GetPosition(), 2000u);
    EXPECT_EQ(sounds->plays.load(), 2);
}

TEST_F(VideoStreamTheoraTest, RewindAfterTheEndPlaysAgain)
{
    Put("clip.ogv", OgvEncoder::Encode(Flat(60, 5)));
    std::unique_ptr<VideoStreamTheora> stream = Open("clip.ogv");
    ASSERT_TRUE(PlaysToTheEnd(*stream));
    // A finished stream played again stays finished.
    stream->Play();
    EXPECT_TRUE(stream->IsFinished());

    stream->Rewind();
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_EQ(stream->GetState(), VS_READY);
    EXPECT_EQ(stream->GetPosition(), 0u);
    ASSERT_TRUE(PlaysToTheEnd(*stream));
    EXPECT_EQ(stream->GetPosition(), 200u);
}

// The clock stands at 0 until the sound plays: a sound that starts late
// makes no picture late. One that never starts lets the clock run anyway.
TEST_F(VideoStreamTheoraTest, HoldsTheClockUntilTheSoundRuns)
{
    Put("clip.ogv", OgvEncoder::Encode(Flat(80, 25, 2)));
    for (int delay : {200, -1})
    {
        sounds = std::make_shared<FakeSoundLog>();
        sounds->startDelayPolls = delay;
        std::unique_ptr<VideoStreamTheora> stream = Open("clip.ogv");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(PlaysToTheEnd(*stream)) << delay;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stream->GetDroppedFrames(), 0u) << delay;
        EXPECT_EQ(errors.find("TimeOuted while waiting for SoundStream to be operational [clip.ogv] !") !=
                      std::string::npos,
                  delay < 0);
    }
}

TEST_F(VideoStreamTheoraTest, PausesOnlyWhilePlayingAndResumesTheSound)
{
    Put("long.ogv", OgvEncoder::Encode(Flat(120, 50, 1)));
    clock.SetFreeRunning(false);
    std::unique_ptr<VideoStreamTheora> stream = Open("long.ogv");
    stream->GetInfo();
    // The second post waits until the thread took the first.
    stream->Pause();
    stream->Pause();
    EXPECT_EQ(stream->GetState(), VS_READY);

    stream->Play();
    ASSERT_TRUE(Eventually([&] {
        clock.Advance(10);
        return stream->GetPosition() >= 100;
    }));
    stream->Pause();
    ASSERT_TRUE(Eventually([&] { return stream->GetState() == VS_PAUSED; }));
    EXPECT_EQ(sounds->pauses.load(), 1);
    const std::uint32_t paused = stream->GetPosition();
    clock.Advance(5000);
    stream->Play();
    // The clock goes on from where it stood: had it run through the five
    // seconds, every picture left would be late and none shown.
    ASSERT_TRUE(Eventually([&] {
        clock.Advance(2);
        return stream->GetPosition() > paused + 100;
    }));
    EXPECT_EQ(sounds->plays.load(), 2);
}

TEST_F(VideoStreamTheoraTest, BrokenFilesAreInvalid)
{
    const OgvEncoder::Bytes whole = OgvEncoder::Encode(Flat(100, 3));
    Put("cut.ogv", OgvEncoder::Bytes(whole.begin(), whole.begin() + 120));
    Put("text.ogv", OgvEncoder::Bytes(5000, 'x'));
    Put("empty.ogv", {});

    struct Case
    {
        const char* name;
        std::int32_t state;
    };
    for (const Case& c : {Case{"cut.ogv", VS_FAILED}, Case{"text.ogv", VS_READY}, Case{"empty.ogv", VS_READY}})
    {
        std::unique_ptr<VideoStreamTheora> stream = Open(c.name);
        ASSERT_TRUE(Eventually([&] { return stream->GetState() != VS_CREATED; }));
        EXPECT_EQ(stream->GetState(), c.state) << c.name;
        EXPECT_FALSE(stream->IsValid()) << c.name;
    }
    std::unique_ptr<VideoStreamTheora> missing = Open("missing.ogv");
    EXPECT_EQ(missing->GetState(), VS_FAILED);
    EXPECT_FALSE(missing->IsValid());
}

TEST_F(VideoStreamTheoraTest, CreateOpensOgvFilesOnly)
{
    Put("clip.ogv", OgvEncoder::Encode(Flat(100, 3)));
    VideoStream* stream = VideoStream::Create("clip.ogv", false, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetInfo()->width, 32u);
    stream->Destroy();
}

// A caller's clock given to Create paces the stream: held, the stream stays
// at its start however long the caller waits; moved on, the stream follows.
TEST_F(VideoStreamTheoraTest, CreatePlaysByTheClockGiven)
{
    Put("long.ogv", OgvEncoder::Encode(Flat(120, 50)));
    clock.SetFreeRunning(false);
    VideoStream* stream = VideoStream::Create("long.ogv", false, 0, clock.Timing());
    ASSERT_NE(stream, nullptr);
    stream->Play();
    ASSERT_TRUE(Eventually([&] { return stream->GetState() == VS_PLAYING; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The first picture and the one a frame after it show at once.
    EXPECT_LE(stream->GetPosition(), 40u);
    clock.Advance(1000);
    EXPECT_TRUE(Eventually([&] { return stream->GetPosition() >= 1000; })) << stream->GetPosition();
    stream->Destroy();
}

TEST_F(VideoStreamTheoraTest, DestroysAPlayingStream)
{
    Put("long.ogv", OgvEncoder::Encode(Flat(120, 50, 2)));
    clock.SetFreeRunning(false);
    std::unique_ptr<VideoStreamTheora> stream = Open("long.ogv");
    stream->Play();
    ASSERT_TRUE(Eventually([&] { return stream->GetState() == VS_PLAYING; }));
    stream.reset();
}

// The game's players stop a stream and destroy it, whether it played, ended
// or was never started, and may play it again after the stop: the thread
// takes each command within its step, and no wait is a dead-lock.
TEST_F(VideoStreamTheoraTest, StoppingAndReleasingAStreamInAnyStateWritesNoDeadLockLine)
{
    Put("clip.ogv", OgvEncoder::Encode(Flat(90, 5)));
    Put("long.ogv", OgvEncoder::Encode(Flat(90, 100)));
    struct Case
    {
        const char* what;
        const char* file;
        std::int32_t stateBefore;
    };
    const Case cases[] = {
        {"ready", "clip.ogv", VS_READY}, {"finished", "clip.ogv", VS_FINISHED}, {"playing", "long.ogv", VS_PLAYING}};
    for (const Case& c : cases)
    {
        std::unique_ptr<VideoStreamTheora> stream = OpenOnTheSystemClock(c.file);
        ASSERT_EQ(stream->GetInfo()->width, 32u);
        if (c.stateBefore != VS_READY)
            stream->Play();
        ASSERT_TRUE(Eventually([&] { return stream->GetState() == c.stateBefore; })) << c.what;
        testing::internal::CaptureStderr();
        stream->Stop();
        EXPECT_EQ(stream->GetState(), VS_READY) << c.what;
        EXPECT_EQ(stream->GetPosition(), 0u) << c.what;
        stream.reset();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    }

    std::unique_ptr<VideoStreamTheora> stream = OpenOnTheSystemClock("clip.ogv");
    ASSERT_TRUE(PlaysToTheEnd(*stream));
    testing::internal::CaptureStderr();
    stream->Rewind();
    ASSERT_TRUE(PlaysToTheEnd(*stream));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A thread that hangs in the sound system never takes the stop: the wait
// says so once and gives up, and the stream fails instead of the caller
// hanging with it.
TEST_F(VideoStreamTheoraTest, AThreadThatNeverTakesTheStopIsReportedOnceAndTheStopFails)
{
    Put("long.ogv", OgvEncoder::Encode(Flat(120, 50, 1)));
    sounds->holdWrites.store(true);
    std::unique_ptr<VideoStreamTheora> stream = Open("long.ogv");
    stream->Play();
    ASSERT_TRUE(Eventually([&] { return sounds->writeHeld.load(); }));
    testing::internal::CaptureStderr();
    stream->Stop();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stream->GetState(), VS_FAILED);
    EXPECT_EQ(errors, "DeadLock => [VideoRenderer\\VideoStreamTheora][1501] [State=3 StateReq=1]\n");
    sounds->holdWrites.store(false);
}

// The main loop's file-system update looks at every asynchronous stream each
// frame while the stream's thread reads its file through one of them: some
// thousand frames of the game's loop over a file that loops on its end.
TEST_F(VideoStreamTheoraTest, PlaysOverAndOverWhileTheFileSystemUpdatesEveryFrame)
{
    const OgvEncoder::Bytes bytes = OgvEncoder::Encode(Noise(40));
    ASSERT_GT(bytes.size(), 2u * VideoStreamTheora::kReadChunk);
    Put("noise.ogv", bytes);
    std::unique_ptr<VideoStreamTheora> stream = Open("noise.ogv", false);
    const VideoStreamInfo* info = stream->GetInfo();
    ASSERT_EQ(info->durationMs, 1600u);
    std::vector<Rgba> pixels(std::size_t{info->width} * info->height);
    stream->Play();
    int plays = 0;
    for (int frame = 0; frame < 1500 || plays == 0; ++frame)
    {
        ASSERT_LT(frame, 100000);
        GetResourceManager().Update(0.02f);
        stream->CopyFrame(reinterpret_cast<std::uint8_t*>(pixels.data()), info->width * 4, false);
        if (stream->IsFinished())
        {
            ASSERT_EQ(stream->GetState(), VS_FINISHED);
            EXPECT_EQ(stream->GetPosition(), info->durationMs);
            ++plays;
            stream->Rewind();
            stream->Play();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GE(plays, 1);
}
