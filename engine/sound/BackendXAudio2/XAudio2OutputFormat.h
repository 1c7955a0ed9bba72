#pragma once

#include "sound/SAL_SpeakerLayout.h"

#include <FAudio.h>

#include <cstdint>

// What the device takes from an output's details: its channels and speaker
// bits, the layout they make, and its rate, of which the device mixes at
// most 48000 Hz.
struct XAudio2OutputFormat
{
    static constexpr std::uint32_t kMaxSampleRate = 48000;

    static XAudio2OutputFormat Of(const FAudioDeviceDetails& details);

    std::uint32_t channels = 0;
    std::uint32_t channelMask = 0;
    std::uint32_t sampleRate = 0;
    SAL_SpeakerLayout layout = SAL_SPEAKERS_DEFAULT;
};
