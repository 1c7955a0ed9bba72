#pragma once

#include <cstddef>
#include <cstdint>

// The "Xing" header that encoders put into the first frame of a variable
// bitrate file in place of audio: how many frames and bytes follow, and a
// table of byte positions by percent of the length.
struct XingHeader
{
    static constexpr std::uint32_t kFramesFlag = 1;
    static constexpr std::uint32_t kBytesFlag = 2;
    static constexpr std::uint32_t kTableFlag = 4;
    static constexpr std::uint32_t kQualityFlag = 8;
    static constexpr std::size_t kTableSize = 100;

    bool mpeg1 = false;
    std::uint32_t sampleRate = 0;
    std::uint32_t flags = 0;
    std::uint32_t frames = 0;
    std::uint32_t bytes = 0;
    // Room for kTableSize bytes, set by the caller; the table is copied
    // there when the header has one.
    std::uint8_t* table = nullptr;
    std::int32_t quality = -1;
    std::uint32_t samplesPerFrame = 0;
};

struct Mp3FrameHeader;

// Where in its frame the "Xing" tag stands (and LAME's "Info" twin of it,
// which marks a constant bitrate file): behind the side information.
std::size_t GetXingTagOffset(const Mp3FrameHeader& header);

// Whether the bytes begin with a frame header whose frame carries "Xing";
// fills what the header holds into info. Fields that lie past the length
// count as absent.
bool ReadXingHeader(const std::uint8_t* bytes, std::size_t length, XingHeader& info);

// The length of the first frame when it carries "Xing", else 0.
std::uint32_t GetXingFrameSize(const std::uint8_t* bytes, std::size_t length);

// Frame count times samples per frame from the first frame's "Xing" header;
// 0 without one or without its frame count. Saturates at the largest
// 32-bit count.
std::uint32_t GetXingTotalSamples(const std::uint8_t* bytes, std::size_t length);
