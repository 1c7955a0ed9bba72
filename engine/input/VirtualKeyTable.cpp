/*
 * Answers lookups from a key code to its name and key class, and from a class number to the class
 * name. The keys are written as a sparse list, which is expanded during compilation into an array
 * indexed by code, so a lookup is one bounds check and one index. Codes absent from the list keep
 * the default name and class. The tables are constant, so no setup call has to come first.
 */
#include "input/VirtualKeyTable.h"

#include <array>

namespace
{
    // One row of the sparse list; keyClass is an index into kClassNames.
    struct NamedKey
    {
        std::uint32_t code;
        const char* name;
        std::uint32_t keyClass;
    };

    // The codes are Windows virtual-key codes, so digits and capital letters equal their ASCII
    // values: 0x41 is "A". Rows may stand in any order because each is placed by its code, but if
    // a code were listed twice the later row would win. Gaps such as 0x0A and 0x6C are simply left
    // out.
    constexpr NamedKey kNamedKeys[] = {
        {0x08, "Backspace", 5},
        {0x09, "Tab", 5},
        {0x0C, "Clear", 11},
        {0x0D, "Return", 8},
        {0x10, "Shift", 5},
        {0x11, "Control", 5},
        {0x12, "Alt", 5},
        {0x13, "Pause", 11},
        {0x14, "CapsLock", 5},
        {0x15, "KANA", 11},
        {0x16, "JUNJA", 11},
        {0x17, "FINAL", 11},
        {0x18, "HANJA", 11},
        {0x19, "KANJI", 11},
        {0x1B, "Escape", 5},
        {0x1C, "Convert", 11},
        {0x1D, "Non Convert", 11},
        {0x1E, "Accept", 11},
        {0x1F, "Mode Change", 11},
        {0x20, "Space", 3},
        {0x21, "Page Up", 11},
        {0x22, "Page Down", 11},
        {0x23, "End", 11},
        {0x24, "Home", 11},
        {0x25, "Left", 9},
        {0x26, "Up", 9},
        {0x27, "Right", 9},
        {0x28, "Down", 9},
        {0x29, "Select", 11},
        {0x2A, "Print", 11},
        {0x2B, "Execute", 11},
        {0x2C, "Snapshot", 11},
        {0x2D, "Insert", 11},
        {0x2E, "Delete", 11},
        {0x2F, "Help", 11},
        {0x30, "0", 2},
        {0x31, "1", 2},
        {0x32, "2", 2},
        {0x33, "3", 2},
        {0x34, "4", 2},
        {0x35, "5", 2},
        {0x36, "6", 2},
        {0x37, "7", 2},
        {0x38, "8", 2},
        {0x39, "9", 2},
        {0x41, "A", 1},
        {0x42, "B", 1},
        {0x43, "C", 1},
        {0x44, "D", 1},
        {0x45, "E", 1},
        {0x46, "F", 1},
        {0x47, "G", 1},
        {0x48, "H", 1},
        {0x49, "I", 1},
        {0x4A, "J", 1},
        {0x4B, "K", 1},
        {0x4C, "L", 1},
        {0x4D, "M", 1},
        {0x4E, "N", 1},
        {0x4F, "O", 1},
        {0x50, "P", 1},
        {0x51, "Q", 1},
        {0x52, "R", 1},
        {0x53, "S", 1},
        {0x54, "T", 1},
        {0x55, "U", 1},
        {0x56, "V", 1},
        {0x57, "W", 1},
        {0x58, "X", 1},
        {0x59, "Y", 1},
        {0x5A, "Z", 1},
        {0x5B, "Left Windows", 6},
        {0x5C, "Right Windows", 6},
        {0x5D, "Application", 7},
        {0x5F, "Sleep", 5},
        {0x60, "Numpad 0", 10},
        {0x61, "Numpad 1", 10},
        {0x62, "Numpad 2", 10},
        {0x63, "Numpad 3", 10},
        {0x64, "Numpad 4", 10},
        {0x65, "Numpad 5", 10},
        {0x66, "Numpad 6", 10},
        {0x67, "Numpad 7", 10},
        {0x68, "Numpad 8", 10},
        {0x69, "Numpad 9", 10},
        {0x6A, "Multiple", 10},
        {0x6B, "Add", 10},
        {0x6D, "Subtract", 10},
        {0x6E, "Decimal", 10},
        {0x6F, "Divide", 10},
        {0x70, "F1", 4},
        {0x71, "F2", 4},
        {0x72, "F3", 4},
        {0x73, "F4", 4},
        {0x74, "F5", 4},
        {0x75, "F6", 4},
        {0x76, "F7", 4},
        {0x77, "F8", 4},
        {0x78, "F9", 4},
        {0x79, "F10", 4},
        {0x7A, "F11", 4},
        {0x7B, "F12", 4},
        {0x7C, "F13", 4},
        {0x7D, "F14", 4},
        {0x7E, "F15", 4},
        {0x7F, "F16", 4},
        {0x80, "F17", 4},
        {0x81, "F18", 4},
        {0x82, "F19", 4},
        {0x83, "F20", 4},
        {0x84, "F21", 4},
        {0x85, "F22", 4},
        {0x86, "F23", 4},
        {0x87, "F24", 4},
        {0x90, "Num Lock", 5},
        {0x91, "Scroll Lock", 11},
        {0x92, "NEC Equal", 3},
        {0xA0, "Left Shift", 5},
        {0xA1, "Right Shift", 5},
        {0xA2, "Left Control", 5},
        {0xA3, "Right Control", 5},
        {0xA4, "Left Alt", 5},
        {0xA5, "Right Alt", 5},
        {0xA6, "Back", 5},
        {0xA7, "Forward", 5},
        {0xA8, "Refresh", 5},
        {0xA9, "Stop", 5},
        {0xAA, "Search", 5},
        {0xAB, "Favs", 5},
        {0xAC, "Home Page", 5},
        {0xAD, "Vol Mute", 5},
        {0xAE, "Vol Down", 5},
        {0xAF, "Vol Up", 5},
        {0xB0, "Next Track", 5},
        {0xB1, "Prev Track", 5},
        {0xB2, "Stop Track", 5},
        {0xB3, "Play/Pause", 5},
        {0xB4, "Mail", 5},
        {0xB5, "Med", 5},
        {0xB6, "App 1", 7},
        {0xB7, "App 2", 7},
        {0xBA, "Semicolon", 3},
        {0xBB, "Equals", 3},
        {0xBC, "Comma", 3},
        {0xBD, "Minus", 3},
        {0xBE, "Period", 3},
        {0xBF, "Slash", 3},
        {0xC0, "Grave", 3},
        {0xDB, "Left Bracket", 3},
        {0xDC, "Back Slash", 3},
        {0xDD, "Right Bracket", 3},
        {0xDE, "Apostrophe", 3},
        {0xE5, "Process", 11},
        {0xE7, "Packet", 11},
    };

    // The position is the class number used in kNamedKeys: "Left" has class 9, which is "Arrows"
    // here. Reordering the names would relabel the keys. A name too many fails to compile, while
    // one too few would leave a null entry at the end.
    constexpr const char* kClassNames[VirtualKeyTable::kKeyClassCount] = {
        "None",   "Alphabet",    "Numerals", "Punctuation", "Function", "Control",
        "System", "Application", "Enter",    "Arrows",      "Numeric",  "Special",
    };

    // One slot of the expanded table; the defaults are what an unlisted code reports.
    struct KeyInfo
    {
        const char* name = "Unknown";
        std::uint32_t keyClass = 0;
    };

    // Evaluated while compiling, because kKeys is constexpr: a row whose code reached kCodeCount
    // would stop the build instead of writing out of range.
    constexpr std::array<KeyInfo, VirtualKeyTable::kCodeCount> BuildKeys()
    {
        std::array<KeyInfo, VirtualKeyTable::kCodeCount> keys{};
        // The row for 0x0D fills slot 13 with "Return" and class 8; slot 0x0A has no row and stays
        // "Unknown" with class 0.
        for (const NamedKey& named : kNamedKeys)
            keys[named.code] = {named.name, named.keyClass};
        return keys;
    }

    constexpr std::array<KeyInfo, VirtualKeyTable::kCodeCount> kKeys = BuildKeys();
}

namespace VirtualKeyTable
{
    const char* GetName(std::uint32_t code)
    {
        // Null means out of range only; an unlisted code in range, such as 0x6C, gives "Unknown".
        // The names are string literals, so callers never free them.
        return code < kCodeCount ? kKeys[code].name : nullptr;
    }

    std::uint32_t GetKeyClass(std::uint32_t code)
    {
        // 0 stands for both an unlisted code and one out of range. The result is a valid argument
        // for GetKeyClassName, which then returns "None" rather than null.
        return code < kCodeCount ? kKeys[code].keyClass : 0;
    }

    const char* GetKeyClassName(std::uint32_t keyClass)
    {
        // Only numbers from kKeyClassCount up give null.
        return keyClass < kKeyClassCount ? kClassNames[keyClass] : nullptr;
    }
}
