#pragma once

#include <cstddef>
#include <cstdint>

// The four bytes that start every MPEG audio frame, decoded. Layer III files
// are what the game plays; Layers I and II are read so that their lengths
// come out right too.
struct Mp3FrameHeader
{
    static constexpr std::uint32_t kMpeg25 = 0;
    static constexpr std::uint32_t kReservedVersion = 1;
    static constexpr std::uint32_t kMpeg2 = 2;
    static constexpr std::uint32_t kMpeg1 = 3;
    static constexpr std::uint32_t kLayer1 = 0;
    static constexpr std::uint32_t kLayer2 = 1;
    static constexpr std::uint32_t kLayer3 = 2;
    static constexpr std::uint32_t kReservedLayer = 3;
    static constexpr std::uint32_t kMonoMode = 3;
    static constexpr std::size_t kSize = 4;

    std::uint32_t version = kReservedVersion;
    std::uint32_t layer = kReservedLayer;
    std::uint32_t bitrate = 0; // kbit/s; 0 for the free format
    std::uint32_t sampleRate = 0;
    std::uint32_t padding = 0;
    std::uint32_t channelMode = 0;
    std::uint32_t samplesPerFrame = 0;
    // 0 when the version or layer is reserved or the rate or bitrate is 0:
    // such a frame cannot be stepped over.
    std::uint32_t frameLength = 0;

    bool IsMpeg1() const { return version == kMpeg1; }
    bool IsMono() const { return channelMode == kMonoMode; }
    bool HasLength() const { return frameLength != 0; }
};

// True when the bytes begin with the sync bits and a bitrate index below 15;
// the header is filled in then, its length 0 when it cannot be known.
bool ReadMp3FrameHeader(const std::uint8_t* bytes, std::size_t length, Mp3FrameHeader& header);

// An ID3v2 tag at the start of the bytes: its whole size, footer included;
// 0 when there is none or its ten header bytes are not all there.
std::uint32_t GetId3TagSize(const std::uint8_t* bytes, std::size_t length);

// For bytes beginning with "ID3" the size of that tag, for bytes beginning
// with a frame header that frame's length, otherwise 0.
std::uint32_t GetMp3FrameSize(const std::uint8_t* bytes, std::size_t length);
