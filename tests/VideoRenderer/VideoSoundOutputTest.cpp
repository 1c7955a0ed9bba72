#include "VideoRenderer/VideoStream.h"

#include "tools/OgvEncoder.h"
#include "support/SignalMeasures.h"
#include "support/WaitUntilTrue.h"
#include "support/WavFileSamples.h"

#include "TempFolder.h"
#include "core/SystemInfo.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SAL_SpeakerLayout.h"
#include "sound/SoundManager.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kVideoOutputRate = 44100;
constexpr std::uint32_t kVideoTrackRate = 22050;
constexpr double kVideoLeadSeconds = 0.4;
constexpr double kVideoToneSeconds = 0.8;
constexpr float kVideoAudible = 0.05f;

// The engine's own sound manager on the OpenAL back end, its mix written
// to a WAV file, over a folder of videos that is the resource manager's
// root. Fewer frames go to the file in each step of the sound thread than
// the video's sound has in that time, so the output never runs dry and
// holds all of the track, in its order.
class VideoSoundOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
        SoundOutputChoice output;
        output.kind = SoundOutputKind::WavFile;
        output.wavPath.AssignCString(WavPath().c_str());
        output.framesPerStep = 128;
        SetSoundOutput(output);
    }
    void TearDown() override
    {
        DestroySoundManager();
        SetSoundOutput(SoundOutputChoice{});
        GetResourceManager().SetRootFolder(String());
    }

    std::string WavPath() const { return folder.PathOf("mix.wav"); }

    TempFolder folder;
};
} // namespace

// A video whose sound is silent for 0.4 s and then a 440 Hz tone for 0.8 s
// plays to its end with its sound: the file holds the tone, whole, after
// at least the silent lead of the track.
TEST_F(VideoSoundOutputTest, AVideosSoundReachesTheOpenALOutputAtItsTimeInTheTrack)
{
    OgvEncoder::Options options;
    options.fpsNumerator = 10;
    options.frames = static_cast<std::uint32_t>((kVideoLeadSeconds + kVideoToneSeconds) * 10);
    options.audioChannels = 1;
    options.audioRate = kVideoTrackRate;
    options.painter = OgvEncoder::Flat({120, 128, 128});
    options.sound = [](std::uint32_t, std::uint32_t sample) {
        const double seconds = static_cast<double>(sample) / kVideoTrackRate;
        if (seconds < kVideoLeadSeconds || seconds >= kVideoLeadSeconds + kVideoToneSeconds)
            return 0.0f;
        return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * seconds));
    };
    folder.Write("tone.ogv", OgvEncoder::Encode(options));

    ASSERT_TRUE(GetSoundManager()->Start(0, -1, SAL_SPEAKERS_STEREO, kVideoOutputRate, 16, 8));
    VideoStream* stream = VideoStream::Create("tone.ogv", true, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(WaitUntilTrue([&] { return stream->GetState() != VS_CREATED; }));
    stream->Play();
    EXPECT_TRUE(WaitUntilTrue([&] { return stream->IsFinished(); }));
    EXPECT_GE(stream->GetPosition(), 1000u);
    stream->Destroy();
    // The file's sizes are written as the device goes.
    DestroySoundManager();

    const WavFileSamples wav = ReadWavFile(WavPath());
    ASSERT_EQ(wav.channels, 2u);
    ASSERT_EQ(wav.rate, kVideoOutputRate);
    const std::vector<float> left = ChannelOf(wav.samples, 2, 0);
    const auto loud = [](float sample) { return std::fabs(sample) > kVideoAudible; };
    const auto first = std::find_if(left.begin(), left.end(), loud);
    ASSERT_NE(first, left.end()) << "the output is silent";
    const auto last = std::find_if(left.rbegin(), left.rend(), loud).base();
    const std::vector<float> tone(first, last);
    EXPECT_NEAR(FrequencyOf(tone, kVideoOutputRate), 440.0, 5.0);
    EXPECT_GT(PeakOf(tone), 0.3f);
    // No part of the track is dropped or played twice, and nothing of it
    // comes before its time.
    EXPECT_NEAR(static_cast<double>(tone.size()) / kVideoOutputRate, kVideoToneSeconds, 0.05);
    EXPECT_GE(static_cast<double>(first - left.begin()) / kVideoOutputRate, kVideoLeadSeconds - 0.05);
}
