#include "PlayerInput.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace
{
// Between a press and its release: long enough for a program at a few
// frames a second to see the button held on one of its frames. A key is
// let go sooner, as a player taps it: the game takes a key pressed and
// released between two of its frames.
constexpr std::chrono::milliseconds kHoldTime{1000};
constexpr std::chrono::milliseconds kKeyHoldTime{150};
// Between the movements of one gesture, so that each is an event of its own.
constexpr std::chrono::milliseconds kStepTime{30};
// Keysyms of Unicode characters beyond Latin-1 are the code with this bit.
constexpr KeySym kUnicodeKeysym = 0x01000000;
// Given to a program to read a changed keyboard mapping before the keys
// that use it, and to read the keys before the mapping changes again.
constexpr std::chrono::milliseconds kMappingTime{1000};

KeySym KeysymOf(char32_t character)
{
    // Latin-1's printable characters are their own keysyms.
    const bool latin = (character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF);
    return latin ? static_cast<KeySym>(character) : (kUnicodeKeysym | character);
}

// The keyboard's mapping, and its key codes without any key symbol.
struct KeyboardMap
{
    explicit KeyboardMap(Display* display)
    {
        XDisplayKeycodes(display, &first, &last);
        KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
        if (map == nullptr)
            return;
        symbols.assign(map, map + static_cast<std::ptrdiff_t>(last - first + 1) * perCode);
        XFree(map);
        for (int code = first; code <= last; ++code)
        {
            const auto begin = symbols.begin() + static_cast<std::ptrdiff_t>(code - first) * perCode;
            if (std::all_of(begin, begin + perCode, [](KeySym symbol) { return symbol == NoSymbol; }))
                spare.push_back(static_cast<KeyCode>(code));
        }
    }

    // A key that types the symbol without Shift; 0 when none does.
    KeyCode PlainKey(KeySym symbol) const
    {
        for (int code = first; code <= last && perCode > 0; ++code)
            if (symbols[static_cast<std::size_t>(code - first) * static_cast<std::size_t>(perCode)] == symbol)
                return static_cast<KeyCode>(code);
        return 0;
    }

    int first = 0;
    int last = 0;
    int perCode = 0;
    std::vector<KeySym> symbols;
    std::vector<KeyCode> spare;
};
} // namespace

PlayerInput::PlayerInput(const XConnection& connection)
    : display_(connection.Get())
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    available_ = display_ != nullptr && XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor);
}

void PlayerInput::Flush() const
{
    XSync(display_, False);
}

void PlayerInput::MoveTo(int x, int y) const
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    Flush();
}

void PlayerInput::MoveBy(int dx, int dy) const
{
    const int middleX = DisplayWidth(display_, DefaultScreen(display_)) / 2;
    const int middleY = DisplayHeight(display_, DefaultScreen(display_)) / 2;
    // Back to the middle first: a move to where the pointer already is
    // makes no event.
    MoveTo(middleX, middleY);
    std::this_thread::sleep_for(kStepTime);
    MoveTo(middleX + dx, middleY + dy);
    std::this_thread::sleep_for(kStepTime);
    MoveTo(middleX, middleY);
}

void PlayerInput::PointInCapturedWindow(int x, int y) const
{
    const int middleX = DisplayWidth(display_, DefaultScreen(display_)) / 2;
    const int middleY = DisplayHeight(display_, DefaultScreen(display_)) / 2;
    MoveBy(-middleX, -middleY);
    MoveBy(-middleX, -middleY);
    // Each movement stays within the screen.
    for (int movedX = 0, movedY = 0; movedX < x || movedY < y;)
    {
        const int dx = std::min(x - movedX, middleX - 1);
        const int dy = std::min(y - movedY, middleY - 1);
        MoveBy(dx, dy);
        movedX += dx;
        movedY += dy;
    }
}

void PlayerInput::Push(int dx, int dy) const
{
    const int reachX = DisplayWidth(display_, DefaultScreen(display_)) / 2 - 1;
    const int reachY = DisplayHeight(display_, DefaultScreen(display_)) / 2 - 1;
    // Each movement stays within the screen.
    while (dx != 0 || dy != 0)
    {
        const int stepX = std::clamp(dx, -reachX, reachX);
        const int stepY = std::clamp(dy, -reachY, reachY);
        MoveBy(stepX, stepY);
        dx -= stepX;
        dy -= stepY;
    }
}

void PlayerInput::ClickInCapturedWindow(int x, int y) const
{
    PointInCapturedWindow(x, y);
    std::this_thread::sleep_for(kHoldTime);
    Click(1);
}

void PlayerInput::Button(int button, bool down) const
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Flush();
}

void PlayerInput::Click(int button) const
{
    Button(button, true);
    std::this_thread::sleep_for(kHoldTime);
    Button(button, false);
}

void PlayerInput::ClickAt(int x, int y, int button) const
{
    MoveTo(x, y);
    // The program sees the pointer over the target before the press.
    std::this_thread::sleep_for(kHoldTime);
    Click(button);
}

void PlayerInput::Key(KeySym key, bool down) const
{
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
    Flush();
}

bool PlayerInput::Type(const std::u32string& text) const
{
    const KeyboardMap keyboard(display_);
    if (keyboard.spare.empty())
        return false;
    // A program reads a key with the mapping it knows when it reads the key,
    // so the characters are given spare keys a batch at a time, all before
    // the batch is typed, and taken back once it was.
    std::size_t start = 0;
    while (start < text.size())
    {
        std::map<char32_t, KeyCode> keys;
        std::vector<KeyCode> bound;
        std::size_t end = start;
        for (; end < text.size(); ++end)
        {
            const char32_t character = text[end];
            if (keys.count(character) != 0)
                continue;
            const KeySym symbol = KeysymOf(character);
            if (const KeyCode plain = keyboard.PlainKey(symbol); plain != 0)
            {
                keys[character] = plain;
                continue;
            }
            if (bound.size() == keyboard.spare.size())
                break;
            KeySym symbols[2] = {symbol, symbol};
            XChangeKeyboardMapping(display_, keyboard.spare[bound.size()], 2, symbols, 1);
            keys[character] = keyboard.spare[bound.size()];
            bound.push_back(keyboard.spare[bound.size()]);
        }
        Flush();
        std::this_thread::sleep_for(kMappingTime);
        for (std::size_t index = start; index < end; ++index)
        {
            XTestFakeKeyEvent(display_, keys[text[index]], True, CurrentTime);
            XTestFakeKeyEvent(display_, keys[text[index]], False, CurrentTime);
            Flush();
            std::this_thread::sleep_for(kStepTime);
        }
        std::this_thread::sleep_for(kMappingTime);
        KeySym none[2] = {NoSymbol, NoSymbol};
        for (const KeyCode code : bound)
            XChangeKeyboardMapping(display_, code, 2, none, 1);
        Flush();
        start = end;
    }
    return true;
}

void PlayerInput::Tap(KeySym key) const
{
    Key(key, true);
    std::this_thread::sleep_for(kKeyHoldTime);
    Key(key, false);
}

void PlayerInput::ToggleConsole() const
{
    Key(XK_Control_L, true);
    Tap(XK_grave);
    std::this_thread::sleep_for(kHoldTime);
    Key(XK_Control_L, false);
}

void PlayerInput::EnterConsoleCommand(const std::string& line) const
{
    ToggleConsole();
    for (const char letter : line)
    {
        const bool capital = letter >= 'A' && letter <= 'Z';
        if (capital)
            Key(XK_Shift_L, true);
        Tap(letter == ' ' ? XK_space : static_cast<KeySym>(letter));
        if (capital)
            Key(XK_Shift_L, false);
    }
    Tap(XK_Return);
    ToggleConsole();
}
