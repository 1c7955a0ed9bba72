#pragma once

#include <cstdint>
#include <optional>

namespace DirectShow
{
enum class MajorType
{
    Video,
    Audio,
};

enum class SubType
{
    RGB24,
    RGB32,
    PCM,
    Other,
};

enum class FormatType
{
    None,
    VideoInfo,
    WaveFormatEx,
};

// The picture part of a video format: a positive height means rows stored
// bottom-up, a negative one top-down.
struct BitmapInfoHeader
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t sizeImage = 0;
};

struct VideoInfoHeader
{
    // Mean time between pictures, in 100-ns units.
    std::int64_t averageTimePerFrame = 0;
    BitmapInfoHeader bitmap;
};

struct WaveFormat
{
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;
};

// What travels over one pin connection. The format block matches
// formatType; a type may come without one.
struct MediaType
{
    MajorType majorType = MajorType::Video;
    SubType subType = SubType::Other;
    FormatType formatType = FormatType::None;
    std::optional<VideoInfoHeader> videoInfo;
    std::optional<WaveFormat> waveFormat;
};
} // namespace DirectShow
