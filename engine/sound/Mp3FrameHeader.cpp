/*
 * Decodes the four bytes at the head of an MPEG audio frame and works out how many bytes the frame
 * takes, so that a reader can step from one frame to the next. ReadMp3FrameHeader takes the fields
 * from the bits, looks up the rates in the tables and lets FrameLength combine them. ID3v2 tags
 * are measured separately, and GetMp3FrameSize answers for either kind of start. No state is kept
 * between calls.
 */
#include "sound/Mp3FrameHeader.h"

#include <cstring>

namespace
{
    constexpr std::uint32_t kSampleRates[4][4] = {
        {11025, 12000, 8000, 0}, // MPEG-2.5
        {0, 0, 0, 0},            // reserved
        {22050, 24000, 16000, 0}, // MPEG-2
        {44100, 48000, 32000, 0}, // MPEG-1
    };

    // By [MPEG-1][layer] and [MPEG-2 and 2.5][layer], index 0 and 15 free.
    constexpr std::uint32_t kBitrates[2][3][16] = {
        {
            {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
            {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
            {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        },
        {
            {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        },
    };

    constexpr std::uint8_t kId3FooterFlag = 0x10;
    constexpr std::uint32_t kId3HeaderSize = 10;

    std::uint32_t SamplesPerFrame(std::uint32_t version, std::uint32_t layer)
    {
        if (version == Mp3FrameHeader::kReservedVersion)
            return 0;
        switch (layer)
        {
        case Mp3FrameHeader::kLayer1: return 384;
        case Mp3FrameHeader::kLayer2: return 1152;
        case Mp3FrameHeader::kLayer3: return version == Mp3FrameHeader::kMpeg1 ? 1152 : 576;
        default: return 0;
        }
    }

    std::uint32_t FrameLength(const Mp3FrameHeader& header)
    {
        if (header.sampleRate == 0 || header.bitrate == 0 || header.samplesPerFrame == 0)
            return 0;
        const std::uint64_t bitsPerSecond = std::uint64_t{header.bitrate} * 1000;
        if (header.layer == Mp3FrameHeader::kLayer1)
            return static_cast<std::uint32_t>((12 * bitsPerSecond / header.sampleRate + header.padding) * 4);
        // The division drops the fraction before the padding is added: MPEG-1 Layer III at 128
        // kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, 418 when padded.
        return static_cast<std::uint32_t>(header.samplesPerFrame / 8 * bitsPerSecond / header.sampleRate +
                                          header.padding);
    }
}

bool ReadMp3FrameHeader(const std::uint8_t* bytes, std::size_t length, Mp3FrameHeader& header)
{
    if (bytes == nullptr || length < Mp3FrameHeader::kSize || bytes[0] != 0xFF || bytes[1] < 0xE0 ||
        bytes[2] >= 0xF0)
        return false;
    header = Mp3FrameHeader{};
    header.version = (bytes[1] >> 3) & 3;
    header.layer = 3 - ((bytes[1] >> 1) & 3);
    header.padding = (bytes[2] >> 1) & 1;
    header.channelMode = bytes[3] >> 6;
    header.sampleRate = kSampleRates[header.version][(bytes[2] >> 2) & 3];
    header.samplesPerFrame = SamplesPerFrame(header.version, header.layer);
    // A reserved layer would index past the three bitrate rows; its zero samplesPerFrame prevents
    // the lookup.
    if (header.samplesPerFrame != 0)
        header.bitrate = kBitrates[header.IsMpeg1() ? 0 : 1][header.layer][bytes[2] >> 4];
    header.frameLength = FrameLength(header);
    return true;
}

std::uint32_t GetId3TagSize(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kId3HeaderSize || std::memcmp(bytes, "ID3", 3) != 0)
        return 0;
    // Each size byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, so the whole tag is
    // 267 bytes, or 277 with a footer.
    std::uint32_t size = 0;
    for (std::size_t i = 6; i < 10; ++i)
        size = (size << 7) | (bytes[i] & 0x7F);
    size += kId3HeaderSize;
    if (bytes[5] & kId3FooterFlag)
        size += kId3HeaderSize;
    return size;
}

std::uint32_t GetMp3FrameSize(const std::uint8_t* bytes, std::size_t length)
{
    if (const std::uint32_t tag = GetId3TagSize(bytes, length))
        return tag;
    Mp3FrameHeader header;
    return ReadMp3FrameHeader(bytes, length, header) ? header.frameLength : 0;
}
