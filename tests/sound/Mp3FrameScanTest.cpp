/*
 * Builds MP3 bytes by hand and checks the functions that work out a file's length and seek
 * positions without decoding it. A frame header gives the frame's size, the scan steps from frame
 * to frame by that size and adds up samples, and a Xing header can replace the walk by a stored
 * count. Results are kept in a cache under a number for the file. That cache outlives a single
 * test, so each test uses numbers of its own.
 */
#include "sound/Mp3FrameHeader.h"
#include "sound/Mp3FrameScan.h"
#include "sound/Mp3LengthCache.h"
#include "sound/XingHeader.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // 128 kbit/s, 44.1 kHz, MPEG-1 Layer III, stereo.
    constexpr std::uint8_t kCbrHeader[4] = {0xFF, 0xFB, 0x90, 0x44};
    // 144 * 128000 / 44100 is 417.96, rounded down; a padded frame has one byte more.
    constexpr std::uint32_t kCbrLength = 417;

    // A frame of the header's length with a silent body; padded when asked.
    Bytes Frame(const std::uint8_t (&header)[4], bool padded = false)
    {
        Mp3FrameHeader parsed;
        Bytes frame(header, header + 4);
        // The padding bit turns 0x90 into 0x92 and the length from 417 into 418. It is set before
        // parsing, because the parsed length decides how far the frame is filled with zeros.
        if (padded)
            frame[2] |= 0x02;
        EXPECT_TRUE(ReadMp3FrameHeader(frame.data(), frame.size(), parsed));
        frame.resize(parsed.frameLength);
        return frame;
    }

    // A first frame carrying a "Xing" header with the given flag fields.
    Bytes XingFrame(std::uint32_t flags, std::uint32_t frames, std::uint32_t byteCount, std::int32_t quality)
    {
        Bytes frame = Frame(kCbrHeader);
        // The tag follows the 4 header bytes and the 32 bytes of side information of an MPEG-1
        // stereo frame, so it starts at offset 36.
        std::size_t at = 4 + 32;
        // Writes high byte first and moves on by four: 1000 becomes 00 00 03 E8.
        auto word = [&](std::uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                frame[at++] = static_cast<std::uint8_t>(value >> shift);
        };
        for (char letter : {'X', 'i', 'n', 'g'})
            frame[at++] = static_cast<std::uint8_t>(letter);
        // The order is fixed, and a field without its flag takes no room, so the offsets of later
        // fields depend on the flags. With all four set, the last field ends at 156.
        word(flags);
        if (flags & XingHeader::kFramesFlag)
            word(frames);
        if (flags & XingHeader::kBytesFlag)
            word(byteCount);
        if (flags & XingHeader::kTableFlag)
            for (std::uint8_t i = 0; i < 100; ++i)
                frame[at++] = i;
        if (flags & XingHeader::kQualityFlag)
            word(static_cast<std::uint32_t>(quality));
        return frame;
    }

    // The ten header bytes are enough to compute the full size; the tag is then filled with zeros
    // to that size.
    Bytes Id3Tag(std::uint8_t flags, std::array<std::uint8_t, 4> size)
    {
        Bytes tag = {'I', 'D', '3', 4, 0, flags, size[0], size[1], size[2], size[3]};
        const std::uint32_t total = GetId3TagSize(tag.data(), tag.size());
        tag.resize(total, 0);
        return tag;
    }

    Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    Bytes Frames(std::size_t count)
    {
        Bytes all;
        // Frames 1, 4, 7 and so on are padded, so a walk that took every frame for 417 bytes would
        // soon lose its place.
        for (std::size_t i = 0; i < count; ++i)
        {
            const Bytes frame = Frame(kCbrHeader, i % 3 == 1);
            all.insert(all.end(), frame.begin(), frame.end());
        }
        return all;
    }

    // A read stream over its own copy of the bytes.
    struct ReadStream
    {
        // The parameter hides the member and is empty after the move, so the body has to name
        // this->bytes.
        explicit ReadStream(Bytes bytes) : bytes(std::move(bytes))
        {
            EXPECT_TRUE(stream.Open(this->bytes.data(), this->bytes.size(), OpenMode::kRead));
        }
        Bytes bytes;
        MemoryStream stream;
    };
}

TEST(Mp3FrameHeader, FrameLengthsFollowTheVersionLayerAndRateTables)
{
    struct Case
    {
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t length;
        std::uint32_t samples;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x44}, 417, 1152},  // MPEG-1 Layer III 128 kbit/s 44.1 kHz
        {{0xFF, 0xFB, 0x92, 0x44}, 418, 1152},  // the same, padded
        {{0xFF, 0xFB, 0xE4, 0xC4}, 960, 1152},  // 320 kbit/s 48 kHz, mono
        {{0xFF, 0xF3, 0x80, 0x44}, 208, 576},   // MPEG-2 Layer III 64 kbit/s 22.05 kHz
        {{0xFF, 0xE3, 0x18, 0x44}, 72, 576},    // MPEG-2.5 Layer III 8 kbit/s 8 kHz
        {{0xFF, 0xFF, 0xC4, 0x44}, 384, 384},   // MPEG-1 Layer I 384 kbit/s 48 kHz
        {{0xFF, 0xFF, 0x1A, 0x44}, 52, 384},    // Layer I 32 kbit/s 32 kHz padded: (12 + 1) * 4
        {{0xFF, 0xFD, 0xA4, 0x44}, 576, 1152},  // MPEG-1 Layer II 192 kbit/s 48 kHz
        {{0xFF, 0xF5, 0x80, 0x44}, 417, 1152},  // MPEG-2 Layer II 64 kbit/s 22.05 kHz
        {{0xFF, 0xFB, 0x00, 0x44}, 0, 1152},    // free format
        {{0xFF, 0xFB, 0x9C, 0x44}, 0, 1152},    // reserved rate index
        {{0xFF, 0xEB, 0x90, 0x44}, 0, 0},       // reserved version
        {{0xFF, 0xF9, 0x90, 0x44}, 0, 0},       // reserved layer
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << int{c.bytes[1]} << " " << int{c.bytes[2]});
        Mp3FrameHeader header;
        // Success means that the header could be read, not that the frame has a known size: the
        // last four cases return true with length 0, so a caller that steps by the length must
        // check it.
        ASSERT_TRUE(ReadMp3FrameHeader(c.bytes.data(), 4, header));
        EXPECT_EQ(header.frameLength, c.length);
        EXPECT_EQ(header.samplesPerFrame, c.samples);
        EXPECT_EQ(GetMp3FrameSize(c.bytes.data(), 4), c.length);
    }
}

TEST(Mp3FrameHeader, RefusesBytesWithoutSyncBitrateOrRoom)
{
    // 0x7B lacks the top bit of the sync pattern. The rate index 15 in 0xF0 is refused outright,
    // unlike index 0, free format, which is read with length 0.
    const std::uint8_t noSync[] = {0xFF, 0x7B, 0x90, 0x44};
    const std::uint8_t badBitrate[] = {0xFF, 0xFB, 0xF0, 0x44};
    Mp3FrameHeader header;
    EXPECT_FALSE(ReadMp3FrameHeader(noSync, 4, header));
    EXPECT_FALSE(ReadMp3FrameHeader(badBitrate, 4, header));
    EXPECT_FALSE(ReadMp3FrameHeader(kCbrHeader, 3, header));
    EXPECT_EQ(GetMp3FrameSize(kCbrHeader, 3), 0u);
    EXPECT_EQ(GetMp3FrameSize(nullptr, 0), 0u);
}

TEST(Mp3FrameHeader, Id3TagSizeIsSynchsafeAndCountsTheFooter)
{
    // Each size byte carries seven bits: 2 * 128 + 1 = 257, plus the ten header bytes makes 267.
    // Flag 0x10 announces a footer of ten more, 277.
    const Bytes plain = Id3Tag(0, {0x00, 0x00, 0x02, 0x01});
    EXPECT_EQ(plain.size(), 267u);
    EXPECT_EQ(GetMp3FrameSize(plain.data(), plain.size()), 267u);
    const Bytes footed = Id3Tag(0x10, {0x00, 0x00, 0x02, 0x01});
    EXPECT_EQ(GetMp3FrameSize(footed.data(), footed.size()), 277u);
    // Cut before the size bytes: no tag.
    EXPECT_EQ(GetMp3FrameSize(plain.data(), 9), 0u);
}

TEST(XingHeader, ReadsEveryFieldItsFlagsAnnounce)
{
    const Bytes frame = XingFrame(15, 1000, 417000, 57);
    std::uint8_t table[XingHeader::kTableSize] = {};
    XingHeader info;
    // The caller supplies the room for the table, and entry i of the test table holds i, so a 99
    // in the last place shows that it was copied to its end.
    info.table = table;
    ASSERT_TRUE(ReadXingHeader(frame.data(), frame.size(), info));
    EXPECT_TRUE(info.mpeg1);
    EXPECT_EQ(info.sampleRate, 44100u);
    EXPECT_EQ(info.flags, 15u);
    EXPECT_EQ(info.frames, 1000u);
    EXPECT_EQ(info.bytes, 417000u);
    EXPECT_EQ(table[99], 99);
    EXPECT_EQ(info.quality, 57);
    EXPECT_EQ(info.samplesPerFrame, 1152u);
    EXPECT_EQ(GetXingTotalSamples(frame.data(), frame.size()), 1152000u);
    EXPECT_EQ(GetXingFrameSize(frame.data(), frame.size()), kCbrLength);

    // Without a frame count the total is 0, meaning unknown, even though the tag is there.
    const Bytes bytesOnly = XingFrame(XingHeader::kBytesFlag, 0, 99, 0);
    EXPECT_EQ(GetXingTotalSamples(bytesOnly.data(), bytesOnly.size()), 0u);
    EXPECT_EQ(GetXingFrameSize(Frame(kCbrHeader).data(), kCbrLength), 0u);
}

TEST(XingHeader, FieldsPastTheBufferCountAsAbsent)
{
    const Bytes frame = XingFrame(15, 1000, 417000, 57);
    // Each length ends inside a field: the header, the tag, the flags, the
    // frame count, the table, the quality.
    struct Case
    {
        std::size_t length;
        bool found;
        std::uint32_t flags;
    };
    // The fields start at 36 (tag), 40 (flags), 44 (frames), 48 (bytes), 52 (table) and 152
    // (quality). At 50 the frame count is whole and the byte count is cut, so only flag 1 is left;
    // at 154 the table is whole and flags 1, 2 and 4 remain. At 42 the tag is found, but no flag
    // can be read.
    const Case cases[] = {{2, false, 0}, {38, false, 0}, {42, true, 0}, {46, true, 0},
                          {50, true, 1}, {54, true, 3},  {150, true, 3}, {154, true, 7}, {157, true, 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // A copy of exactly that size, so that a read past it is caught.
        const Bytes cut(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(c.length));
        XingHeader info;
        EXPECT_EQ(ReadXingHeader(cut.data(), cut.size(), info), c.found);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(GetXingTotalSamples(cut.data(), cut.size()), c.flags & 1 ? 1152000u : 0u);
    }
}

TEST(Mp3FrameScan, CountsFramesAfterATagAndTrustsAXingFrameCount)
{
    const Bytes tagged = Concat({Id3Tag(0x10, {0, 0, 2, 1}), Frames(10)});
    ReadStream walk(tagged);
    // A position in the middle of the tag: the scan must start from the beginning all the same and
    // put the stream back at 123 afterwards.
    ASSERT_TRUE(walk.stream.Seek(123));
    EXPECT_EQ(ScanMp3TotalSamples(walk.stream), 11520u);
    EXPECT_EQ(walk.stream.Tell(), 123u);

    // The count comes from the header alone: three frames follow, not 1000.
    const Bytes xing = Concat({XingFrame(XingHeader::kFramesFlag, 1000, 0, 0), Frames(3)});
    ReadStream header(xing);
    EXPECT_EQ(ScanMp3TotalSamples(header.stream), 1152000u);

    // A last frame cut short still counts; bytes that are no frame end it.
    Bytes cut = Frames(4);
    // The fourth frame is unpadded, so 317 of its 417 bytes remain, and it still counts as 1152
    // samples.
    cut.resize(cut.size() - 100);
    ReadStream shortened(cut);
    EXPECT_EQ(ScanMp3TotalSamples(shortened.stream), 4u * 1152);
    const Bytes trailing = Concat({Frames(2), Bytes(600, 0x55)});
    ReadStream garbage(trailing);
    EXPECT_EQ(ScanMp3TotalSamples(garbage.stream), 2u * 1152);
}

TEST(Mp3FrameScan, AFreeFormatFrameMakesTheLengthUnknown)
{
    const std::uint8_t freeFormat[] = {0xFF, 0xFB, 0x00, 0x44, 0, 0, 0, 0};
    // A free-format frame has length 0, so the walk cannot step over it. The answer is 0 for
    // unknown, not the nine frames counted so far.
    const Bytes bytes = Concat({Frames(9), Bytes(freeFormat, freeFormat + 8), Frames(2)});
    ReadStream scan(bytes);
    EXPECT_EQ(ScanMp3TotalSamples(scan.stream), 0u);
    std::uint32_t total = 77;
    // By then the table would already have entries for frames 0 and 7, but a failed build returns
    // none and leaves the caller's total untouched.
    EXPECT_TRUE(BuildMp3SeekTable(0x5EED0001, scan.stream, 8, &total).empty());
    EXPECT_EQ(total, 77u);
    // Nothing was stored for that file.
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0001, nullptr), 0u);
    ReadStream good(Frames(2));
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0001, &good.stream), 2304u);
}

TEST(Mp3FrameScan, RefusesClosedAndAsynchronousStreams)
{
    const Bytes bytes = Frames(3);
    MemoryStream closed;
    EXPECT_EQ(ScanMp3TotalSamples(closed), 0u);
    MemoryStream async;
    // Opening for asynchronous reading succeeds; it is the scan and the table builder that turn
    // the stream down.
    ASSERT_TRUE(async.Open(bytes.data(), bytes.size(), OpenMode::kReadAsync));
    EXPECT_EQ(ScanMp3TotalSamples(async), 0u);
    EXPECT_TRUE(BuildMp3SeekTable(0x5EED0002, async, 8, nullptr).empty());
}

TEST(Mp3SeekTable, HasTheFirstFrameAndThenEveryEighth)
{
    const Bytes bytes = Concat({Id3Tag(0, {0, 0, 2, 1}), Frames(20)});
    ReadStream input(bytes);
    std::uint32_t total = 0;
    const std::vector<Mp3SeekEntry> table = BuildMp3SeekTable(0x5EED0003, input.stream, 8, &total);
    EXPECT_EQ(total, 20u * 1152);
    // Building the table also stores the length, so it can be asked for without a stream.
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0003, nullptr), total);
    ASSERT_EQ(table.size(), 3u);
    // Frames 0, 7 and 15; frames 1, 4, 7, 10, 13 are padded.
    EXPECT_EQ(table[0], (Mp3SeekEntry{267, 0}));
    // Offsets count the tag, the full frames before and one byte for each padded one: frames 1 and
    // 4 lie before frame 7, so 267 + 2919 + 2 = 3188. Entries come at frames 0, 7 and 15; the next
    // would be 23, past the 20 frames.
    EXPECT_EQ(table[1], (Mp3SeekEntry{267 + 7 * 417 + 2, 7 * 1152}));
    EXPECT_EQ(table[2], (Mp3SeekEntry{267 + 15 * 417 + 5, 15 * 1152}));
    EXPECT_EQ(input.stream.Tell(), 0u);

    ReadStream each(Frames(3));
    EXPECT_EQ(BuildMp3SeekTable(0x5EED0004, each.stream, 1, nullptr).size(), 3u);
}

TEST(Mp3SeekTable, FindsTheLastEntryNotAfterTheSample)
{
    const std::vector<Mp3SeekEntry> table = {{417, 0}, {3336, 8064}, {6672, 17280}};
    // A table that starts after the wanted sample still gives its first entry, while an empty one
    // gives offset 0 and sample 0.
    const std::vector<Mp3SeekEntry> late = {{417, 1000}, {900, 2000}};
    struct Case
    {
        const std::vector<Mp3SeekEntry>* table;
        std::uint32_t sample;
        Mp3SeekEntry expected;
    };
    const std::vector<Mp3SeekEntry> empty;
    const Case cases[] = {
        {&table, 0, {417, 0}},        {&table, 8063, {417, 0}},     {&table, 8064, {3336, 8064}},
        {&table, 17279, {3336, 8064}}, {&table, 99999, {6672, 17280}}, {&late, 5, {417, 1000}},
        {&empty, 5000, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(FindMp3SeekEntry(*c.table, c.sample), c.expected);
    }
}

TEST(Mp3LengthCache, KeepsTheFirstLengthOfAFileEvenWhenItIsZero)
{
    ReadStream frames(Frames(5));
    // Without a stream only the cache is asked. This miss stores nothing, or the scan on the next
    // call would not be reached.
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0005, nullptr), 0u);
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0005, &frames.stream), 5u * 1152);
    // A later store does not replace the length already known.
    StoreMp3TotalSamples(0x5EED0005, 1);
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0005, nullptr), 5u * 1152);

    const Bytes noise(64, 0x11);
    ReadStream nothing(noise);
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0006, &nothing.stream), 0u);
    // The zero found by scanning the noise was stored as a result, so even a good stream is no
    // longer scanned under this number.
    EXPECT_EQ(GetMp3TotalSamples(0x5EED0006, &frames.stream), 0u);
}
