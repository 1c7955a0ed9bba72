/*
 * Checks the MP3 decoder against a reference: a tone is encoded in several file layouts, decoded
 * once by the fixture library, and the decoder's output is compared with that. Small files are
 * expected to seek freely, while a large one is read from disk in order unless it is kept in
 * memory. A run read from the start must match to the byte; after a seek a difference of one per
 * sample is allowed. The encoded files are built on first use and shared by the tests, which must
 * not change them.
 */
#include "sound/Mp3FrameHeader.h"
#include "sound/Mp3FrameScan.h"

#include "support/SoundFolderTest.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using SoundFixtures::Mp3Options;

namespace
{
    // A file with its expected output. The decoded samples are interleaved and leave out nothing
    // but the tag, so positions in them are the frame positions the decoder is asked for.
    struct Mp3File
    {
        const char* kind;
        SoundFixtures::Bytes bytes;
        SoundFixtures::Samples decoded;
        std::uint32_t channels = 0;
        // Where the audio frames start, after an ID3v2 tag.
        std::size_t audioStart = 0;
    };

    Mp3File EncodeMp3File(const char* kind, std::uint32_t seconds, std::uint32_t channels, const Mp3Options& options)
    {
        const SoundFixtures::Samples tone = SoundFixtures::Tone(seconds * 44100, channels, 44100, true);
        Mp3File file{kind, SoundFixtures::EncodeMp3(tone, channels, 44100, options), {}};
        // The size is 0 for a file without a tag, and the frames then start at the first byte.
        // Tests also use a non-zero audioStart as the mark of a tagged file.
        file.audioStart = GetId3TagSize(file.bytes.data(), file.bytes.size());
        // The library is given the frames without the tag in front.
        const SoundFixtures::Bytes frames(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.audioStart),
                                          file.bytes.end());
        // The decode also fills in the channel count, which DecodedFrames divides by, so it has to
        // run before the file is used.
        file.decoded = SoundFixtures::DecodeMp3(frames, file.channels);
        return file;
    }

    // Built once, since encoding is slow work to repeat. Tests pick entries by position ([1] has a
    // Xing frame, [3] a tag as well), so new files belong at the end.
    const std::vector<Mp3File>& SmallFiles()
    {
        static const std::vector<Mp3File> files = {
            EncodeMp3File("constant", 3, 2, {}),
            EncodeMp3File("variable with Xing", 3, 2, {.variable = true}),
            EncodeMp3File("constant with Info", 3, 2, {.infoFrame = true}),
            EncodeMp3File("ID3v2 and Xing", 3, 2, {.variable = true, .id3v2 = true}),
            EncodeMp3File("mono", 2, 1, {.bitrate = 64}),
        };
        return files;
    }

    // Past the small-file limit: played from disk in chunks.
    const Mp3File& Large()
    {
        // 22 seconds at 320 kbit/s are about 22 * 40000 = 880000 bytes, above the 786432 that the
        // large-file test asserts.
        static const Mp3File file = EncodeMp3File("large", 22, 2, {.bitrate = 320});
        return file;
    }

    std::uint32_t DecodedFrames(const Mp3File& file) { return static_cast<std::uint32_t>(file.decoded.size() / file.channels); }

    // The largest difference between two runs of 16-bit samples; a run cut
    // short counts as far apart.
    int MaxDifference(const SoundFixtures::Bytes& left, const SoundFixtures::Bytes& right)
    {
        // One more than the largest gap two 16-bit samples can have (32767 to -32768 is 65535), so
        // no tolerance can let it pass.
        if (left.size() != right.size())
            return 65536;
        int largest = 0;
        for (std::size_t i = 0; i + 1 < left.size(); i += 2)
        {
            // Samples are stored low byte first: FF FF becomes 65535 and the cast turns it into
            // -1. The subtraction below is done in int and cannot overflow.
            const auto a = static_cast<std::int16_t>(left[i] | left[i + 1] << 8);
            const auto b = static_cast<std::int16_t>(right[i] | right[i + 1] << 8);
            largest = std::max(largest, std::abs(a - b));
        }
        return largest;
    }

    class Mp3DecoderTest : public SoundFolderTest
    {
    protected:
        // The name joins the test, the kind of file and "-kept", so a test can open the same bytes
        // both ways without sharing a cached length.
        std::unique_ptr<SoundDecoder> Open(const Mp3File& file, bool looping = false, bool keepInMemory = false)
        {
            // A name of its own: lengths stay in the cache for the whole run.
            const std::string name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                     "-" + file.kind + (keepInMemory ? "-kept" : "") + ".mp3";
            Put(name, file.bytes);
            return Ready(name.c_str(), looping, keepInMemory);
        }
    };
}

TEST_F(Mp3DecoderTest, DecodesAsLameDoesAndKnowsTheLengthBeforehand)
{
    for (const Mp3File& file : SmallFiles())
    {
        SCOPED_TRACE(file.kind);
        std::unique_ptr<SoundDecoder> decoder = Open(file);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetChannels(), file.channels);
        EXPECT_EQ(decoder->GetSampleRate(), 44100u);
        EXPECT_EQ(decoder->GetBits(), 16u);
        // Asked before anything is read, so the length cannot come from counting decoded output.
        EXPECT_EQ(decoder->GetTotalFrames(), DecodedFrames(file));
        EXPECT_TRUE(ReadAll(*decoder) == SoundFixtures::SampleBytes(file.decoded));
    }
}

TEST_F(Mp3DecoderTest, TheFrameScanCountsWhatTheDecoderDelivers)
{
    for (const Mp3File& file : SmallFiles())
    {
        if (std::string(file.kind).find("Info") != std::string::npos)
            continue;
        SCOPED_TRACE(file.kind);
        MemoryStream stream;
        ASSERT_TRUE(stream.Open(file.bytes.data(), file.bytes.size(), OpenMode::kRead));
        // The tagged file is walked: the "Xing" frame is one frame more.
        const std::uint32_t xing = file.audioStart != 0 ? 1152 : 0;
        // An untagged file with a Xing frame takes its count from that header, which does not
        // count the frame itself, so nothing is added there.
        EXPECT_EQ(ScanMp3TotalSamples(stream), DecodedFrames(file) + xing);
    }
}

TEST_F(Mp3DecoderTest, SeeksInMemoryLandOnTheRequestedFrame)
{
    for (const Mp3File& file : SmallFiles())
    {
        SCOPED_TRACE(file.kind);
        std::unique_ptr<SoundDecoder> decoder = Open(file);
        ASSERT_NE(decoder, nullptr);
        // The positions lie around frame edges: 1151 is the last of frame 0 and 1152 * 9 + 5 is
        // just inside frame 9. The closing 3 and 0 seek backwards. From total - 1000 only half of
        // the 2000 frames exist, and the read must come back just as short, since unequal lengths
        // count as 65536.
        const std::uint32_t total = DecodedFrames(file);
        // A decoder started in the middle of a file rounds a few samples
        // differently by one; a frame too early or too late differs by far
        // more.
        for (std::uint32_t first : {1u, 1151u, 1152u * 9 + 5, 1152u * 20 + 777, total / 2, total - 1000, 3u, 0u})
        {
            SCOPED_TRACE(first);
            EXPECT_LE(MaxDifference(ReadFrames(*decoder, first, 2000), Slice(file.decoded, file.channels, first, 2000)), 1);
        }
        // Starting past the end is an empty read, 0, and not the -1 of a refused seek; the null
        // buffer is not needed for it.
        EXPECT_EQ(decoder->Read(total + 10, nullptr, 10, false), 0);
    }
}

TEST_F(Mp3DecoderTest, ALoopingSoundSkipsTheFirstFrameAndWraps)
{
    const Mp3File& file = SmallFiles()[1];
    std::unique_ptr<SoundDecoder> decoder = Open(file, true);
    ASSERT_NE(decoder, nullptr);
    // A looping sound starts at the second frame, so its position p is position 1152 + p of the
    // reference and its length is 1152 less.
    const std::uint32_t played = DecodedFrames(file) - 1152;
    EXPECT_TRUE(ReadFrames(*decoder, 0, 3000, true) == Slice(file.decoded, 2, 1152, 3000));
    EXPECT_LE(MaxDifference(ReadFrames(*decoder, 5000, 3000, true), Slice(file.decoded, 2, 1152 + 5000, 3000)), 1);

    // Past the end the read goes on from the start; the length is then
    // what really plays.
    Bytes wrapped = Slice(file.decoded, 2, 1152 + played - 500, 500);
    const Bytes head = Slice(file.decoded, 2, 1152, 700);
    wrapped.insert(wrapped.end(), head.begin(), head.end());
    // The read starts 500 before the end and asks for 1200: 500 come from the tail and 700 from
    // position 1152, not from 0.
    EXPECT_TRUE(ReadFrames(*decoder, played - 500, 1200, true) == wrapped);
    EXPECT_EQ(decoder->GetTotalFrames(), played);
}

TEST_F(Mp3DecoderTest, ALargeFilePlaysFromDiskAndOnlyGoesBackToItsStart)
{
    ASSERT_GT(Large().bytes.size(), 786432u);
    std::unique_ptr<SoundDecoder> decoder = Open(Large());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetTotalFrames(), DecodedFrames(Large()));
    EXPECT_TRUE(ReadAll(*decoder) == SoundFixtures::SampleBytes(Large().decoded));

    Bytes block(4000 * 4);
    // After the full read the decoder stands at the end. 5000 is neither that position nor the
    // start, so the read is refused; 0 restarts the file, and 4000 then works because it is where
    // the previous read stopped.
    EXPECT_EQ(decoder->Read(5000, block.data(), 4000, false), -1);
    EXPECT_TRUE(ReadFrames(*decoder, 0, 4000) == Slice(Large().decoded, 2, 0, 4000));
    EXPECT_TRUE(ReadFrames(*decoder, 4000, 4000) == Slice(Large().decoded, 2, 4000, 4000));
    EXPECT_EQ(decoder->Read(100000, block.data(), 4000, false), -1);

    // Kept in memory, the same file can be sought.
    std::unique_ptr<SoundDecoder> kept = Open(Large(), false, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_LE(MaxDifference(ReadFrames(*kept, 100000, 4000), Slice(Large().decoded, 2, 100000, 4000)), 1);
}

TEST_F(Mp3DecoderTest, ALargeTaggedFileTakesItsLengthFromTheXingFrame)
{
    static const Mp3File file = EncodeMp3File("large tagged", 60, 2, {.variable = true, .id3v2 = true});
    ASSERT_GT(file.bytes.size(), 786432u);
    std::unique_ptr<SoundDecoder> decoder = Open(file);
    ASSERT_NE(decoder, nullptr);
    // Walking the frames of a tagged file gives 1152 too many, as the scan test shows, so an exact
    // length here means the header was used.
    EXPECT_EQ(decoder->GetTotalFrames(), DecodedFrames(file));
    EXPECT_TRUE(ReadFrames(*decoder, 0, 5000) == Slice(file.decoded, 2, 0, 5000));
}

TEST_F(Mp3DecoderTest, BytesWithoutFramesGiveNoDecoder)
{
    // Without a single FF byte no frame header can be found in the noise.
    Put("noise.mp3", Bytes(3000, 0x31));
    EXPECT_EQ(Ready("noise.mp3"), nullptr);
    // A copy, because the files are shared. Cut at audioStart it holds the whole tag and not one
    // audio frame.
    Bytes tagOnly = SmallFiles()[3].bytes;
    tagOnly.resize(SmallFiles()[3].audioStart);
    Put("tag.mp3", tagOnly);
    EXPECT_EQ(Ready("tag.mp3"), nullptr);
}

TEST_F(Mp3DecoderTest, TheExtensionChoosesTheDecoderInAnyLetterCase)
{
    const Mp3File& file = SmallFiles().front();
    // Open is not used here, as it ends each name in a lower-case ".mp3".
    for (const char* name : {"upper.MP3", "mixed.Mp3"})
    {
        SCOPED_TRACE(name);
        Put(name, file.bytes);
        std::unique_ptr<SoundDecoder> decoder = Ready(name, false, false);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetTotalFrames(), DecodedFrames(file));
    }
}
