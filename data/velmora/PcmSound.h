#pragma once

#include <cstdint>
#include <vector>

// A synthesised sound: signed 16-bit samples, channels interleaved.
struct PcmSound
{
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 1;
    std::vector<std::int16_t> samples;
};
