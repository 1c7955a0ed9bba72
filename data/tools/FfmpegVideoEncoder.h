#pragma once

#include <cstdint>
#include <functional>
#include <string>

// "avi" and "wmv" files made with FFmpeg's encoders, for the demo set's
// movies, the graph-played video tests, the game's movie and intro tests and
// the fuzz corpus. The files carry no time stamp or version text, so the
// same options give the same bytes.
namespace FfmpegVideoEncoder
{
enum class VideoCodec
{
    // Lossless: the pictures come back exactly.
    RawBgr24,
    Ffv1,
    Wmv2,
};

enum class AudioCodec
{
    None,
    Pcm16,
    Wma2,
};

struct Rgb
{
    std::uint8_t r, g, b;
};

// The colour of picture frame at (x, y).
using Painter = std::function<Rgb(std::uint32_t frame, std::uint32_t x, std::uint32_t y)>;
// The sound at a sample of the track, -1 .. 1, the same on every channel.
using Sounder = std::function<float(std::uint64_t sample)>;

struct Options
{
    // "avi" or "asf".
    std::string container = "avi";
    VideoCodec video = VideoCodec::RawBgr24;
    std::uint32_t width = 16;
    std::uint32_t height = 8;
    std::uint32_t frames = 5;
    std::uint32_t framesPerSecond = 25;
    // Bits a second of the lossy codecs.
    std::int64_t videoBitRate = 800000;
    AudioCodec audio = AudioCodec::None;
    std::uint32_t audioChannels = 2;
    std::uint32_t audioRate = 22050;
    // Empty: the colour bars of ColourBarAt.
    Painter painter;
    // Empty: a quiet sine of 440 Hz.
    Sounder sound;
};

// Eight vertical colour bars (white, yellow, cyan, green, magenta, red,
// blue, black) whose top row runs in the reverse order, so that a picture
// upside down shows.
Rgb ColourBarAt(std::uint32_t x, std::uint32_t y, std::uint32_t width);

// False when an encoder is missing or the file cannot be written.
bool EncodeToFile(const Options& options, const std::string& path);
} // namespace FfmpegVideoEncoder
