#pragma once

#include "sound/SAL_Format.h"
#include "sound/SAL_VoiceKind.h"

#include <cstdint>

// What a voice is created with.
struct SAL_VoiceSetup
{
    // 0-4; any other value (negative ones too) is group 4.
    std::int32_t group = 0;
    std::uint8_t flags = 0;
    SAL_VoiceKind kind = SAL_VOICE_PLAIN;
    SAL_Format format = SAL_FORMAT_UNKNOWN;
    std::uint32_t sampleRate = 0;
    std::uint32_t bufferCount = 0;
    std::uint32_t framesPerBuffer = 0;
};
