#pragma once

#include <cstdint>

// Speaker arrangement of an output. The back ends never produce
// HEADPHONES or 8X1; they are there for the names.
enum SAL_SpeakerLayout : std::int32_t
{
    SAL_SPEAKERS_DEFAULT = 0,
    SAL_SPEAKERS_MONO = 1,
    SAL_SPEAKERS_STEREO = 2,
    SAL_SPEAKERS_HEADPHONES = 3,
    SAL_SPEAKERS_SURROUND = 4,
    SAL_SPEAKERS_4 = 5,
    SAL_SPEAKERS_4X1 = 6,
    SAL_SPEAKERS_5X1 = 7,
    SAL_SPEAKERS_6X1 = 8,
    SAL_SPEAKERS_7X1 = 9,
    SAL_SPEAKERS_8X1 = 10,
};

// "SAL_SPEAKERS_DEFAULT" .. "SAL_SPEAKERS_8X1"; "" for any other code.
const char* SAL_GetSpeakerLayoutName(std::int32_t code);
// The layout of an output's speaker bits (a wave format's channel mask);
// DEFAULT for arrangements without a layout of their own.
SAL_SpeakerLayout SAL_SpeakerLayoutFromChannelMask(std::uint32_t channelMask);
