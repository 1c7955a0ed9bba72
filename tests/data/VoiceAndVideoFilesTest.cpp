#include "support/VelmoraSetTest.h"

#include "game/app/DialogPlayer.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/MoviePlayer.h"
#include "game/app/PilotRadio.h"
#include "game/interface/TranslationTable.h"

#include "VideoRenderer/TheoraDecoder.h"
#include "VideoRenderer/VideoStream.h"
#include "core/RuntimeRandom.h"
#include "core/SystemInfo.h"
#include "sound/Mp3Decoder.h"
#include "sound/SoundDecoderFactory.h"
#include "sound/SoundClock.h"
#include "sound/SoundFileCache.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
    class VoiceAndVideoFilesTest : public VelmoraSetTest
    {
    protected:
        void SetUp() override
        {
            VelmoraSetTest::SetUp();
            // As the application's start does: room in the file table.
            GetSystemInfo().Detect(0);
        }
        void TearDown() override
        {
            ClearSoundFiles();
            VelmoraSetTest::TearDown();
        }

        // The recording's path as the pilot radio forms it.
        static std::string VoicePath(const DialogLine& line)
        {
            return "Sounds/voice/" + std::to_string(line.speaker) + "/" + std::to_string(line.voice) + ".MP3";
        }

        // Null when the engine's MP3 decoder cannot open the file.
        static std::unique_ptr<Mp3Decoder> OpenVoice(const std::string& name)
        {
            auto decoder = std::make_unique<Mp3Decoder>(String(name.c_str()), false, false);
            while (decoder->IsOpen() && !decoder->Prepare())
                GetSoundClock().Pause(0);
            return decoder->IsOpen() ? std::move(decoder) : nullptr;
        }
    };

    // The spread of the luma values of the first picture the engine's
    // Theora decoder gives for the file, 0 for a blank one or none; and the
    // channels of the sound track it found.
    struct TheoraStart
    {
        int spread = 0;
        std::uint32_t audioChannels = 0;
    };

    TheoraStart DecodeTheoraStart(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height)
    {
        TheoraStart start;
        TheoraDecoder decoder;
        // The whole file in one go, as the stream reads a small one.
        bool handedOver = false;
        const auto refill = [&]() -> std::int64_t {
            if (handedOver || !decoder.Write(file.data(), file.size()))
                return 0;
            handedOver = true;
            return static_cast<std::int64_t>(file.size());
        };
        if (!decoder.Open(refill))
            return start;
        start.audioChannels = decoder.GetAudioChannels();
        YuvPicture picture;
        bool decoded = false;
        while (!decoded)
        {
            std::int64_t granule = 0;
            double time = 0.0;
            if (decoder.DecodeVideoPacket(&granule, &time))
                decoded = decoder.GetPicture(&picture);
            else if (!decoder.DecodeAudioPacket() && !decoder.PumpPages() && refill() == 0)
                return start;
        }
        std::uint8_t low = 255;
        std::uint8_t high = 0;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
            {
                const std::uint8_t luma = picture.y[static_cast<std::ptrdiff_t>(y) * picture.yStride + x];
                low = std::min(low, luma);
                high = std::max(high, luma);
            }
        start.spread = high - low;
        return start;
    }

    // A stream of the game's video kinds opened without sound, as the game
    // opens it, and its first picture once it plays.
    class OpenedVideo
    {
    public:
        explicit OpenedVideo(const std::string& name) : stream_(VideoStream::Create(name.c_str(), false, 0)) {}
        ~OpenedVideo()
        {
            if (stream_ != nullptr)
                stream_->Destroy();
        }
        OpenedVideo(const OpenedVideo&) = delete;
        OpenedVideo& operator=(const OpenedVideo&) = delete;

        VideoStream* Stream() const { return stream_; }

        // The spread of the picture's green values, which is 0 for a blank
        // one, after it showed one that was not blank or ten seconds passed.
        int FirstPictureSpread()
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (stream_->GetState() != VS_READY && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stream_->Play();
            int spread = 0;
            while (spread == 0 && std::chrono::steady_clock::now() < deadline)
            {
                spread = Spread();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            stream_->Stop();
            return spread;
        }

    private:
        int Spread() const
        {
            const VideoStreamInfo* info = stream_->GetInfo();
            std::vector<std::uint8_t> pixels(std::size_t{info->width} * info->height * 4);
            if (pixels.empty() || !stream_->CopyFrame(pixels.data(), info->width * 4, false))
                return 0;
            std::uint8_t low = 255;
            std::uint8_t high = 0;
            for (std::size_t green = 1; green < pixels.size(); green += 4)
            {
                low = std::min(low, pixels[green]);
                high = std::max(high, pixels[green]);
            }
            return high - low;
        }

        VideoStream* stream_;
    };
}

// Every recording under the voice folder is mono MPEG audio the engine's
// decoder reads, long enough to hear.
TEST_F(VoiceAndVideoFilesTest, EveryVoiceFileDecodes)
{
    const std::vector<std::string> files = FilesUnder("Sounds/voice");
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files)
    {
        const std::unique_ptr<Mp3Decoder> decoder = OpenVoice(name);
        ASSERT_NE(decoder, nullptr) << name;
        EXPECT_EQ(decoder->GetChannels(), 1u) << name;
        EXPECT_EQ(decoder->GetSampleRate(), 16000u) << name;
        EXPECT_GT(decoder->GetTotalFrames(), decoder->GetSampleRate() / 2) << name;
        std::vector<std::int16_t> samples(1152);
        EXPECT_GT(decoder->Read(0, samples.data(), 1152, false), 0) << name;
    }
}

// The radio finds each take of a message through its dialog: the line's
// speaker names the folder and its voice number the file.
TEST_F(VoiceAndVideoFilesTest, EveryTakeOfTheRadioDialogsHasItsRecording)
{
    TranslationTable table;
    DialogPlayer dialogs;
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    struct Case
    {
        const char* dialog;
        std::size_t takes;
    };
    // A broadcast, a ship's report, a wingman's and the player's own pilot.
    const Case cases[] = {{"translateBR_EARTH_IN_DANGER_1", 1},
                          {"translateMSG_SHIP_AMMO_50_1", 1},
                          {"translateMSG_PILOT_HIT_2", 5},
                          {"translateMSG_PILOT_TARGET_ENGAGED_10", 10}};
    for (const Case& test : cases)
    {
        const DialogLines* lines = dialogs.FindLines(test.dialog);
        ASSERT_NE(lines, nullptr) << test.dialog;
        ASSERT_EQ(lines->size(), test.takes) << test.dialog;
        for (const DialogLine& line : *lines)
            EXPECT_NE(OpenVoice(VoicePath(line)), nullptr) << test.dialog << ": " << VoicePath(line);
    }
}

// The paths the radio queues for a broadcast and a pilot's call choose the
// MP3 decoder, capital extension and all, and it reads them.
TEST_F(VoiceAndVideoFilesTest, TheRadiosVoicePathsOpenThroughTheEnginesDecoderChoice)
{
    TranslationTable table;
    DialogPlayer dialogs;
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    RuntimeRandom random;
    PilotRadio radio(dialogs, table, random);
    radio.Init();
    radio.PlayMessage(RadioMessage::kAmmunitionHalf, 1);
    radio.PlayMessage(RadioMessage::kPilotHit, 2);
    ASSERT_EQ(radio.GetQueue().size(), 2u);
    for (const String& path : radio.GetQueue())
    {
        std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(path, false, false);
        while (decoder && !decoder->Prepare())
            GetSoundClock().Pause(0);
        ASSERT_NE(decoder, nullptr) << path.CStr();
        EXPECT_TRUE(decoder->IsOpen()) << path.CStr();
        EXPECT_EQ(decoder->GetChannels(), 1u) << path.CStr();
    }
}

// The first mission's transmission slides in, plays its portrait video to
// the end and slides out again.
TEST_F(VoiceAndVideoFilesTest, TheFirstTransmissionPlaysThrough)
{
    TranslationTable table;
    DialogPlayer dialogs;
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    dialogs.SetShipAliveTest([] { return true; });
    dialogs.Start(1, 0);
    ASSERT_TRUE(dialogs.IsVideo());
    std::int32_t furthest = dialogs.GetState();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialogs.IsActive() && std::chrono::steady_clock::now() < deadline)
    {
        dialogs.Draw();
        dialogs.UpdateTween(0.02f);
        furthest = std::max(furthest, dialogs.GetState());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(dialogs.IsActive());
    EXPECT_EQ(furthest, DialogPlayer::kSlidingOut);
    EXPECT_EQ(dialogs.GetState(), DialogPlayer::kIdle);
}

// Each story transmission has its portrait video, which the Theora stream
// opens, which lasts until its last subtitle has shown, and whose first
// picture and voice track the decoder reads.
TEST_F(VoiceAndVideoFilesTest, TransmissionsHavePortraitVideosAsLongAsTheirSubtitles)
{
    TranslationTable table;
    DialogPlayer dialogs;
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    for (const char* name : {"D_1", "D_2"})
    {
        const DialogLines* lines = dialogs.FindLines(name);
        ASSERT_NE(lines, nullptr) << name;
        ASSERT_GT(lines->back().end, 0.0) << name;
        const std::string file = std::string("Videos/Dialogs/") + name + ".ogv";
        OpenedVideo video(file);
        ASSERT_NE(video.Stream(), nullptr) << name;
        const VideoStreamInfo* info = video.Stream()->GetInfo();
        EXPECT_EQ(info->width, 160u) << name;
        EXPECT_EQ(info->height, 120u) << name;
        EXPECT_GE(info->durationMs + 100u, lines->back().end) << name;
        const TheoraStart start = DecodeTheoraStart(Bytes(file), info->width, info->height);
        EXPECT_GT(start.spread, 40) << name;
        EXPECT_EQ(start.audioChannels, 1u) << name;
    }
}

// The intro the loading screen lists and the mission logic's first cutscene
// open through the graph-played stream and show pictures.
TEST_F(VoiceAndVideoFilesTest, TheIntroAndTheCutscenePlay)
{
    const std::vector<std::string> intro = FilesUnder(IntroPlaylist::kFolder);
    ASSERT_EQ(intro, std::vector<std::string>{"Videos/Intro/intro1.wmv"});
    const std::string cutscene = MoviePlayer::FileName(MoviePlayer::kCutscenePrefix, 1).CStr();
    for (const std::string& name : {intro.front(), cutscene})
    {
        OpenedVideo video(name);
        ASSERT_NE(video.Stream(), nullptr) << name;
        EXPECT_GT(video.FirstPictureSpread(), 40) << name;
        EXPECT_EQ(video.Stream()->GetInfo()->width, 160u) << name;
    }
}
