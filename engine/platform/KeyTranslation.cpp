/*
 * Translates keys by linear search through one constant table that joins SDL scancodes,
 * virtual-key codes and set-1 codes, forwards and backwards. Typing takes two steps:
 * BuildKeyboardState turns SDL's pressed keys and lock bits into a 256-byte state, and
 * CharacterFromKeycode reads Shift, Caps Lock and Num Lock back from such a state. The table holds
 * only the sided modifier codes, and PlainModifier folds them into the plain ones. Nothing here is
 * kept between calls.
 */
#include "platform/KeyTranslation.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstring>

namespace
{
    // One physical key. The scancode is unique to a row, but the other codes may repeat, so a
    // lookup by them depends on the order of the rows.
    struct KeyEntry
    {
        SDL_Scancode scancode;
        std::uint8_t virtualKey;
        std::uint8_t scanCode;
        // Tells apart keys that share a set-1 code: 0x1C is Return without the flag and keypad
        // Enter with it.
        bool extended;
    };

    // Where two keys share a virtual-key code, the first one wins the reverse
    // lookup (Return before keypad Enter).
    constexpr KeyEntry kKeys[] = {
        {SDL_SCANCODE_A, 'A', 0x1E, false},
        {SDL_SCANCODE_B, 'B', 0x30, false},
        {SDL_SCANCODE_C, 'C', 0x2E, false},
        {SDL_SCANCODE_D, 'D', 0x20, false},
        {SDL_SCANCODE_E, 'E', 0x12, false},
        {SDL_SCANCODE_F, 'F', 0x21, false},
        {SDL_SCANCODE_G, 'G', 0x22, false},
        {SDL_SCANCODE_H, 'H', 0x23, false},
        {SDL_SCANCODE_I, 'I', 0x17, false},
        {SDL_SCANCODE_J, 'J', 0x24, false},
        {SDL_SCANCODE_K, 'K', 0x25, false},
        {SDL_SCANCODE_L, 'L', 0x26, false},
        {SDL_SCANCODE_M, 'M', 0x32, false},
        {SDL_SCANCODE_N, 'N', 0x31, false},
        {SDL_SCANCODE_O, 'O', 0x18, false},
        {SDL_SCANCODE_P, 'P', 0x19, false},
        {SDL_SCANCODE_Q, 'Q', 0x10, false},
        {SDL_SCANCODE_R, 'R', 0x13, false},
        {SDL_SCANCODE_S, 'S', 0x1F, false},
        {SDL_SCANCODE_T, 'T', 0x14, false},
        {SDL_SCANCODE_U, 'U', 0x16, false},
        {SDL_SCANCODE_V, 'V', 0x2F, false},
        {SDL_SCANCODE_W, 'W', 0x11, false},
        {SDL_SCANCODE_X, 'X', 0x2D, false},
        {SDL_SCANCODE_Y, 'Y', 0x15, false},
        {SDL_SCANCODE_Z, 'Z', 0x2C, false},
        {SDL_SCANCODE_1, '1', 0x02, false},
        {SDL_SCANCODE_2, '2', 0x03, false},
        {SDL_SCANCODE_3, '3', 0x04, false},
        {SDL_SCANCODE_4, '4', 0x05, false},
        {SDL_SCANCODE_5, '5', 0x06, false},
        {SDL_SCANCODE_6, '6', 0x07, false},
        {SDL_SCANCODE_7, '7', 0x08, false},
        {SDL_SCANCODE_8, '8', 0x09, false},
        {SDL_SCANCODE_9, '9', 0x0A, false},
        {SDL_SCANCODE_0, '0', 0x0B, false},
        {SDL_SCANCODE_RETURN, 0x0D, 0x1C, false},
        {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false},
        {SDL_SCANCODE_BACKSPACE, 0x08, 0x0E, false},
        {SDL_SCANCODE_TAB, 0x09, 0x0F, false},
        {SDL_SCANCODE_SPACE, 0x20, 0x39, false},
        {SDL_SCANCODE_MINUS, 0xBD, 0x0C, false},
        {SDL_SCANCODE_EQUALS, 0xBB, 0x0D, false},
        {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0x1A, false},
        {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0x1B, false},
        {SDL_SCANCODE_BACKSLASH, 0xDC, 0x2B, false},
        {SDL_SCANCODE_NONUSHASH, 0xDC, 0x2B, false},
        {SDL_SCANCODE_SEMICOLON, 0xBA, 0x27, false},
        {SDL_SCANCODE_APOSTROPHE, 0xDE, 0x28, false},
        {SDL_SCANCODE_GRAVE, 0xC0, 0x29, false},
        {SDL_SCANCODE_COMMA, 0xBC, 0x33, false},
        {SDL_SCANCODE_PERIOD, 0xBE, 0x34, false},
        {SDL_SCANCODE_SLASH, 0xBF, 0x35, false},
        {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, false},
        {SDL_SCANCODE_F1, 0x70, 0x3B, false},
        {SDL_SCANCODE_F2, 0x71, 0x3C, false},
        {SDL_SCANCODE_F3, 0x72, 0x3D, false},
        {SDL_SCANCODE_F4, 0x73, 0x3E, false},
        {SDL_SCANCODE_F5, 0x74, 0x3F, false},
        {SDL_SCANCODE_F6, 0x75, 0x40, false},
        {SDL_SCANCODE_F7, 0x76, 0x41, false},
        {SDL_SCANCODE_F8, 0x77, 0x42, false},
        {SDL_SCANCODE_F9, 0x78, 0x43, false},
        {SDL_SCANCODE_F10, 0x79, 0x44, false},
        {SDL_SCANCODE_F11, 0x7A, 0x57, false},
        {SDL_SCANCODE_F12, 0x7B, 0x58, false},
        {SDL_SCANCODE_F13, 0x7C, 0x64, false},
        {SDL_SCANCODE_F14, 0x7D, 0x65, false},
        {SDL_SCANCODE_F15, 0x7E, 0x66, false},
        {SDL_SCANCODE_F16, 0x7F, 0x67, false},
        {SDL_SCANCODE_F17, 0x80, 0x68, false},
        {SDL_SCANCODE_F18, 0x81, 0x69, false},
        {SDL_SCANCODE_F19, 0x82, 0x6A, false},
        {SDL_SCANCODE_F20, 0x83, 0x6B, false},
        {SDL_SCANCODE_F21, 0x84, 0x6C, false},
        {SDL_SCANCODE_F22, 0x85, 0x6D, false},
        {SDL_SCANCODE_F23, 0x86, 0x6E, false},
        {SDL_SCANCODE_F24, 0x87, 0x76, false},
        {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, true},
        {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x46, false},
        {SDL_SCANCODE_PAUSE, 0x13, 0x45, false},
        {SDL_SCANCODE_INSERT, 0x2D, 0x52, true},
        {SDL_SCANCODE_HOME, 0x24, 0x47, true},
        {SDL_SCANCODE_PAGEUP, 0x21, 0x49, true},
        {SDL_SCANCODE_DELETE, 0x2E, 0x53, true},
        {SDL_SCANCODE_END, 0x23, 0x4F, true},
        {SDL_SCANCODE_PAGEDOWN, 0x22, 0x51, true},
        {SDL_SCANCODE_RIGHT, 0x27, 0x4D, true},
        {SDL_SCANCODE_LEFT, 0x25, 0x4B, true},
        {SDL_SCANCODE_DOWN, 0x28, 0x50, true},
        {SDL_SCANCODE_UP, 0x26, 0x48, true},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x45, true},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x35, true},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x37, false},
        {SDL_SCANCODE_KP_MINUS, 0x6D, 0x4A, false},
        {SDL_SCANCODE_KP_PLUS, 0x6B, 0x4E, false},
        {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true},
        {SDL_SCANCODE_KP_1, 0x61, 0x4F, false},
        {SDL_SCANCODE_KP_2, 0x62, 0x50, false},
        {SDL_SCANCODE_KP_3, 0x63, 0x51, false},
        {SDL_SCANCODE_KP_4, 0x64, 0x4B, false},
        {SDL_SCANCODE_KP_5, 0x65, 0x4C, false},
        {SDL_SCANCODE_KP_6, 0x66, 0x4D, false},
        {SDL_SCANCODE_KP_7, 0x67, 0x47, false},
        {SDL_SCANCODE_KP_8, 0x68, 0x48, false},
        {SDL_SCANCODE_KP_9, 0x69, 0x49, false},
        {SDL_SCANCODE_KP_0, 0x60, 0x52, false},
        {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, false},
        {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0x56, false},
        {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, true},
        {SDL_SCANCODE_INTERNATIONAL1, 0xC1, 0x73, false},
        {SDL_SCANCODE_INTERNATIONAL2, 0x15, 0x70, false},
        {SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x79, false},
        {SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x7B, false},
        {SDL_SCANCODE_MUTE, 0xAD, 0x20, true},
        {SDL_SCANCODE_VOLUMEDOWN, 0xAE, 0x2E, true},
        {SDL_SCANCODE_VOLUMEUP, 0xAF, 0x30, true},
        {SDL_SCANCODE_AUDIONEXT, 0xB0, 0x19, true},
        {SDL_SCANCODE_AUDIOPREV, 0xB1, 0x10, true},
        {SDL_SCANCODE_AUDIOSTOP, 0xB2, 0x24, true},
        {SDL_SCANCODE_AUDIOPLAY, 0xB3, 0x22, true},
        {SDL_SCANCODE_MAIL, 0xB4, 0x6C, true},
        {SDL_SCANCODE_MEDIASELECT, 0xB5, 0x6D, true},
        {SDL_SCANCODE_COMPUTER, 0xB6, 0x6B, true},
        {SDL_SCANCODE_CALCULATOR, 0xB7, 0x21, true},
        {SDL_SCANCODE_AC_BACK, 0xA6, 0x6A, true},
        {SDL_SCANCODE_AC_FORWARD, 0xA7, 0x69, true},
        {SDL_SCANCODE_AC_REFRESH, 0xA8, 0x67, true},
        {SDL_SCANCODE_AC_STOP, 0xA9, 0x68, true},
        {SDL_SCANCODE_AC_SEARCH, 0xAA, 0x65, true},
        {SDL_SCANCODE_AC_BOOKMARKS, 0xAB, 0x66, true},
        {SDL_SCANCODE_AC_HOME, 0xAC, 0x32, true},
        {SDL_SCANCODE_SLEEP, 0x5F, 0x5F, true},
        {SDL_SCANCODE_LSHIFT, 0xA0, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, 0xA1, 0x36, false},
        {SDL_SCANCODE_LCTRL, 0xA2, 0x1D, false},
        {SDL_SCANCODE_RCTRL, 0xA3, 0x1D, true},
        {SDL_SCANCODE_LALT, 0xA4, 0x38, false},
        {SDL_SCANCODE_RALT, 0xA5, 0x38, true},
        {SDL_SCANCODE_LGUI, 0x5B, 0x5B, true},
        {SDL_SCANCODE_RGUI, 0x5C, 0x5C, true},
    };

    // The three plain modifier codes run from kShift to kAlt with Control, 0x11, between them;
    // PlainModifier and ScancodeFromVirtualKey do arithmetic on that order.
    constexpr std::uint8_t kShift = 0x10;
    constexpr std::uint8_t kAlt = 0x12;
    constexpr std::uint8_t kCapsLock = 0x14;
    constexpr std::uint8_t kNumLock = 0x90;
    constexpr std::uint8_t kScrollLock = 0x91;
    // Held and toggled are separate bits of one state byte, so a lock key that is both held and on
    // reads 0x81.
    constexpr std::uint8_t kDown = 0x80;
    constexpr std::uint8_t kToggled = 0x01;

    // Takes any integer: a scancode outside the table, negative ones included, gives null. The
    // pointer leads into the constant table, so it stays valid and is not to be freed.
    const KeyEntry* FindByScancode(int scancode)
    {
        for (const KeyEntry& entry : kKeys)
        {
            if (entry.scancode == scancode)
                return &entry;
        }
        return nullptr;
    }

    // 0xA0 to 0xA5 come in left/right pairs of Shift, Control and Alt.
    std::uint8_t PlainModifier(std::uint8_t virtualKey)
    {
        // Halving the offset drops the side: right Control, 0xA3, is offset 3, 3 / 2 is 1, and
        // 0x10 + 1 gives 0x11. Other codes, 0 among them, pass through unchanged.
        if (virtualKey >= 0xA0 && virtualKey <= 0xA5)
            return static_cast<std::uint8_t>(kShift + (virtualKey - 0xA0) / 2);
        return virtualKey;
    }

    // What Shift makes of the keys of a US keyboard.
    char ShiftedUsCharacter(char character)
    {
        // The two strings are matched by position and must keep the same length and order: ';' is
        // at index 16 in the first, and index 16 of the second is ':'.
        static constexpr char kPlain[] = "`1234567890-=[]\\;',./";
        static constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
        const char* found = std::strchr(kPlain, character);
        // A character that is not in the list, such as a space, has no shifted form and comes back
        // as it is.
        return found ? kShifted[found - kPlain] : character;
    }

    // Operators and Enter type the same whatever Num Lock says; digits and the period give 0
    // without it, as those keys then act as navigation keys.
    char16_t KeypadCharacter(std::int32_t keycode, bool numLock)
    {
        switch (keycode)
        {
        case SDLK_KP_DIVIDE: return u'/';
        case SDLK_KP_MULTIPLY: return u'*';
        case SDLK_KP_MINUS: return u'-';
        case SDLK_KP_PLUS: return u'+';
        case SDLK_KP_ENTER: return u'\r';
        case SDLK_KP_PERIOD: return numLock ? u'.' : 0;
        case SDLK_KP_0: return numLock ? u'0' : 0;
        default: break;
        }
        // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 has its own case above. Keypad 5
        // is four past keypad 1, and '1' + 4 gives '5'.
        if (numLock && keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
            return static_cast<char16_t>(u'1' + (keycode - SDLK_KP_1));
        return 0;
    }
}

namespace KeyTranslation
{
    std::uint8_t SidedVirtualKeyFromScancode(int scancode)
    {
        const KeyEntry* entry = FindByScancode(scancode);
        // 0 serves as "no code", which works because no row of the table uses 0 as its virtual
        // key.
        return entry ? entry->virtualKey : 0;
    }

    std::uint8_t VirtualKeyFromScancode(int scancode)
    {
        // Looks up the sided code first and then folds it, so right Alt goes from 0xA5 to 0x12
        // while a letter keeps its code.
        return PlainModifier(SidedVirtualKeyFromScancode(scancode));
    }

    ScanCode ScanCodeFromScancode(int scancode)
    {
        const KeyEntry* entry = FindByScancode(scancode);
        if (!entry)
            return {};
        return {entry->scanCode, entry->extended};
    }

    // The table is searched first, and its order settles shared codes: 0x0D gives Return, 0xDC the
    // backslash key. The plain modifiers have no rows, so they are mapped to the left-hand code
    // and looked up again: 0x11 becomes 0xA0 + 1 * 2, or 0xA2, left Control. The second call finds
    // a row, so the recursion ends after one step; removing the left-hand rows would break that.
    int ScancodeFromVirtualKey(std::uint8_t virtualKey)
    {
        for (const KeyEntry& entry : kKeys)
        {
            if (entry.virtualKey == virtualKey)
                return entry.scancode;
        }
        // The plain modifier codes stand for the left-hand keys.
        if (virtualKey >= kShift && virtualKey <= kAlt)
            return ScancodeFromVirtualKey(static_cast<std::uint8_t>(0xA0 + (virtualKey - kShift) * 2));
        return SDL_SCANCODE_UNKNOWN;
    }

    // Rewrites the whole state from SDL's array of pressed flags, indexed by scancode, and its
    // modifier bits. With a null array no key is down, but the lock bits are still set.
    void BuildKeyboardState(const std::uint8_t* scancodeStates, int scancodeCount, std::uint16_t modifiers,
                            std::uint8_t (&state)[256])
    {
        // The parameter is a reference to an array, so sizeof gives the full 256 bytes; with a
        // plain pointer it would give the pointer's size.
        std::memset(state, 0, sizeof(state));
        for (int scancode = 0; scancodeStates && scancode < scancodeCount; ++scancode)
        {
            if (!scancodeStates[scancode])
                continue;
            const std::uint8_t sided = SidedVirtualKeyFromScancode(scancode);
            // A pressed key without a table row would otherwise mark entry 0 as down.
            if (sided == 0)
                continue;
            // Left Shift marks both 0xA0 and 0x10. For keys that are not sided, both writes go to
            // the same entry.
            state[sided] = kDown;
            state[PlainModifier(sided)] = kDown;
        }
        // The toggles are added after the loop and with OR: the loop assigns whole bytes and would
        // wipe them, while a plain assignment here would lose the down bit of a held lock key.
        if (modifiers & kModCapsLock)
            state[kCapsLock] |= kToggled;
        if (modifiers & kModNumLock)
            state[kNumLock] |= kToggled;
        if (modifiers & kModScrollLock)
            state[kScrollLock] |= kToggled;
    }

    // Tries the cases from special to general, and the first that matches decides. Only Shift,
    // Caps Lock and Num Lock are read, so holding Control or Alt does not change the result.
    char16_t CharacterFromKeycode(std::int32_t keycode, const std::uint8_t (&state)[256])
    {
        // Reads the plain Shift code, so either side counts, provided the state was filled with
        // the plain codes as BuildKeyboardState does.
        const bool shift = (state[kShift] & kDown) != 0;
        const bool capsLock = (state[kCapsLock] & kToggled) != 0;
        const bool numLock = (state[kNumLock] & kToggled) != 0;

        // SDL sets this bit in key codes made from a scancode because the key has no character of
        // its own. Keypad keys are among them and can still type; arrows and function keys end up
        // as 0.
        if (keycode & SDLK_SCANCODE_MASK)
            return KeypadCharacter(keycode, numLock);
        // SDL's codes for these four keys equal their control characters, which lie below the
        // printable range tested further down.
        if (keycode == SDLK_BACKSPACE || keycode == SDLK_TAB || keycode == SDLK_RETURN || keycode == SDLK_ESCAPE)
            return static_cast<char16_t>(keycode);
        // Shift and Caps Lock cancel each other: 'a' gives 'A' with just one of them on, and 'a'
        // with both or neither. This has to come before the general printable case, which ignores
        // Caps Lock and has no shifted letters.
        if (keycode >= 'a' && keycode <= 'z')
            return static_cast<char16_t>(shift != capsLock ? keycode - 'a' + 'A' : keycode);
        // With Shift, '2' becomes '@' by the US layout, whatever layout is active. The upper bound
        // leaves out Delete, 0x7F, which types nothing here.
        if (keycode >= 0x20 && keycode < 0x7F)
            return static_cast<char16_t>(shift ? ShiftedUsCharacter(static_cast<char>(keycode)) : keycode);
        // Other layouts' own characters arrive as code points; Shift is unknown for them.
        if (keycode >= 0xA0 && keycode <= 0xFFFF)
            return static_cast<char16_t>(keycode);
        // Reached by control codes not listed above, Delete, the range 0x80 to 0x9F, and code
        // points above 0xFFFF, which would not fit in one char16_t.
        return 0;
    }
}
