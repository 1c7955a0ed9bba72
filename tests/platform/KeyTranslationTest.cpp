/*
 * Checks the translation from SDL's keys to Windows' keyboard terms: virtual keys, scan codes, the
 * 256-byte keyboard state, and typed characters. One table drives the look-ups by scancode, and
 * the reverse look-up is checked separately because several keys can share a virtual key. The
 * state array links the last two tests: one checks how it is built from SDL's key array and
 * modifier flags, the other fills it by hand to decide which character a key types.
 */
#include "platform/KeyTranslation.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // One key with the results expected for it. The plain virtual key is the same for both sides
    // of a modifier, the sided one tells them apart: Shift is 0x10, left Shift 0xA0 and right
    // Shift 0xA1.
    struct KeyCase
    {
        SDL_Scancode scancode;
        std::uint8_t virtualKey;
        std::uint8_t sidedVirtualKey;
        std::uint8_t scanCode;
        // Tells apart keys that share a scan code: Left and keypad 4 are both 0x4B, and only Left
        // is extended.
        bool extended;
    };

    // Letters and digits have their ASCII codes as virtual keys. Num Lock and Pause share 0x45,
    // with Num Lock the extended one. The last two rows are keys without a translation, which give
    // zeros and no extended flag.
    constexpr KeyCase kKeyCases[] = {
        {SDL_SCANCODE_A, 'A', 'A', 0x1E, false},
        {SDL_SCANCODE_Q, 'Q', 'Q', 0x10, false},
        {SDL_SCANCODE_Z, 'Z', 'Z', 0x2C, false},
        {SDL_SCANCODE_1, '1', '1', 0x02, false},
        {SDL_SCANCODE_0, '0', '0', 0x0B, false},
        {SDL_SCANCODE_RETURN, 0x0D, 0x0D, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, 0x0D, 0x0D, 0x1C, true},
        {SDL_SCANCODE_ESCAPE, 0x1B, 0x1B, 0x01, false},
        {SDL_SCANCODE_SPACE, 0x20, 0x20, 0x39, false},
        {SDL_SCANCODE_GRAVE, 0xC0, 0xC0, 0x29, false},
        {SDL_SCANCODE_F1, 0x70, 0x70, 0x3B, false},
        {SDL_SCANCODE_F11, 0x7A, 0x7A, 0x57, false},
        {SDL_SCANCODE_F24, 0x87, 0x87, 0x76, false},
        {SDL_SCANCODE_LEFT, 0x25, 0x25, 0x4B, true},
        {SDL_SCANCODE_KP_4, 0x64, 0x64, 0x4B, false},
        {SDL_SCANCODE_DELETE, 0x2E, 0x2E, 0x53, true},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0x6F, 0x35, true},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x90, 0x45, true},
        {SDL_SCANCODE_PAUSE, 0x13, 0x13, 0x45, false},
        {SDL_SCANCODE_LSHIFT, 0x10, 0xA0, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, 0x10, 0xA1, 0x36, false},
        {SDL_SCANCODE_LCTRL, 0x11, 0xA2, 0x1D, false},
        {SDL_SCANCODE_RCTRL, 0x11, 0xA3, 0x1D, true},
        {SDL_SCANCODE_LALT, 0x12, 0xA4, 0x38, false},
        {SDL_SCANCODE_RALT, 0x12, 0xA5, 0x38, true},
        {SDL_SCANCODE_LGUI, 0x5B, 0x5B, 0x5B, true},
        {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D, 0x5D, true},
        {SDL_SCANCODE_VOLUMEUP, 0xAF, 0xAF, 0x30, true},
        {SDL_SCANCODE_UNKNOWN, 0, 0, 0, false},
        {SDL_SCANCODE_LANG9, 0, 0, 0, false},
    };
}

TEST(KeyTranslationTest, MapsScancodesToVirtualKeysAndSetOneCodes)
{
    for (const KeyCase& key : kKeyCases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        EXPECT_EQ(KeyTranslation::VirtualKeyFromScancode(key.scancode), key.virtualKey);
        EXPECT_EQ(KeyTranslation::SidedVirtualKeyFromScancode(key.scancode), key.sidedVirtualKey);
        const KeyTranslation::ScanCode scanCode = KeyTranslation::ScanCodeFromScancode(key.scancode);
        EXPECT_EQ(scanCode.code, key.scanCode);
        EXPECT_EQ(scanCode.extended, key.extended);
    }
    // Numbers outside SDL's scancode range must give 0, the same answer as for a key without a
    // translation.
    EXPECT_EQ(KeyTranslation::VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(KeyTranslation::VirtualKeyFromScancode(100000), 0);
}

TEST(KeyTranslationTest, FindsTheKeyOfAVirtualKeyCode)
{
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey('A'), SDL_SCANCODE_A);
    // Return, not keypad Enter; the plain modifiers stand for the left keys.
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0x0D), SDL_SCANCODE_RETURN);
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0x10), SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0x11), SDL_SCANCODE_LCTRL);
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0x12), SDL_SCANCODE_LALT);
    // A sided code leads to the key on its own side, here right Alt.
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0xA5), SDL_SCANCODE_RALT);
    // Codes that no key stands for give SDL_SCANCODE_UNKNOWN.
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0x6C), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(KeyTranslation::ScancodeFromVirtualKey(0xFF), SDL_SCANCODE_UNKNOWN);
}

TEST(KeyTranslationTest, BuildsTheWindowsKeyboardState)
{
    std::uint8_t scancodes[SDL_NUM_SCANCODES] = {};
    // Indexed by scancode, nonzero for a pressed key, as SDL_GetKeyboardState gives it.
    scancodes[SDL_SCANCODE_W] = 1;
    scancodes[SDL_SCANCODE_RSHIFT] = 1;
    std::uint8_t state[256];
    // Filled with a nonzero value so that an entry the builder leaves unwritten shows up in the
    // count of nonzero entries below.
    std::memset(state, 0xEE, sizeof(state));

    KeyTranslation::BuildKeyboardState(scancodes, SDL_NUM_SCANCODES, KMOD_CAPS | KMOD_NUM, state);

    // 0x80 marks a key that is down. Right Shift sets both its own entry, 0xA1, and the plain one,
    // 0x10, but leaves left Shift at 0xA0 clear.
    EXPECT_EQ(state[static_cast<unsigned char>('W')], 0x80);
    EXPECT_EQ(state[0xA1], 0x80);
    EXPECT_EQ(state[0x10], 0x80);
    EXPECT_EQ(state[0xA0], 0);
    // 0x01 marks a lock that is on. Caps Lock (0x14) and Num Lock (0x90) come from the modifier
    // flags; their keys are not held, so 0x80 stays clear. Scroll Lock (0x91) was not given.
    EXPECT_EQ(state[0x14], 0x01);
    EXPECT_EQ(state[0x90], 0x01);
    EXPECT_EQ(state[0x91], 0);
    int down = 0;
    for (std::uint8_t value : state)
        down += value != 0;
    // W, the plain and the right Shift, Caps Lock and Num Lock; every other entry must be 0.
    EXPECT_EQ(down, 5);

    // A short array (or none) reads as nothing pressed.
    KeyTranslation::BuildKeyboardState(scancodes, SDL_SCANCODE_W, 0, state);
    // The count passed is W's own scancode, so the array ends just before W and its pressed entry
    // is not read.
    EXPECT_EQ(state[static_cast<unsigned char>('W')], 0);
    KeyTranslation::BuildKeyboardState(nullptr, 100, KMOD_SCROLL, state);
    // Without a key array the locks are still taken from the modifier flags.
    EXPECT_EQ(state[0x91], 0x01);
}

TEST(KeyTranslationTest, TypesCharactersWithShiftCapsLockAndNumLock)
{
    struct CharacterCase
    {
        SDL_Keycode keycode;
        bool shift;
        bool capsLock;
        bool numLock;
        // 0 means that the key types no character.
        char16_t expected;
    };
    // Shift and Caps Lock cancel out on a letter, while Caps Lock leaves digits alone. Shifted
    // symbols follow the US layout. Keypad digits need Num Lock, but keypad plus does not.
    const CharacterCase cases[] = {
        {SDLK_a, false, false, false, u'a'},
        {SDLK_a, true, false, false, u'A'},
        {SDLK_a, false, true, false, u'A'},
        {SDLK_a, true, true, false, u'a'},
        {SDLK_1, false, true, false, u'1'},
        {SDLK_1, true, false, false, u'!'},
        {SDLK_SLASH, true, false, false, u'?'},
        {SDLK_QUOTE, true, false, false, u'"'},
        {SDLK_SPACE, true, false, false, u' '},
        {SDLK_RETURN, false, false, false, u'\r'},
        {SDLK_BACKSPACE, false, false, false, u'\b'},
        {SDLK_KP_7, false, false, true, u'7'},
        {SDLK_KP_7, false, false, false, 0},
        {SDLK_KP_0, false, false, true, u'0'},
        {SDLK_KP_PLUS, false, false, false, u'+'},
        {SDLK_F1, true, false, false, 0},
        {SDLK_LSHIFT, false, false, false, 0},
        {0xE9, false, false, false, u'\u00E9'},
        {SDLK_UNKNOWN, false, false, false, 0},
    };
    for (const CharacterCase& key : cases)
    {
        SCOPED_TRACE(key.keycode);
        std::uint8_t state[256] = {};
        // The same form the builder gives: 0x80 for a held Shift, 0x01 for a lock that is on.
        state[0x10] = key.shift ? 0x80 : 0;
        state[0x14] = key.capsLock ? 0x01 : 0;
        state[0x90] = key.numLock ? 0x01 : 0;
        EXPECT_EQ(KeyTranslation::CharacterFromKeycode(key.keycode, state), key.expected);
    }
}
