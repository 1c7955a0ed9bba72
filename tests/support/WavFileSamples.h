#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The frames of a 16-bit PCM WAV file as interleaved samples of -1..1.
struct WavFileSamples
{
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::vector<float> samples;
};

// Nothing (no channels) when the file cannot be read or holds another
// format.
WavFileSamples ReadWavFile(const std::string& path);
