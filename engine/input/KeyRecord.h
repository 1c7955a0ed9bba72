#pragma once

#include <cstdint>

// The state of one key, indexed by virtual-key code.
struct KeyRecord
{
    static constexpr std::uint32_t kUp = 0;
    static constexpr std::uint32_t kHeld = 1;
    // Went up; visible for one frame.
    static constexpr std::uint32_t kReleased = 2;

    std::uint32_t state = kUp;
    // The code of the key's last event.
    std::uint32_t keyCode = 0;
    // Non-zero when the last event was an auto-repeat of a held key.
    std::uint32_t repeatFlag = 0;
    // What the key's last event typed; the first unit is the character.
    char16_t character[2] = {};
};
