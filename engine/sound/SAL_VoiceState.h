#pragma once

#include <cstdint>

enum SAL_VoiceState : std::int32_t
{
    // A platform state the back end does not know.
    SAL_VOICE_STATE_UNKNOWN = 0,
    SAL_VOICE_STATE_INITIAL = 1,
    SAL_VOICE_STATE_PLAYING = 2,
    SAL_VOICE_STATE_PAUSED = 3,
    SAL_VOICE_STATE_STOPPED = 4,
};
