/*
 * Translates between SDL's scancode-indexed key array and a 256-byte state indexed by virtual key.
 * Read builds the whole state, NoteShift then adjusts its Shift entries event by event, and
 * CharacterOf uses such a state to find what a key types. IsKeyDownNow bypasses the state and
 * looks at SDL's array directly.
 */
#include "platform/SdlKeyboardState.h"

#include "platform/KeyTranslation.h"

#include <SDL_keyboard.h>

namespace SdlKeyboardState
{
    void Read(std::uint8_t (&state)[256])
    {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        KeyTranslation::BuildKeyboardState(keys, count, static_cast<std::uint16_t>(SDL_GetModState()), state);
    }

    bool IsKeyDownNow(std::uint8_t virtualKey)
    {
        const int scancode = KeyTranslation::ScancodeFromVirtualKey(virtualKey);
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return scancode != SDL_SCANCODE_UNKNOWN && keys && scancode < count && keys[scancode] != 0;
    }

    void NoteShift(std::uint8_t virtualKey, bool down, std::uint8_t (&state)[256])
    {
        constexpr std::uint8_t kShift = 0x10;
        constexpr std::uint8_t kLeftShift = 0xA0;
        constexpr std::uint8_t kRightShift = 0xA1;
        constexpr std::uint8_t kDown = 0x80;
        if (virtualKey != kShift && virtualKey != kLeftShift && virtualKey != kRightShift)
            return;
        const auto mark = [down](std::uint8_t& key) {
            // Only bit 0x80 changes; the other bits stay, so 0x81 let go becomes 0x01.
            key = static_cast<std::uint8_t>(down ? key | kDown : key & ~kDown);
        };
        mark(state[virtualKey]);
        // Plain Shift names no side, so both sides follow it.
        if (virtualKey == kShift)
        {
            mark(state[kLeftShift]);
            mark(state[kRightShift]);
        }
        const bool anyDown = ((state[kLeftShift] | state[kRightShift]) & kDown) != 0;
        mark(state[kShift]);
        // With both Shifts down, letting go of the left one leaves 0xA1 down, so plain Shift must
        // stay down.
        if (!down && anyDown)
            state[kShift] |= kDown;
    }

    char16_t CharacterOf(std::uint8_t virtualKey, const std::uint8_t (&state)[256])
    {
        const int scancode = KeyTranslation::ScancodeFromVirtualKey(virtualKey);
        if (scancode == SDL_SCANCODE_UNKNOWN)
            return 0;
        const SDL_Keycode keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        return KeyTranslation::CharacterFromKeycode(keycode, state);
    }
}
