#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Ogg Theora files made with the reference encoders, for the demo set's
// portrait videos, the video tests, the fuzz corpus and the benchmark. The
// streams' serial numbers are fixed, so the same options give the same
// bytes.
namespace OgvEncoder
{
    using Bytes = std::vector<std::uint8_t>;

    struct Sample
    {
        std::uint8_t y;
        std::uint8_t u;
        std::uint8_t v;
    };
    // The sample of picture frame at (x, y); chroma is asked at even x and y.
    using Painter = std::function<Sample(std::uint32_t frame, std::uint32_t x, std::uint32_t y)>;
    // The sound of a channel at a sample of the track, -1 .. 1.
    using Sounder = std::function<float(std::uint32_t channel, std::uint32_t sample)>;

    struct Options
    {
        std::uint32_t width = 32;
        std::uint32_t height = 32;
        std::uint32_t fpsNumerator = 25;
        std::uint32_t fpsDenominator = 1;
        std::uint32_t frames = 10;
        // 0: no sound track.
        std::uint32_t audioChannels = 0;
        std::uint32_t audioRate = 22050;
        // Visible picture offset inside the coded frame.
        std::uint32_t offsetX = 0;
        std::uint32_t offsetY = 0;
        Painter painter;
        // Empty: a steady tone, an octave higher on each further channel.
        Sounder sound;
        // 0 .. 63, as the encoder takes it.
        std::uint32_t quality = 63;
        // Vorbis quality, -0.1 .. 1.
        float audioQuality = 0.1f;
    };

    // Every sample the same.
    Painter Flat(Sample sample);
    // Eight vertical bars of the studio-range primaries, secondaries, white
    // and black.
    Painter ColourBars(std::uint32_t width);

    Bytes Encode(const Options& options);
} // namespace OgvEncoder
