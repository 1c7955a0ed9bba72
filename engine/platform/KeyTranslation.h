#pragma once

#include <cstdint>

// The engine speaks Windows virtual-key codes and set-1 scan codes (key
// assignments and profiles store them); SDL reports USB-style scancodes.
// These functions translate between the two without touching SDL's state.
namespace KeyTranslation
{
    struct ScanCode
    {
        std::uint8_t code = 0;
        // The key sends an E0 prefix (arrows, right Ctrl, keypad Enter...).
        bool extended = false;
    };

    // Shift, Control and Alt as the window reports them: the plain codes
    // 0x10, 0x11 and 0x12 for either side. 0 for keys without a code.
    std::uint8_t VirtualKeyFromScancode(int scancode);
    // Like VirtualKeyFromScancode, but the sides of Shift, Control and Alt
    // stay apart (0xA0 to 0xA5), as the keyboard state holds them.
    std::uint8_t SidedVirtualKeyFromScancode(int scancode);
    // Code 0 for keys without a set-1 code.
    ScanCode ScanCodeFromScancode(int scancode);
    // The first key that yields the code; the plain Shift, Control and Alt
    // give the left-hand key. 0 (SDL's unknown scancode) when none does.
    int ScancodeFromVirtualKey(std::uint8_t virtualKey);

    // The modifier bits this translation reads (SDL's values).
    constexpr std::uint16_t kModNumLock = 0x1000;
    constexpr std::uint16_t kModCapsLock = 0x2000;
    constexpr std::uint16_t kModScrollLock = 0x8000;

    // A Windows keyboard state: 0x80 for every key down (both the sided and
    // the plain modifier codes), bit 0 for the toggled locks.
    void BuildKeyboardState(const std::uint8_t* scancodeStates, int scancodeCount, std::uint16_t modifiers,
                            std::uint8_t (&state)[256]);

    // The character a key types, given SDL's layout-dependent key code and a
    // Windows keyboard state: letters follow Shift and Caps Lock, the other
    // printable keys take the US shifted forms, keypad digits need Num Lock.
    // 0 for keys that type nothing.
    char16_t CharacterFromKeycode(std::int32_t keycode, const std::uint8_t (&state)[256]);
}
