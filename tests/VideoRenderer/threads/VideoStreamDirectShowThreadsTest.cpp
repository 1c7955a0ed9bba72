/*
 * Plays encoded files through a whole filter graph, whose streaming thread delivers pictures and
 * sound while the test thread controls the stream and reads it. Lossless files are compared byte
 * for byte, lossy ones within a tolerance, and the fake sound's log shows what reached the sound
 * side. The later tests cover the control calls: playing after the end, rewinding, and pausing or
 * stopping in mid-stream.
 */
#include "VideoRenderer/VideoStreamDirectShow.h"

#include "support/GraphStreamHarness.h"
#include "support/WaitUntilTrue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using FfmpegVideoEncoder::AudioCodec;
using FfmpegVideoEncoder::Options;
using FfmpegVideoEncoder::VideoCodec;

namespace
{
class VideoStreamDirectShowThreadsTest : public ::testing::Test
{
protected:
    // True for a stream that has been rewound or stopped. A delivered picture has alpha 255, so
    // even an entirely black one does not count as zero.
    static bool AllZero(const std::vector<std::uint8_t>& pixels)
    {
        return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; });
    }

    // Made anew for each test, so the sound counts start at 0 and the clock speed at its default.
    GraphStreamHarness harness;
};

Options Lossless(VideoCodec codec, AudioCodec audio)
{
    Options options;
    options.video = codec;
    options.audio = audio;
    return options;
}

Options Wmv(AudioCodec audio)
{
    Options options;
    options.container = "asf";
    options.video = VideoCodec::Wmv2;
    options.audio = audio;
    // Eight bars over 64 pixels are 8 pixels wide each, which leaves a middle to sample away from
    // the edges that lossy coding blurs.
    options.width = 64;
    options.height = 32;
    return options;
}
} // namespace

TEST_F(VideoStreamDirectShowThreadsTest, LosslessFilesArriveExactlyWithAndWithoutSound)
{
    const Options cases[] = {Lossless(VideoCodec::RawBgr24, AudioCodec::None),
                             Lossless(VideoCodec::RawBgr24, AudioCodec::Pcm16),
                             Lossless(VideoCodec::Ffv1, AudioCodec::None)};
    for (const Options& options : cases)
    {
        // Each round overwrites the same file; the stream of the round before has already been
        // destroyed with the loop body.
        ASSERT_TRUE(harness.Make("bars.avi", options));
        std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("bars.avi");
        ASSERT_TRUE(stream->IsValid());
        ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
        EXPECT_EQ(GraphStreamHarness::Picture(*stream), GraphStreamHarness::ExpectedBars(16, 8));
        // One millisecond of slack allows for rounding between the position and the duration.
        EXPECT_NEAR(stream->GetPosition(), stream->GetInfo()->durationMs, 1u);
    }
    // The sound of the second file went to its sound.
    EXPECT_EQ(harness.sounds->made.load(), 1);
    // 5 * 22050 / 25 is 4410 samples, at 4 bytes each 17640. The log counts every write, so
    // equality also shows that nothing beyond the track, such as closing silence, was written.
    EXPECT_EQ(harness.sounds->bytes.load(), 5u * 22050 / 25 * 4);
    EXPECT_GE(harness.sounds->plays.load(), 1);
}

TEST_F(VideoStreamDirectShowThreadsTest, WmvPicturesArriveCloseToTheirColours)
{
    for (AudioCodec audio : {AudioCodec::None, AudioCodec::Wma2})
    {
        ASSERT_TRUE(harness.Make("bars.wmv", Wmv(audio)));
        std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("bars.wmv");
        ASSERT_TRUE(stream->IsValid());
        ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
        const std::vector<std::uint8_t> picture = GraphStreamHarness::Picture(*stream);
        const std::vector<std::uint8_t> expected = GraphStreamHarness::ExpectedBars(64, 32);
        // The middle of each bar, away from its edges, on the top row and
        // lower down: the top row runs the other way.
        for (std::uint32_t y : {0u, 16u})
            for (std::uint32_t bar = 0; bar < 8; ++bar)
            {
                // Byte offset of the pixel: for row 16 and bar 3 it is (16 * 64 + 3 * 8 + 4) * 4 =
                // 4208.
                const std::size_t at = (std::size_t{y} * 64 + bar * 8 + 4) * 4;
                for (std::size_t channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(picture[at + channel], expected[at + channel], 48)
                        << "row " << y << " bar " << bar << " channel " << channel;
            }
    }
    EXPECT_EQ(harness.sounds->made.load(), 1);
    // The sound is compressed with loss, so the test asks for some bytes and not for an exact
    // count.
    EXPECT_GT(harness.sounds->bytes.load(), 0u);
}

TEST_F(VideoStreamDirectShowThreadsTest, AfterTheEndPlaysAgainOnlyOnceRewound)
{
    ASSERT_TRUE(harness.Make("bars.avi", Lossless(VideoCodec::RawBgr24, AudioCodec::Pcm16)));
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("bars.avi");
    ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));

    // Play on a finished stream must change nothing, and the state is checked at once, without
    // waiting for a thread.
    stream->Play();
    EXPECT_EQ(stream->GetState(), VS_FINISHED);
    EXPECT_TRUE(stream->IsFinished());

    stream->Rewind();
    EXPECT_EQ(stream->GetState(), VS_READY);
    EXPECT_EQ(stream->GetPosition(), 0u);
    // Rewinding also wipes the last picture, so the match after the second run has to come from
    // newly delivered pictures.
    EXPECT_TRUE(AllZero(GraphStreamHarness::Picture(*stream)));
    ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
    EXPECT_EQ(GraphStreamHarness::Picture(*stream), GraphStreamHarness::ExpectedBars(16, 8));
}

// Stopping joins the streaming thread before the buffers are zeroed: under
// the thread checker a picture written meanwhile would show as a race.
TEST_F(VideoStreamDirectShowThreadsTest, PausesAndStopsWhileThePicturesArrive)
{
    Options options = Lossless(VideoCodec::RawBgr24, AudioCodec::Pcm16);
    options.frames = 100;
    ASSERT_TRUE(harness.Make("long.avi", options));
    // In real time, so that four seconds of pictures outlast the rounds
    // however slowly the test runs.
    harness.graphClockSpeed = 1;
    // Opened after the speed was set, because Open takes its own copy of it.
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("long.avi");
    ASSERT_TRUE(stream->IsValid());

    for (int round = 0; round < 3; ++round)
    {
        stream->Play();
        EXPECT_EQ(stream->GetState(), VS_PLAYING);
        // Makes sure the streaming thread is really delivering before the pause; otherwise the
        // round could pass without any picture having arrived.
        ASSERT_TRUE(WaitUntilTrue([&] { return !AllZero(GraphStreamHarness::Picture(*stream)); }));
        stream->Pause();
        EXPECT_EQ(stream->GetState(), VS_PAUSED);
        const std::uint32_t paused = stream->GetPosition();
        // Read twice, because a clock still running behind the pause could move the position
        // between the calls.
        EXPECT_EQ(stream->GetPosition(), paused);
        stream->Play();
        // Stops straight after resuming, with no wait between, so the stop meets a graph that has
        // just been set going again.
        stream->Stop();
        EXPECT_EQ(stream->GetState(), VS_READY);
        EXPECT_TRUE(AllZero(GraphStreamHarness::Picture(*stream)));
    }
    // The rounds must end before the file does, or the pauses and stops would have acted on a
    // finished stream.
    EXPECT_FALSE(stream->IsFinished() && stream->GetState() == VS_FINISHED);
    // Every start of the sound was paused again by a pause or a stop.
    EXPECT_EQ(harness.sounds->pauses.load(), harness.sounds->plays.load());
}
