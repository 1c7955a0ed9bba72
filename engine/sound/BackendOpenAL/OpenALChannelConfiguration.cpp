/*
 * Translates between speaker layouts and OpenAL Soft channel configurations through two fixed
 * tables. The two are not exact inverses: 4.1 is rendered as 5.1, which reads back as six channels
 * in the 5.1 layout.
 */
#include "sound/BackendOpenAL/OpenALChannelConfiguration.h"

#include <AL/alext.h>

std::int32_t OpenALChannelConfiguration::ForSpeakerLayout(std::int32_t layout)
{
    switch (layout)
    {
    case SAL_SPEAKERS_MONO:
        return ALC_MONO_SOFT;
    case SAL_SPEAKERS_SURROUND:
    case SAL_SPEAKERS_4:
        return ALC_QUAD_SOFT;
    case SAL_SPEAKERS_4X1:
    case SAL_SPEAKERS_5X1:
        return ALC_5POINT1_SOFT;
    case SAL_SPEAKERS_6X1:
        return ALC_6POINT1_SOFT;
    // 7.1 is the largest configuration used here, so 8.1 shares it.
    case SAL_SPEAKERS_7X1:
    case SAL_SPEAKERS_8X1:
        return ALC_7POINT1_SOFT;
    default:
        return ALC_STEREO_SOFT;
    }
}

OpenALChannelConfiguration::Output OpenALChannelConfiguration::OutputOf(std::int32_t configuration)
{
    switch (configuration)
    {
    case ALC_MONO_SOFT:
        return {1, SAL_SPEAKERS_MONO};
    case ALC_STEREO_SOFT:
        return {2, SAL_SPEAKERS_STEREO};
    case ALC_QUAD_SOFT:
        return {4, SAL_SPEAKERS_4};
    case ALC_5POINT1_SOFT:
        return {6, SAL_SPEAKERS_5X1};
    case ALC_6POINT1_SOFT:
        return {7, SAL_SPEAKERS_6X1};
    case ALC_7POINT1_SOFT:
        return {8, SAL_SPEAKERS_7X1};
    default:
        // Callers must treat zero channels as unknown before they size a buffer with it.
        return {0, SAL_SPEAKERS_STEREO};
    }
}
