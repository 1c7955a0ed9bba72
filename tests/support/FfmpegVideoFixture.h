#pragma once

#include <cstdint>
#include <string>

// Small "avi" and "wmv" files made in memory with FFmpeg's encoders, for the
// graph-played video tests, the game's movie and intro tests and the fuzz
// corpus.
namespace FfmpegVideoFixture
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

struct Options
{
    // "avi" or "asf".
    std::string container = "avi";
    VideoCodec video = VideoCodec::RawBgr24;
    std::uint32_t width = 16;
    std::uint32_t height = 8;
    std::uint32_t frames = 5;
    std::uint32_t framesPerSecond = 25;
    AudioCodec audio = AudioCodec::None;
    std::uint32_t audioChannels = 2;
    std::uint32_t audioRate = 22050;
};

struct Rgb
{
    std::uint8_t r, g, b;
};

// Every picture: eight vertical colour bars (white, yellow, cyan, green,
// magenta, red, blue, black) whose top row runs in the reverse order, so
// that a picture upside down shows.
Rgb PixelAt(std::uint32_t x, std::uint32_t y, std::uint32_t width);

// False when an encoder is missing or the file cannot be written.
bool EncodeToFile(const Options& options, const std::string& path);
} // namespace FfmpegVideoFixture
