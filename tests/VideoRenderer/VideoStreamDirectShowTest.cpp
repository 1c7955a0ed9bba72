/*
 * Checks the video path that plays avi and wmv files through a filter graph, from its smallest
 * part up to the whole way. Media types and samples are first put straight into a renderer filter,
 * which turns them into RGBA in a pair of frame buffers. After that a harness encodes small files,
 * opens them as streams and stands in for the clock, the master volume and the sound output, so
 * that levels, sleeps and restarts can be counted. The last tests feed the source filter from
 * memory, a playlist and a pack archive. Streams and textures are let go before the device or pack
 * they use.
 */
#include "VideoRenderer/TextureRendererFilter.h"
#include "VideoRenderer/VideoFrameBufferPair.h"
#include "VideoRenderer/VideoManager.h"
#include "VideoRenderer/VideoStreamDirectShow.h"

#include "support/GraphStreamHarness.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "DirectShow/OutputPin.h"
#include "DirectShow/SourceFilter.h"
#include "vfs/Pack.h"
#include "vfs/PackEntry.h"
#include "vfs/ResourceManager.h"

#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace DirectShow;
using FfmpegVideoEncoder::AudioCodec;
using FfmpegVideoEncoder::Options;
using FfmpegVideoEncoder::VideoCodec;

namespace
{
// Describes an uncompressed 24-bit picture that the filter accepts, given a usable size. The
// height keeps its sign, and tests spoil single fields afterwards to provoke one refusal at a
// time.
MediaType PictureType(std::int32_t width, std::int32_t height)
{
    MediaType type;
    type.majorType = MajorType::Video;
    type.subType = SubType::RGB24;
    type.formatType = FormatType::VideoInfo;
    VideoInfoHeader info;
    info.bitmap.width = width;
    info.bitmap.height = height;
    info.bitmap.bitCount = 24;
    type.videoInfo = info;
    return type;
}

// The default options have to give a 16 x 8 picture: the pixel buffers and the expected bars below
// are sized for that.
Options RawBars() { return Options{}; }

Options BarsWithSound(AudioCodec audio)
{
    Options options;
    options.audio = audio;
    // Wma2 sound moves the file to asf with Wmv2 pictures of 32 x 16. Any other codec keeps the
    // default container and picture and only adds the track.
    if (audio == AudioCodec::Wma2)
    {
        options.container = "asf";
        options.video = VideoCodec::Wmv2;
        options.width = 32;
        options.height = 16;
    }
    return options;
}
} // namespace

TEST(TextureRendererFilterTest, TakesRgb24VideoInfoPicturesOnly)
{
    struct Case
    {
        MajorType major;
        SubType sub;
        FormatType format;
        Result expected;
    };
    // The format type outranks the rest: the last row is wrong in all three fields and still gives
    // E_INVALIDARG. With the right format type, a wrong major type or subtype gives E_FAIL.
    const Case cases[] = {
        {MajorType::Video, SubType::RGB24, FormatType::VideoInfo, S_OK},
        {MajorType::Video, SubType::RGB32, FormatType::VideoInfo, E_FAIL},
        {MajorType::Audio, SubType::RGB24, FormatType::VideoInfo, E_FAIL},
        {MajorType::Video, SubType::RGB24, FormatType::None, E_INVALIDARG},
        {MajorType::Audio, SubType::PCM, FormatType::WaveFormatEx, E_INVALIDARG},
    };
    TextureRendererFilter filter;
    for (const Case& test : cases)
    {
        MediaType type = PictureType(4, 4);
        type.majorType = test.major;
        type.subType = test.sub;
        type.formatType = test.format;
        EXPECT_EQ(filter.CheckMediaType(type), test.expected);
    }
}

TEST(TextureRendererFilterTest, TakesTheSizeAndPadsRowsToFourBytes)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        Result expected;
        std::int32_t stride;
        std::int32_t absoluteHeight;
    };
    // A row is width x 3 rounded up to a multiple of 4: 2 pixels take 6 bytes and pad to 8, 1
    // pixel takes 3 and pads to 4, 640 take 1920 and need none. 32768 x 32768 x 4 is 4294967296,
    // one more than 32 bits can hold. A width of 1000000000 stays below that as RGBA, but its
    // source row of 3000000000 bytes is past 2147483647. The lowest height has no positive
    // counterpart in 32 bits, so taking its absolute value needs a wider type.
    const Case cases[] = {
        {640, 480, S_OK, 1920, 480}, {2, 3, S_OK, 8, 3}, {640, -480, S_OK, 1920, 480}, {1, 1, S_OK, 4, 1},
        // The RGBA picture would need 4 GB or more, or the padded source row
        // 2 GB; the largest sizes multiply past 64 bits.
        {32768, 32768, E_FAIL, 0, 0}, {65536, -65536, E_FAIL, 0, 0}, {1000000000, 1, E_FAIL, 0, 0},
        {2147483647, -2147483647 - 1, E_FAIL, 0, 0}, {2147483647, 2147483647, E_FAIL, 0, 0},
        {0, 480, E_FAIL, 0, 0}, {-640, 480, E_FAIL, 0, 0}, {640, 0, E_FAIL, 0, 0},
    };
    for (const Case& test : cases)
    {
        // A new filter for each case, so that no size accepted earlier can pass for the result of
        // this one.
        TextureRendererFilter filter;
        const MediaType type = PictureType(test.width, test.height);
        ASSERT_EQ(filter.SetMediaType(&type), test.expected) << test.width << "x" << test.height;
        if (test.expected != S_OK)
            continue;
        EXPECT_EQ(filter.GetWidth(), test.width);
        EXPECT_EQ(filter.GetHeight(), test.absoluteHeight);
        EXPECT_EQ(filter.GetSourceStride(), test.stride);
    }

    TextureRendererFilter filter;
    MediaType formatless = PictureType(4, 4);
    // The format type still says VideoInfo here, so the filter must look for the header itself and
    // not rely on the tag.
    formatless.videoInfo.reset();
    EXPECT_EQ(filter.SetMediaType(nullptr), E_FAIL);
    EXPECT_EQ(filter.SetMediaType(&formatless), E_FAIL);
}

// A 2 x 2 picture, rows padded to eight bytes, the bottom row first.
TEST(TextureRendererFilterTest, TurnsBottomUpBgrIntoTopDownRgbaForEitherHeightSign)
{
    const std::vector<std::uint8_t> bottomUp = {1, 2, 3, 4, 5, 6, 0xAA, 0xAA, 7, 8, 9, 10, 11, 12, 0xAA, 0xAA};
    // The second source row, 7 8 9, comes out first as 9 8 7 255: rows swap places, blue and red
    // swap within a pixel, alpha is filled with 255 and the two 0xAA padding bytes vanish.
    const std::vector<std::uint8_t> expected = {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255};
    // A negative height does not mean top-down here: both signs must give the same picture from
    // the same bytes.
    for (const std::int32_t height : {2, -2})
    {
        // Declared before the filter, which is given a plain pointer to it, so that the buffers
        // are destroyed after the filter.
        VideoFrameBufferPair frames;
        ASSERT_TRUE(frames.Allocate(2, 2));
        TextureRendererFilter filter;
        filter.SetFrames(&frames);
        const MediaType type = PictureType(2, height);
        ASSERT_EQ(filter.SetMediaType(&type), S_OK);
        MediaSample sample(bottomUp, 0, 0);
        ASSERT_EQ(filter.DoRenderSample(&sample), S_OK);

        // A texture row longer than the picture's keeps its own padding.
        std::vector<std::uint8_t> copied(2 * 12, 0xEE);
        // The pitch is 12 while a picture row has 8 bytes, so bytes 8 to 11 of each row must keep
        // their 0xEE.
        frames.CopyFront(copied.data(), 12);
        for (std::size_t row = 0; row < 2; ++row)
        {
            EXPECT_EQ(std::vector<std::uint8_t>(copied.begin() + row * 12, copied.begin() + row * 12 + 8),
                      std::vector<std::uint8_t>(expected.begin() + row * 8, expected.begin() + row * 8 + 8))
                << "height " << height << " row " << row;
            EXPECT_EQ(copied[row * 12 + 8], 0xEE);
        }
    }
}

TEST(TextureRendererFilterTest, RefusesSamplesItCannotRead)
{
    VideoFrameBufferPair frames;
    ASSERT_TRUE(frames.Allocate(2, 2));
    TextureRendererFilter filter;
    const MediaType type = PictureType(2, 2);
    ASSERT_EQ(filter.SetMediaType(&type), S_OK);
    MediaSample picture(std::vector<std::uint8_t>(16, 0x40), 0, 0);
    // The media type alone is not enough: until SetFrames has been called there is nowhere to put
    // the picture.
    EXPECT_EQ(filter.DoRenderSample(&picture), E_FAIL) << "no frame buffers";

    filter.SetFrames(&frames);
    EXPECT_EQ(filter.DoRenderSample(nullptr), E_FAIL);
    ASSERT_EQ(filter.DoRenderSample(&picture), S_OK);
    std::vector<std::uint8_t> copied(16);
    frames.CopyFront(copied.data(), 8);
    EXPECT_EQ(copied[0], 0x40);

    // The last row needs only its pixels, not its padding: 14 bytes do.
    MediaSample shortPicture(std::vector<std::uint8_t>(13, 0x50), 0, 0);
    // Two pixels need 6 bytes and the row above them takes the full stride of 8, so 13 is one byte
    // short. The refusal must also leave the front picture as it was.
    EXPECT_EQ(filter.DoRenderSample(&shortPicture), E_FAIL);
    frames.CopyFront(copied.data(), 8);
    EXPECT_EQ(copied[0], 0x40);
    MediaSample exactPicture(std::vector<std::uint8_t>(14, 0x50), 0, 0);
    EXPECT_EQ(filter.DoRenderSample(&exactPicture), S_OK);
    frames.CopyFront(copied.data(), 8);
    EXPECT_EQ(copied[0], 0x50);

    // A sample without data still turns the buffers: the older picture shows.
    MediaSample empty;
    EXPECT_EQ(filter.DoRenderSample(&empty), E_FAIL);
    frames.CopyFront(copied.data(), 8);
    EXPECT_EQ(copied[0], 0x40);
}

TEST(VideoFrameBufferPairTest, RefusesEmptyPicturesAndThoseOfFourGigabytes)
{
    VideoFrameBufferPair frames;
    // 32768 x 32768 at 4 bytes a pixel is exactly 4 GB. A refused size leaves the pair without
    // buffers, which Exists reports.
    EXPECT_FALSE(frames.Allocate(32768, 32768));
    EXPECT_FALSE(frames.Allocate(0, 16));
    EXPECT_FALSE(frames.Exists());
    EXPECT_TRUE(frames.Allocate(3, 5));
    EXPECT_EQ(frames.GetWidth(), 3u);
    EXPECT_EQ(frames.GetHeight(), 5u);
}

class VideoStreamDirectShowTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so the folder, counters, clock and
    // master volume do not carry over from one test to the next.
    GraphStreamHarness harness;
};

TEST_F(VideoStreamDirectShowTest, BuildsItsGraphForAviAndWmvFiles)
{
    struct Case
    {
        const char* name;
        Options options;
        bool sound;
    };
    const Case cases[] = {
        {"bars.avi", RawBars(), false},
        {"sound.avi", BarsWithSound(AudioCodec::Pcm16), true},
        {"bars.wmv", BarsWithSound(AudioCodec::Wma2), true},
    };
    for (const Case& test : cases)
    {
        ASSERT_TRUE(harness.Make(test.name, test.options)) << test.name;
        std::unique_ptr<VideoStreamDirectShow> stream = harness.Open(test.name);
        ASSERT_TRUE(stream->IsValid()) << test.name;
        EXPECT_EQ(stream->GetState(), VS_READY);
        EXPECT_FALSE(stream->IsFinished());
        const VideoStreamInfo* info = stream->GetInfo();
        EXPECT_EQ(info->width, test.options.width);
        EXPECT_EQ(info->height, test.options.height);
        EXPECT_EQ(info->frameRate, 25.0f);
        // The asf container adds its preroll and the sound codec its delay.
        EXPECT_NEAR(info->durationMs, 200u, 100u) << test.name;
        EXPECT_EQ(stream->GetPosition(), 0u);
        BasicAudio* audio = nullptr;
        // The graph offers BasicAudio just for files with a sound track, which makes the query a
        // test for one.
        EXPECT_EQ(Succeeded(stream->GetGraph()->QueryInterface(&audio)), test.sound) << test.name;
        std::uint16_t pixels[16 * 8] = {};
        // CopyFrame works on a stream that has only been opened, as the pacing test shows, so it
        // is the 16-bit form that is refused here.
        EXPECT_FALSE(stream->CopyFrame565(pixels, 32));
    }
}

TEST_F(VideoStreamDirectShowTest, CreateChoosesByExtensionAndDropsStreamsWithoutAGraph)
{
    ASSERT_TRUE(harness.Make("bars.avi", RawBars()));
    harness.folder.Write("junk.avi", std::string("RIFF but not a video at all"));
    harness.folder.Write("text.wmv", std::string());

    VideoStream* stream = VideoStream::Create("bars.avi", false, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(dynamic_cast<VideoStreamDirectShow*>(stream), nullptr);
    // Create hands out a plain pointer that is ended with Destroy, unlike the harness, whose
    // streams sit in a unique_ptr.
    stream->Destroy();
    // Each of these gives null and not an invalid stream: a path whose letter case differs from
    // the file's, a RIFF tag with no video behind it, an empty file and a file that does not
    // exist.
    for (const char* path : {"bars.AVI", "junk.avi", "text.wmv", "missing.wmv"})
        EXPECT_EQ(VideoStream::Create(path, false, 0), nullptr) << path;
}

TEST_F(VideoStreamDirectShowTest, SendsVolumeLevelsOnlyWhenTheyChange)
{
    ASSERT_TRUE(harness.Make("sound.avi", BarsWithSound(AudioCodec::Pcm16)));
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("sound.avi");
    ASSERT_TRUE(stream->IsValid());
    EXPECT_EQ(harness.VolumeLevel(*stream), 0);

    stream->SetVolume(0.5f);
    // Levels are hundredths of a decibel: 2000 x log10(0.5) is -602.
    EXPECT_EQ(harness.VolumeLevel(*stream), -602);
    const int changes = harness.sounds->volumeChanges.load();
    stream->SetVolume(0.5f);
    EXPECT_EQ(harness.sounds->volumeChanges.load(), changes);

    // By the formula this would be about -8602, but a volume this small counts as silence, and the
    // sound itself gets exactly 0.
    stream->SetVolume(0.00005f);
    EXPECT_EQ(harness.VolumeLevel(*stream), kVolumeSilence);
    EXPECT_EQ(harness.sounds->lastVolume.load(), 0.0f);
    // Volumes above 1 are cut to 1, both in what GetVolume returns and in the level.
    stream->SetVolume(7.0f);
    EXPECT_EQ(stream->GetVolume(), 1.0f);
    EXPECT_EQ(harness.VolumeLevel(*stream), 0);

    // The level holds the master volume; the sound, played at the master
    // volume by the device, gets the stream's own volume.
    harness.master.store(0.5f);
    // The stream's own volume is already 1 from the cut above. What has changed is the product
    // with the master volume, 1 x 0.5, and that is enough to send a new level.
    stream->SetVolume(1.0f);
    EXPECT_EQ(harness.VolumeLevel(*stream), -602);
    EXPECT_NEAR(harness.sounds->lastVolume.load(), 1.0f, 0.001f);
}

TEST_F(VideoStreamDirectShowTest, SilencesTheSoundTrackWithoutAudio)
{
    ASSERT_TRUE(harness.Make("sound.avi", BarsWithSound(AudioCodec::Pcm16)));
    // The second argument opens the stream without audio. The level then stays at silence whatever
    // volume is set, while GetVolume still returns the value asked for.
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("sound.avi", false);
    ASSERT_TRUE(stream->IsValid());
    EXPECT_EQ(harness.VolumeLevel(*stream), kVolumeSilence);
    stream->SetVolume(0.5f);
    EXPECT_EQ(harness.VolumeLevel(*stream), kVolumeSilence);
    EXPECT_EQ(stream->GetVolume(), 0.5f);
}

// A sound that ran dry (a sample came late) would take every later sample
// into its queue unheard until the queue overflowed: the next sample starts
// it again.
TEST_F(VideoStreamDirectShowTest, ASoundTrackThatRanDryPlaysOnWithTheNextSample)
{
    ASSERT_TRUE(harness.Make("sound.avi", BarsWithSound(AudioCodec::Pcm16)));
    harness.sounds->dryAfterWrites.store(2);
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("sound.avi");
    ASSERT_TRUE(stream->IsValid());
    ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
    // Running dry after the second write can only be noticed by a third one; with fewer writes the
    // count below would prove nothing.
    ASSERT_GE(harness.sounds->writes.load(), 3);
    // One start at the beginning and one restart after the sound ran dry. A higher count would
    // mean restarts while it was still playing.
    EXPECT_EQ(harness.sounds->plays.load(), 2);
}

TEST_F(VideoStreamDirectShowTest, PacesCopiesAndResendsTheVolumeEveryTwentyFifth)
{
    ASSERT_TRUE(harness.Make("sound.avi", BarsWithSound(AudioCodec::Pcm16)));
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("sound.avi");
    ASSERT_TRUE(stream->IsValid());
    std::vector<std::uint8_t> pixels(16 * 8 * 4);

    // With true as the last argument the call is refused while nothing has been played; with false
    // it hands over what the buffers hold.
    EXPECT_FALSE(stream->CopyFrame(pixels.data(), 64, true));
    ASSERT_TRUE(stream->CopyFrame(pixels.data(), 64, false));
    harness.copyNow.fetch_add(10);
    ASSERT_TRUE(stream->CopyFrame(pixels.data(), 64, false));
    harness.copyNow.fetch_add(30);
    ASSERT_TRUE(stream->CopyFrame(pixels.data(), 64, false));
    // Copies are kept 25 ms apart. The first has none before it and does not wait, the second
    // comes after 10 ms and sleeps the missing 15, the third comes after 30 and needs no sleep.
    EXPECT_EQ(harness.sleeps, std::vector<std::uint32_t>{15});

    // A master volume changed meanwhile reaches the graph with copy 25.
    harness.master.store(0.5f);
    // Three copies have succeeded so far, so the loop makes numbers 4 to 24 and the call after it
    // is the 25th. The refused call at the top does not count.
    for (int copy = 4; copy < 25; ++copy)
        stream->CopyFrame(pixels.data(), 64, false);
    EXPECT_EQ(harness.VolumeLevel(*stream), 0);
    stream->CopyFrame(pixels.data(), 64, false);
    EXPECT_EQ(harness.VolumeLevel(*stream), -602);
}

TEST_F(VideoStreamDirectShowTest, SeesTheEndBehindOtherEventsAndStaysThereUntilRewound)
{
    ASSERT_TRUE(harness.Make("bars.avi", RawBars()));
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("bars.avi");
    ASSERT_TRUE(stream->IsValid());
    stream->GetGraph()->Notify(EC_PAUSED, 0, 0);
    stream->GetGraph()->Notify(EC_COMPLETE, 0, 0);
    // Each call takes one event from the graph's queue: the first meets EC_PAUSED and answers
    // false, the second finds EC_COMPLETE. The third answers from the state the stream has kept.
    EXPECT_FALSE(stream->IsFinished());
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ(stream->GetState(), VS_FINISHED);
    EXPECT_TRUE(stream->IsFinished());

    // None of these three may leave the finished state; only Rewind makes the stream ready again.
    stream->Play();
    stream->Pause();
    stream->Stop();
    EXPECT_EQ(stream->GetState(), VS_FINISHED);
    stream->Rewind();
    EXPECT_EQ(stream->GetState(), VS_READY);
    EXPECT_FALSE(stream->IsFinished());
}

// The whole way: a lossless file played to its end shows its last picture,
// top row first, in the frame texture.
TEST_F(VideoStreamDirectShowTest, PlaysColourBarsExactlyIntoTheFrameTexture)
{
    DAL_HeadlessWindow window{64, 64};
    DevicePtr device = CreateHeadlessDevice(window);
    ASSERT_NE(device, nullptr);
    // The manager is shared by the whole process and is given a plain pointer, so it has to be
    // cleared at the end, before the device goes.
    VideoManager::Instance()->SetDevice(device.get());

    ASSERT_TRUE(harness.Make("bars.avi", RawBars()));
    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("bars.avi");
    ASSERT_TRUE(stream->IsValid());
    ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
    RefHolder<DAL_Texture2D> texture;
    stream->GetFrameTexture(texture);
    ASSERT_TRUE(texture);

    std::vector<std::uint8_t> pixels(std::size_t{texture->GetWidth()} * texture->GetHeight() * 4);
    {
        // Reading the texture back needs the device's work scope; the braces end it before the
        // texture and stream are released.
        DAL_GLSL_DeviceWorkScope work(AsGlsl(device));
        ASSERT_TRUE(
            static_cast<DAL_GLSL_Texture2D&>(*texture).ReadLevel(pixels.data(), 0, texture->GetWidth() * 4));
    }
    // Keeps the first 8 rows of 64 bytes. The texture may have more rows than the picture, but its
    // rows must be 16 pixels wide for the comparison to line up.
    pixels.resize(16 * 8 * 4);
    EXPECT_EQ(pixels, GraphStreamHarness::ExpectedBars(16, 8));
    // The texture and the stream go first, while the manager still has its device; the device and
    // then its window follow at the end of the test.
    texture.Release();
    stream.reset();
    VideoManager::Instance()->SetDevice(nullptr);
}

// Streams over memory read all that is asked or nothing; a file shorter than
// the reading buffer still opens, and its tracks are offered under their
// pin names.
TEST_F(VideoStreamDirectShowTest, SourceFilterReadsStreamsThatGiveAllOrNothing)
{
    ASSERT_TRUE(harness.Make("sound.avi", BarsWithSound(AudioCodec::Pcm16)));
    const std::string bytes = harness.folder.ReadText("sound.avi");
    // A condition of the test: only a file smaller than this exercises the short read.
    ASSERT_LT(bytes.size(), 65536u);
    auto memory = std::make_unique<MemoryStream>();
    ASSERT_TRUE(memory->Open(bytes.data(), bytes.size(), OpenMode::kRead));
    std::unique_ptr<SourceFilter> source = SourceFilter::Open(std::move(memory), "");
    ASSERT_NE(source, nullptr);

    OutputPin* video = nullptr;
    OutputPin* audio = nullptr;
    ASSERT_EQ(source->FindPin(u"Raw Video 0", &video), S_OK);
    ASSERT_EQ(source->FindPin(u"Raw Audio 0", &audio), S_OK);
    EXPECT_EQ(source->FindPin(u"Raw Video 1", &video), E_FAIL);
    // A failed search clears the pointer, which still held pin 0 from the search above.
    EXPECT_EQ(video, nullptr);
    EXPECT_EQ(audio->GetMediaType().waveFormat->channels, 2);
    EXPECT_EQ(audio->GetMediaType().waveFormat->samplesPerSecond, 22050u);
    // Durations count units of 100 ns: 2000000 is 0.2 s, and the tolerance of 400000 is one
    // picture at 25 a second.
    EXPECT_NEAR(source->GetDuration(), 2000000, 400000);
}

// A file is read as an avi or asf container only: a playlist that names
// another file is no video, through the resource manager or from its path.
TEST_F(VideoStreamDirectShowTest, OpensNoOtherContainerAndNoFileNamedInside)
{
    ASSERT_TRUE(harness.Make("bars.avi", RawBars()));
    // The playlist names a real, playable file by its full path, so a refusal cannot come from a
    // missing target. Its own avi extension brings it to this kind of stream.
    const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + harness.folder.PathOf("bars.avi") +
                                 "\n#EXT-X-ENDLIST\n";
    harness.folder.Write("playlist.avi", playlist);
    EXPECT_EQ(VideoStream::Create("playlist.avi", false, 0), nullptr);
    EXPECT_EQ(SourceFilter::Open(nullptr, harness.folder.PathOf("playlist.avi")), nullptr);
}

// A video stored inside a pack archive, behind other bytes, plays through
// the resource manager's stream: the archive's own path is no video.
TEST_F(VideoStreamDirectShowTest, PlaysAVideoStoredInAPackArchive)
{
    ASSERT_TRUE(harness.Make("bars.avi", RawBars()));
    // The 333 bytes in front make the entry's offset matter: reading from the start of the archive
    // would find no container.
    std::string archive(333, 'x');
    archive += harness.folder.ReadText("bars.avi");
    harness.folder.Write("data.tvx", archive);
    Pack pack;
    auto* entry = new PackEntry;
    entry->SetAlias(String("root://packed.avi"));
    entry->source = String("data.tvx");
    entry->offset = 333;
    entry->size = archive.size() - 333;
    // Stored entries are not compressed, so both sizes are the same.
    entry->originalSize = entry->size;
    entry->compression = PackEntry::kStore;
    ASSERT_TRUE(pack.AddEntry(entry));
    ResourceManager& resources = GetResourceManager();
    // The pack is written out and loaded again, so the entry the stream uses has been through the
    // manifest.
    ASSERT_TRUE(resources.WritePackManifest(String("root://p.mod"), &pack));
    ASSERT_TRUE(resources.LoadAndRegisterPack(String("root://p.mod")));

    std::unique_ptr<VideoStreamDirectShow> stream = harness.Open("root://packed.avi");
    EXPECT_TRUE(stream->IsValid());
    ASSERT_TRUE(GraphStreamHarness::PlaysToTheEnd(*stream));
    EXPECT_EQ(GraphStreamHarness::Picture(*stream), GraphStreamHarness::ExpectedBars(16, 8));
    // The stream reads through the pack, so it goes first. The resource manager outlives the test,
    // and a pack left registered would be seen by later ones.
    stream.reset();
    EXPECT_TRUE(resources.UnregisterPack(String("root://p.mod")));
}
