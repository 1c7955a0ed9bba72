/*
 * Encodes tones to Ogg Vorbis in memory, puts them into the sound folder under a name and reads
 * them back through a SoundDecoder. The expected samples come from SoundFixtures::DecodeOgg run on
 * the same bytes, so results are compared exactly. The small and large files are built once and
 * shared by the tests; a decoder is dropped before the folder is cleared for the next file.
 */
#include "support/SoundFolderTest.h"

#include <gtest/gtest.h>

namespace
{
    struct OggFile
    {
        std::uint32_t channels;
        SoundFixtures::Bytes bytes;
        SoundFixtures::Samples decoded;
    };

    OggFile Encode(std::uint32_t seconds, std::uint32_t channels, bool noisy, float quality)
    {
        const SoundFixtures::Samples tone = SoundFixtures::Tone(seconds * 44100, channels, 44100, noisy);
        OggFile file{channels, SoundFixtures::EncodeOgg(tone, channels, 44100, quality), {}};
        // Vorbis is lossy, so the decoded bytes are the reference; comparing with the tone itself
        // would fail.
        file.decoded = SoundFixtures::DecodeOgg(file.bytes);
        return file;
    }

    const OggFile& SmallOgg()
    {
        static const OggFile file = Encode(1, 2, false, 0.3f);
        return file;
    }

    // Past the small-file limit: read ahead from disk while it plays.
    const OggFile& LargeOgg()
    {
        static const OggFile file = Encode(16, 2, true, 1.0f);
        return file;
    }

    class OggVorbisDecoderTest : public SoundFolderTest
    {
    protected:
        std::unique_ptr<SoundDecoder> Open(const char* name, const OggFile& file)
        {
            Put(name, file.bytes);
            return Ready(name);
        }
    };
}

TEST_F(OggVorbisDecoderTest, DecodesSmallAndLargeFilesAsVorbisfileDoes)
{
    // Stops the test if the noisy file ever encodes too small to take the large-file path.
    ASSERT_GT(LargeOgg().bytes.size(), 786432u);
    const OggFile mono = Encode(1, 1, false, 0.2f);
    for (const OggFile* file : {&SmallOgg(), &LargeOgg(), &mono})
    {
        SCOPED_TRACE(file->bytes.size());
        std::unique_ptr<SoundDecoder> decoder = Open("tone.ogg", *file);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetChannels(), file->channels);
        EXPECT_EQ(decoder->GetSampleRate(), 44100u);
        EXPECT_EQ(decoder->GetBits(), 16u);
        EXPECT_EQ(decoder->GetTotalFrames(), file->decoded.size() / file->channels);
        EXPECT_TRUE(ReadAll(*decoder) == SoundFixtures::SampleBytes(file->decoded));
        decoder.reset();
        ClearSoundFiles();
    }
}

TEST_F(OggVorbisDecoderTest, ReadsFromAnyFrameAndWrapsWhenLooping)
{
    for (const OggFile* file : {&SmallOgg(), &LargeOgg()})
    {
        SCOPED_TRACE(file->bytes.size());
        std::unique_ptr<SoundDecoder> decoder = Open("seek.ogg", *file);
        ASSERT_NE(decoder, nullptr);
        const std::uint32_t total = decoder->GetTotalFrames();
        // The reads jump backwards as well as forwards. From total - 700 only 700 of the 3000
        // requested frames are left.
        for (std::uint32_t first : {total / 2, 12345u, 1u, total - 700})
        {
            SCOPED_TRACE(first);
            EXPECT_TRUE(ReadFrames(*decoder, first, 3000) == Slice(file->decoded, 2, first, 3000));
        }
        Bytes wrapped = Slice(file->decoded, 2, total - 100, 100);
        const Bytes head = Slice(file->decoded, 2, 0, 400);
        wrapped.insert(wrapped.end(), head.begin(), head.end());
        // Frame 2 * total - 100 lies in the second pass and wraps to total - 100: 100 frames from
        // the end, then 400 from the start make the 500.
        EXPECT_TRUE(ReadFrames(*decoder, 2 * total - 100, 500, true) == wrapped);
        // Without looping, a read starting at the end yields 0; wrapped only lends its memory
        // here.
        EXPECT_EQ(decoder->Read(total, wrapped.data(), 10, false), 0);
        decoder.reset();
        ClearSoundFiles();
    }
}

TEST_F(OggVorbisDecoderTest, AFileThatIsNoVorbisIsReported)
{
    const Bytes noise(5000, 0x4F);
    Put("noise.ogg", noise);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Ready("noise.ogg"), nullptr);
    // A file that was never put there ends in the same message as a damaged one.
    EXPECT_EQ(CreateSoundDecoder(String("nothere.ogg"), false, false), nullptr);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(lines.find("Failed to initialize vorbis for [noise.ogg] !\n"), std::string::npos);
    EXPECT_NE(lines.find("Failed to initialize vorbis for [nothere.ogg] !\n"), std::string::npos);
}
