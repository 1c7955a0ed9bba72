#pragma once

#include <cstdint>

// Output levels of one device step, linear with 1.0 at full scale. Entries
// beyond the channel count are 0; a channel count of 0 means nothing was
// measured.
struct SAL_MeterData
{
    static constexpr std::uint32_t kMaxChannels = 16;

    std::uint32_t channelCount = 0;
    float peak[kMaxChannels] = {};
    float rms[kMaxChannels] = {};
};
