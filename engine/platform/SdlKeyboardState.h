#pragma once

#include <cstdint>

// The keyboard as SDL sees it right now, in the engine's Windows key codes.
// SDL fills its key array while events are pumped, so these read what the
// last pump delivered. Main thread only.
namespace SdlKeyboardState
{
    // The Windows keyboard state: 0x80 for keys down, bit 0 for toggled locks.
    void Read(std::uint8_t (&state)[256]);
    // Whether the key with this sided virtual-key code (0xA0 to 0xA5 tell
    // left from right) is down now.
    bool IsKeyDownNow(std::uint8_t virtualKey);
    // The character the key types under the current layout with the given
    // keyboard state; 0 when it types none or no layout is known yet (SDL
    // learns the layout when its video part starts).
    char16_t CharacterOf(std::uint8_t virtualKey, const std::uint8_t (&state)[256]);
    // Marks a Shift key (plain or sided) down or up in the state, as its
    // event arrives: a Shift pressed and let go within one frame then still
    // shifts the keys typed meanwhile. Other keys leave the state alone.
    void NoteShift(std::uint8_t virtualKey, bool down, std::uint8_t (&state)[256]);
}
