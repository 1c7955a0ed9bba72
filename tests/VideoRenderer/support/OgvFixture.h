#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Small Ogg Theora files made with the reference encoders, for the video
// tests, the fuzz corpus and the benchmark.
namespace OgvFixture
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
    };

    // Every sample the same.
    Painter Flat(Sample sample);
    // Eight vertical bars of the studio-range primaries, secondaries, white
    // and black.
    Painter ColourBars(std::uint32_t width);

    Bytes Encode(const Options& options);
} // namespace OgvFixture
