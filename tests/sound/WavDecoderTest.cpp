/*
 * Runs WAV files built in memory through the sound folder and the decoder factory, then compares
 * what is decoded with the samples that went in. The cases cover chunk order and padding, the size
 * at which a file is no longer shared through the cache, damaged headers, reads past the end and
 * the choice of decoder by file name. Expected values come from the same layout and sample bytes
 * that built the file.
 */
#include "sound/SoundFileCache.h"

#include "support/SoundFolderTest.h"

#include "core/HashId.h"

#include <gtest/gtest.h>

using SoundFixtures::Wav;
using SoundFixtures::WavLayout;

namespace
{
    class WavDecoderTest : public SoundFolderTest
    {
    protected:
        static Bytes ToneBytes(std::uint32_t frames, std::uint32_t channels)
        {
            return SoundFixtures::SampleBytes(SoundFixtures::Tone(frames, channels, 44100));
        }
        // A found entry is released at once, so asking does not keep the file in the cache.
        static bool IsShared(const char* path)
        {
            SoundFileEntry* entry = FindSoundFile(HashIdPath(path));
            if (entry)
                entry->Release();
            return entry != nullptr;
        }
    };
}

TEST_F(WavDecoderTest, ReadsEveryLayoutExactly)
{
    const Bytes eightBit = {0x00, 0x80, 0xFF, 0x01, 0x7F, 0x81, 0x10};
    // 786,432 bytes exactly is still small; the large file plays from disk.
    const std::uint32_t limitFrames = (786432 - 44) / 4;
    // The 44 bytes are the RIFF header (12), the format chunk (24) and the data chunk's header
    // (8). That leaves room for 196,597 stereo frames; one more makes a file of 786,436 bytes,
    // which must not be shared.
    struct Case
    {
        const char* name;
        WavLayout layout;
        Bytes samples;
        std::uint32_t frames;
        bool shared;
    };
    const Case cases[] = {
        {"stereo16.wav", {}, ToneBytes(1000, 2), 1000, true},
        {"mono8.wav", {.channels = 1, .rate = 8000, .bits = 8}, eightBit, 7, true},
        {"datafirst.wav", {.dataFirst = true}, ToneBytes(300, 2), 300, true},
        {"padded.wav", {.channels = 1, .extraChunk = 3}, ToneBytes(300, 1), 300, true},
        {"padded-datafirst.wav", {.dataFirst = true, .extraChunk = 5}, ToneBytes(20, 2), 20, true},
        {"limit.wav", {}, ToneBytes(limitFrames, 2), limitFrames, true},
        {"large.wav", {}, ToneBytes(limitFrames + 1, 2), limitFrames + 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes file = Wav(c.layout, c.samples);
        Put(c.name, file);
        std::unique_ptr<SoundDecoder> decoder = Ready(c.name);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetChannels(), c.layout.channels);
        EXPECT_EQ(decoder->GetSampleRate(), c.layout.rate);
        EXPECT_EQ(decoder->GetBits(), c.layout.bits);
        EXPECT_EQ(decoder->GetTotalFrames(), c.frames);
        // Asked while the decoder still lives, so an entry it uses is there to be found.
        EXPECT_EQ(IsShared(c.name), c.shared);
        // Compared inside EXPECT_TRUE, so a mismatch does not print hundreds of thousands of
        // bytes. For mono8.wav this also shows that the pad byte after its seven samples is not
        // played.
        EXPECT_TRUE(ReadAll(*decoder) == c.samples);
    }
}

TEST_F(WavDecoderTest, BadHeadersLeaveNoDecoder)
{
    const Bytes samples = ToneBytes(100, 2);
    const Bytes good = Wav({}, samples);
    Bytes riffx = good;
    // Bytes 0 to 3 hold "RIFF" and bytes 8 to 11 "WAVE", so each of these two copies spoils the
    // last letter of one mark.
    riffx[3] = 'X';
    Bytes wavx = good;
    wavx[11] = 'X';
    Bytes shortFormat = good;
    // Byte 16 is the low byte of the format chunk's size, which is 16 in a good file.
    shortFormat[16] = 14; // "fmt " claims 14 bytes
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // Each file departs from the good one in a way that must stop it. The cut file ends at byte
    // 30, inside the format fields that fill bytes 20 to 35.
    const Case cases[] = {
        {"float.wav", Wav({.formatTag = 3, .bits = 32}, samples)},
        {"nochannels.wav", Wav({.channels = 0}, samples)},
        {"nobits.wav", Wav({.bits = 0}, samples)},
        {"bits24.wav", Wav({.bits = 24}, samples)},
        {"norate.wav", Wav({.rate = 0}, samples)},
        {"nodata.wav", Wav({.withData = false}, samples)},
        {"noformat.wav", Wav({.withFormat = false}, samples)},
        {"riffx.wav", riffx},
        {"wavx.wav", wavx},
        {"shortformat.wav", shortFormat},
        {"cut.wav", Bytes(good.begin(), good.begin() + 30)},
        {"empty.wav", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        EXPECT_EQ(Ready(c.name), nullptr);
    }
    // A large file's header is read at once: no decoder comes back at all.
    Put("large-float.wav", Wav({.formatTag = 3}, ToneBytes(200000, 2)));
    // The 800,000 sample bytes alone pass the limit of 786,432, which is what makes this file a
    // large one.
    EXPECT_EQ(CreateSoundDecoder(String("large-float.wav"), false, false), nullptr);
}

TEST_F(WavDecoderTest, ADataChunkLongerThanTheFileKeepsTheBytesThereAre)
{
    Bytes file = Wav({}, ToneBytes(100, 2));
    file[40] = 0xFF; // the "data" size's high bytes
    file[41] = 0xFF;
    // The data chunk now claims 65,535 bytes, while 398 of its 400 are left. Those make 99 whole
    // frames, and the 2 bytes over must be dropped.
    file.resize(file.size() - 2); // half a frame at the end
    Put("long.wav", file);
    std::unique_ptr<SoundDecoder> decoder = Ready("long.wav");
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetTotalFrames(), 99u);
    EXPECT_EQ(ReadAll(*decoder).size(), 99u * 4);
}

TEST_F(WavDecoderTest, LoopingReadsWrapToTheStart)
{
    const Bytes samples = ToneBytes(100, 2);
    Put("loop.wav", Wav({}, samples));
    std::unique_ptr<SoundDecoder> decoder = Ready("loop.wav");
    ASSERT_NE(decoder, nullptr);
    auto frames = [&](std::size_t first, std::size_t count) {
        return Bytes(samples.begin() + static_cast<std::ptrdiff_t>(first * 4),
                     samples.begin() + static_cast<std::ptrdiff_t>((first + count) * 4));
    };
    // Without looping the read stops at the sound's end: 10 of the 25 frames exist from frame 90
    // on, and none from frame 100.
    EXPECT_TRUE(ReadFrames(*decoder, 90, 25) == frames(90, 10));
    EXPECT_TRUE(ReadFrames(*decoder, 100, 5).empty());

    Bytes wrapped = frames(90, 10);
    const Bytes head = frames(0, 15);
    wrapped.insert(wrapped.end(), head.begin(), head.end());
    EXPECT_TRUE(ReadFrames(*decoder, 90, 25, true) == wrapped);
    // A looping position past the end counts modulo the length: 290 in a sound of 100 frames is
    // frame 90, so the result is the same 10 tail frames and 15 from the start.
    EXPECT_TRUE(ReadFrames(*decoder, 290, 25, true) == wrapped);
    // A request longer than the sound goes round as often as it takes.
    EXPECT_EQ(ReadFrames(*decoder, 0, 250, true).size(), 250u * 4);
}

TEST_F(WavDecoderTest, TheExtensionChoosesTheDecoderWhateverItsCase)
{
    const Bytes file = Wav({}, ToneBytes(100, 2));
    Put("a.WAV", file);
    EXPECT_NE(CreateSoundDecoder(String("a.WAV"), false, false), nullptr);
    for (const char* name : {"a.wave", "a", "a.wav.txt"})
    {
        SCOPED_TRACE(name);
        Put(name, file);
        // The content is a valid WAV file each time, so only the name can be the reason for the
        // refusal. In "a.wav.txt" it is the last extension that counts.
        EXPECT_EQ(CreateSoundDecoder(String(name), false, false), nullptr);
    }
    EXPECT_EQ(CreateSoundDecoder(String("missing.wav"), false, false), nullptr);
    EXPECT_EQ(CreateSoundDecoder(String("missing.ogg"), false, false), nullptr);
    EXPECT_EQ(CreateSoundDecoder(String("missing.mp3"), false, false), nullptr);
}
