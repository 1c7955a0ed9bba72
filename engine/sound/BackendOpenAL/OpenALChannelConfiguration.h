#pragma once

#include "sound/SAL_SpeakerLayout.h"

#include <cstdint>

// The loopback device's channel configurations (0x1500 mono .. 0x1506 7.1)
// and what they mean for the device.
namespace OpenALChannelConfiguration
{
    // The configuration rendered for a requested speaker layout: the
    // smallest one that holds every speaker of the layout, stereo for the
    // default and anything unknown. Never the rear pair 0x1502, which the
    // loopback device does not render and which would leave the output
    // without a channel count to measure.
    std::int32_t ForSpeakerLayout(std::int32_t layout);

    struct Output
    {
        // 0 when the configuration does not say.
        std::uint32_t channels;
        SAL_SpeakerLayout layout;
    };

    // Channel count and layout of a configuration; stereo without a channel
    // count for the rear pair and any unknown code.
    Output OutputOf(std::int32_t configuration);
}
