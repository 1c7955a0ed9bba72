#pragma once

#include "core/String.h"

#include <cstdint>

// One entry of a back end's output device list; a device index refers to
// it. Only the name is read by the program itself: the OpenAL back end
// opens its device by it, and it is shown.
struct SoundOutputDevice
{
    String name;
    String description;
    // Always empty.
    String reserved;
    // A SAL_SpeakerLayout code.
    std::uint32_t speakerLayout = 0;
    std::uint32_t capabilities = 0;
};
