#pragma once

#include <cstdint>

// The state of one key, indexed by virtual-key code; or, in a frame's list
// of events, a piece of typed text.
struct KeyRecord
{
    static constexpr std::uint32_t kUp = 0;
    static constexpr std::uint32_t kHeld = 1;
    // Went up; visible for one frame.
    static constexpr std::uint32_t kReleased = 2;
    // Not a key: one character the window system's text input typed, in
    // character (key code 0). Only in the list of a frame's events.
    static constexpr std::uint32_t kTyped = 3;

    // Modifier bits: the keys held when the window reported the event.
    static constexpr std::uint32_t kShift = 1;
    static constexpr std::uint32_t kControl = 2;
    static constexpr std::uint32_t kAlt = 4;

    std::uint32_t state = kUp;
    // The code of the key's last event.
    std::uint32_t keyCode = 0;
    // Non-zero when the last event was an auto-repeat of a held key.
    std::uint32_t repeatFlag = 0;
    // What the key's last event typed; the first unit is the character. A
    // typed character beyond U+FFFF takes both units.
    char16_t character[2] = {};
    // Shift, Control and Alt held as the key went down, however soon after
    // they were let go; once it came up, also those held then. A chord
    // typed within a millisecond reads as one, whichever key was let go
    // first.
    std::uint32_t modifiers = 0;
};
