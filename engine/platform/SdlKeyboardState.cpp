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

    char16_t CharacterOf(std::uint8_t virtualKey, const std::uint8_t (&state)[256])
    {
        const int scancode = KeyTranslation::ScancodeFromVirtualKey(virtualKey);
        if (scancode == SDL_SCANCODE_UNKNOWN)
            return 0;
        const SDL_Keycode keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        return KeyTranslation::CharacterFromKeycode(keycode, state);
    }
}
