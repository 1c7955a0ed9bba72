/*
 * Lets the player give flight actions other keys and keeps the result in the flight screen's key
 * buttons, which are the only store of the live bindings. Update drives it: a clicked action
 * starts a capture, and the next fresh key press ends it and goes to Assign. Labels are drawn from
 * the flight buttons, so they have to be redrawn after a change. Saved bindings go through
 * WriteBindings and LoadBindings, and wait in pending_ while the flight screen does not exist.
 * ExpandKeyPlaceholders puts the current key labels into other texts.
 */
#include "game/app/KeyBindingScreen.h"

#include "game/app/GameOptions.h"
#include "game/app/MarkupLine.h"
#include "game/app/WideText.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "core/DataElement.h"
#include "core/ElementAttributes.h"
#include "core/String.h"
#include "input/Keyboard.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// Pairs a key code with the name that, after "translate", forms its translation key. A code
// without an entry cannot be captured, because GetPressedKey rejects it.
struct KeyBindingKeyName
{
    std::int32_t code;
    const char* name;
};

// Windows virtual-key codes, searched in order.
constexpr KeyBindingKeyName kKeyBindingKeyNames[] = {
    {8, "TolvVK_BACKSPACE"}, {9, "TolvVK_TAB"}, {13, "TolvVK_RETURN"}, {16, "TolvVK_SHIFT"}, {17, "TolvVK_CTRL"},
    {18, "TolvVK_ALT"}, {19, "TolvVK_PAUSE"}, {27, "TolvVK_ESCAPE"}, {32, "TolvVK_SPACE"}, {33, "TolvVK_PAGEUP"},
    {34, "TolvVK_PAGEDOWN"}, {35, "TolvVK_END"}, {36, "TolvVK_HOME"}, {37, "TolvVK_LEFT"}, {38, "TolvVK_UP"},
    {39, "TolvVK_RIGHT"}, {40, "TolvVK_DOWN"}, {45, "TolvVK_INSERT"}, {46, "TolvVK_DELETE"}, {48, "TolvVK_0"},
    {49, "TolvVK_1"}, {50, "TolvVK_2"}, {51, "TolvVK_3"}, {52, "TolvVK_4"}, {53, "TolvVK_5"}, {54, "TolvVK_6"},
    {55, "TolvVK_7"}, {56, "TolvVK_8"}, {57, "TolvVK_9"}, {65, "TolvVK_A"}, {66, "TolvVK_B"}, {67, "TolvVK_C"},
    {68, "TolvVK_D"}, {69, "TolvVK_E"}, {70, "TolvVK_F"}, {71, "TolvVK_G"}, {72, "TolvVK_H"}, {73, "TolvVK_I"},
    {74, "TolvVK_J"}, {75, "TolvVK_K"}, {76, "TolvVK_L"}, {77, "TolvVK_M"}, {78, "TolvVK_N"}, {79, "TolvVK_O"},
    {80, "TolvVK_P"}, {81, "TolvVK_Q"}, {82, "TolvVK_R"}, {83, "TolvVK_S"}, {84, "TolvVK_T"}, {85, "TolvVK_U"},
    {86, "TolvVK_V"}, {87, "TolvVK_W"}, {88, "TolvVK_X"}, {89, "TolvVK_Y"}, {90, "TolvVK_Z"},
    {96, "TolvVK_NUMPAD0"}, {97, "TolvVK_NUMPAD1"}, {98, "TolvVK_NUMPAD2"}, {99, "TolvVK_NUMPAD3"},
    {100, "TolvVK_NUMPAD4"}, {101, "TolvVK_NUMPAD5"}, {102, "TolvVK_NUMPAD6"}, {103, "TolvVK_NUMPAD7"},
    {104, "TolvVK_NUMPAD8"}, {105, "TolvVK_NUMPAD9"}, {106, "TolvVK_MULTIPLY"}, {107, "TolvVK_ADD"},
    {109, "TolvVK_SUBTRACT"}, {110, "TolvVK_DECIMAL"}, {111, "TolvVK_DIVIDE"}, {112, "TolvVK_F1"},
    {113, "TolvVK_F2"}, {114, "TolvVK_F3"}, {115, "TolvVK_F4"}, {116, "TolvVK_F5"}, {117, "TolvVK_F6"},
    {118, "TolvVK_F7"}, {119, "TolvVK_F8"}, {120, "TolvVK_F9"}, {121, "TolvVK_F10"}, {122, "TolvVK_F11"},
    {123, "TolvVK_F12"}, {124, "TolvVK_F13"}, {125, "TolvVK_F14"}, {126, "TolvVK_F15"}, {127, "TolvVK_F16"},
    {128, "TolvVK_F17"}, {129, "TolvVK_F18"}, {130, "TolvVK_F19"}, {131, "TolvVK_F20"}, {132, "TolvVK_F21"},
    {133, "TolvVK_F22"}, {134, "TolvVK_F23"}, {135, "TolvVK_F24"}, {160, "TolvVK_LEFTSHIFT"},
    {161, "TolvVK_RIGHTSHIFT"}, {162, "TolvVK_LEFTCTRL"}, {163, "TolvVK_RIGHTCTRL"}, {164, "TolvVK_LEFTALT"},
    {165, "TolvVK_RIGHTALT"}, {186, "TolvVK_SEMICOLON"}, {187, "TolvVK_EQUALS"}, {188, "TolvVK_COMMA"},
    {189, "TolvVK_MINUS"}, {190, "TolvVK_PERIOD"}, {191, "TolvVK_SLASH"}, {192, "TolvVK_GRAVE"},
    {219, "TolvVK_LBRACKET"}, {220, "TolvVK_BACKSLASH"}, {221, "TolvVK_RBRACKET"}, {222, "TolvVK_APOSTROPHE"},
};

// The position decides the action number, so entries must not be reordered or inserted in the
// middle: index 0 is 311, H_ACTION_BOOST at index 3 is 314, and the last, at index 20, is 331.
constexpr const char* kKeyBindingActionNames[] = {
    "H_ACTION_FIRE",          "H_ACTION_ACC",           "H_ACTION_DEC",          "H_ACTION_BOOST",
    "H_ACTION_NEAREST_TARGET", "H_ACTION_CHANGE_WEAPON", "H_ACTION_EN_TO_SHIELD", "H_ACTION_EN_TO_ENGINE",
    "H_ACTION_EN_TO_CANNON",  "H_ACTION_LINKED_FIRE",   "H_ACTION_NEXT_TARGET",  "H_ACTION_PREV_TARGET",
    "H_ACTION_NEXT_ITEM",     "H_ACTION_PREV_ITEM",     "H_ACTION_FAKE_OPEN_MAP", "H_ACTION_OPEN_GAME_MENU",
    "H_ACTION_SWITCH_CAMERA", "H_ACTION_ROLL_LEFT",     "H_ACTION_ROLL_RIGHT",   "H_ACTION_SKIP_DIALOGUE",
    "H_ACTION_NEXT_MISSION_TARGET"};
// The flight command of the table's first name; the others follow in order.
constexpr std::int32_t kKeyBindingFirstAction = 311;
// The action number follows the prefix, as in "kbdbtn_314". Changing it makes bindings saved
// earlier unreadable.
constexpr const char* kKeyBindingAttributePrefix = "kbdbtn_";
constexpr const char16_t kKeyBindingBlink[] = u"\uE001blink=0.5\uE001";

// Compares without regard to the case of ASCII letters. The lengths are compared first, which also
// keeps the loop within both strings.
bool KeyBindingSameName(std::string_view left, const char* right)
{
    if (left.size() != std::strlen(right))
        return false;
    for (std::size_t index = 0; index < left.size(); ++index)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(left[index]) != lower(right[index]))
            return false;
    }
    return true;
}

void KeyBindingAppend(WString& text, const WString& more)
{
    text.Append(more.CStr(), more.Length());
}

// The code point at index and the units it takes; a lone surrogate is one
// code point of its own.
char32_t KeyBindingCodePointAt(const WString& text, std::uint32_t index, std::uint32_t& units)
{
    const char16_t first = text[index];
    if (first >= 0xD800 && first <= 0xDBFF && index + 1 < text.Length())
    {
        const char16_t second = text[index + 1];
        if (second >= 0xDC00 && second <= 0xDFFF)
        {
            units = 2;
            // Each half of the pair carries ten bits. For D83D DE00 this is 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
        }
    }
    units = 1;
    return first;
}
} // namespace

KeyBindingScreen& KeyBindingScreen::Instance()
{
    static KeyBindingScreen instance(InterfaceManager::Instance(), GameOptions::Instance());
    return instance;
}

KeyBindingScreen::KeyBindingScreen(InterfaceManager& interface, GameOptions& options)
    : interface_(interface), options_(options)
{
}

// Returns null for a code outside the table, 0 included, and callers use that as the test for a
// known key.
const char* KeyBindingScreen::GetKeyName(std::int32_t code)
{
    for (const KeyBindingKeyName& entry : kKeyBindingKeyNames)
    {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

// Returns -1 for an unknown name, which no action number in the table can equal.
std::int32_t KeyBindingScreen::FindActionByName(std::string_view name)
{
    for (std::size_t index = 0; index < std::size(kKeyBindingActionNames); ++index)
    {
        if (KeyBindingSameName(name, kKeyBindingActionNames[index]))
            return kKeyBindingFirstAction + static_cast<std::int32_t>(index);
    }
    return -1;
}

// Code 0 means that no key is assigned and has its own text, as does a code without a name. Code
// 65 is looked up as "translateTolvVK_A".
WString KeyBindingScreen::GetKeyLabel(std::int32_t code)
{
    if (code == 0)
        return Translate("translateKbdNotAssigned");
    const char* name = GetKeyName(code);
    if (!name)
        return Translate("translateKbdUnknownTolvVK");
    String key("translate");
    key.Append(name, static_cast<std::uint32_t>(std::strlen(name)));
    return Translate(key.CStr());
}

// Looks only at the newest event in the list and returns 0 unless it is the first press of a key
// in the table. A press followed by a release in the same list therefore gives 0.
std::int32_t KeyBindingScreen::GetPressedKey() const
{
    const Keyboard* keyboard = interface_.GetKeyboard();
    if (!keyboard || keyboard->GetKeyEvents().empty())
        return 0;
    const std::uint32_t code = keyboard->GetKeyEvents().back();
    // The key's record holds its last event: still held after a press,
    // released after a release; a repeat only marks it.
    const KeyRecord& record = keyboard->GetKeyRecord(code);
    // Repeats are refused so that a key already held down when the capture starts is not taken as
    // the choice.
    if (record.state != KeyRecord::kHeld || record.repeatFlag != 0)
        return 0;
    const auto key = static_cast<std::int32_t>(code);
    return key != 0 && GetKeyName(key) ? key : 0;
}

void KeyBindingScreen::Update()
{
    // Done before the screen check, because loaded bindings must take effect even if this screen
    // is never opened.
    if (!pending_.empty())
        ApplyPending();
    if (interface_.GetCurrentScreenId() != kScreen)
        return;
    if (captureAction_ != 0)
    {
        if (const std::int32_t key = GetPressedKey())
        {
            // Copied first, since StopCapture sets captureAction_ to 0.
            const std::int32_t action = captureAction_;
            StopCapture();
            Assign(action, key);
        }
    }
    const std::int32_t action = interface_.pendingAction;
    // This action belongs to a button of the screen itself; any other action except 0 names the
    // binding to capture.
    if (action == ActionIds::kDefaultKeys)
    {
        if (captureAction_ != 0)
            StopCapture();
        ResetToDefaults();
        RedrawAll();
    }
    else if (action != 0)
    {
        BeginCapture(action);
    }
    // The action is consumed here; left in place it would start the capture again on every call.
    interface_.pendingAction = 0;
}

// Drops a running capture without assigning anything, then brings back the screen's own shortcuts
// and all labels.
void KeyBindingScreen::Refresh()
{
    captureAction_ = 0;
    SetShortcutsSuspended(false);
    RedrawAll();
}

// Ends a running capture first, so at most one label is waiting for a key. If no button carries
// the action, the old capture is still ended and no new one begins.
void KeyBindingScreen::BeginCapture(std::int32_t action)
{
    if (captureAction_ != 0)
        StopCapture();
    const InterfaceScreen* screen = GetScreen(kScreen);
    InterfaceButton* button = screen && action != 0 ? screen->FindButtonByAction(action) : nullptr;
    if (!button)
        return;
    captureAction_ = action;
    // From here a key press is a choice; without this it could also trigger one of the screen's
    // own buttons.
    SetShortcutsSuspended(true);
    DrawLabel(*button);
}

void KeyBindingScreen::StopCapture()
{
    const std::int32_t action = captureAction_;
    // Must be 0 before the label is redrawn, or DrawLabel would show the blinking text again.
    captureAction_ = 0;
    SetShortcutsSuspended(false);
    RedrawLabelOf(action);
}

// Gives the key to the action and takes it from other rebindable actions, in one pass over the
// flight buttons. If 314 holds key 32 and 311 is given 32, then 311 gets 32 and 314 gets 0, which
// is shown as not assigned. Does nothing unless both screens exist.
void KeyBindingScreen::Assign(std::int32_t action, std::int32_t key)
{
    InterfaceScreen* flight = GetScreen(kFlightScreen);
    if (action == 0 || !flight || !GetScreen(kScreen))
        return;
    for (std::size_t index = 0; index < flight->keyButtons.GetCount(); ++index)
    {
        // A default key of 0 marks a button that cannot be rebound; it is passed over even if it
        // uses the same key.
        InterfaceButton& button = *flight->keyButtons.GetAt(index);
        if (button.action == 0 || button.defaultKeyboardButton == 0)
            continue;
        if (button.action == action)
        {
            SetKey(button, key);
            RedrawLabelOf(button.action);
        }
        else if (button.keyboardButton == key)
        {
            SetKey(button, 0);
            RedrawLabelOf(button.action);
        }
    }
    options_.changed = 1;
}

// Covers only rebindable buttons and leaves the labels alone, so a caller with the screen open has
// to redraw them.
void KeyBindingScreen::ResetToDefaults()
{
    InterfaceScreen* flight = GetScreen(kFlightScreen);
    if (!flight)
        return;
    for (std::size_t index = 0; index < flight->keyButtons.GetCount(); ++index)
    {
        InterfaceButton& button = *flight->keyButtons.GetAt(index);
        if (button.action != 0 && button.defaultKeyboardButton != 0 &&
            button.keyboardButton != button.defaultKeyboardButton)
            SetKey(button, button.defaultKeyboardButton);
    }
    options_.changed = 1;
}

// Affects the screen's own buttons, meaning those without an action and the one for the default
// keys. The key is restored from the default and not from a saved copy, so repeated calls with the
// same value do no harm.
void KeyBindingScreen::SetShortcutsSuspended(bool suspended)
{
    const InterfaceScreen* screen = GetScreen(kScreen);
    if (!screen)
        return;
    for (std::size_t index = 0; index < screen->buttons.GetCount(); ++index)
    {
        InterfaceButton& button = *screen->buttons.GetAt(index);
        if ((button.action == 0 || button.action == ActionIds::kDefaultKeys) && button.defaultKeyboardButton != 0)
            button.keyboardButton = suspended ? 0 : button.defaultKeyboardButton;
    }
}

// Builds the caption from the button's translated text on the left and the bound key on the right.
// The key comes from the flight button with the same action, not from the button being drawn.
// Without such a flight button the caption stays as it was.
void KeyBindingScreen::DrawLabel(InterfaceButton& button) const
{
    if (button.action == 0 || button.action == ActionIds::kDefaultKeys)
        return;
    const InterfaceScreen* flight = GetScreen(kFlightScreen);
    const InterfaceButton* bound = flight ? FindBoundButton(*flight, button.action) : nullptr;
    if (!bound)
        return;
    WString right;
    if (captureAction_ == button.action)
    {
        // The array size counts the closing zero, which must not end up in the text.
        right.Assign(kKeyBindingBlink, static_cast<std::uint32_t>(std::size(kKeyBindingBlink) - 1));
        KeyBindingAppend(right, Translate("translateKbdAssigning"));
    }
    else
    {
        right = GetKeyLabel(bound->keyboardButton);
    }
    WString left;
    if (!button.text.IsEmpty())
        left = Translate(button.text.CStr());

    button.caption = MarkupLine(button.font, button.CaptionWidth(), left, right);
}

void KeyBindingScreen::RedrawAll() const
{
    const InterfaceScreen* screen = GetScreen(kScreen);
    if (!screen)
        return;
    for (std::size_t index = 0; index < screen->buttons.GetCount(); ++index)
        DrawLabel(*screen->buttons.GetAt(index));
}

void KeyBindingScreen::RedrawLabelOf(std::int32_t action) const
{
    const InterfaceScreen* screen = GetScreen(kScreen);
    if (InterfaceButton* button = screen && action != 0 ? screen->FindButtonByAction(action) : nullptr)
        DrawLabel(*button);
}

// Called by each Update while bindings are waiting, and returns without dropping them until the
// flight screen exists.
void KeyBindingScreen::ApplyPending()
{
    if (!GetScreen(kFlightScreen))
        return;
    // The reset comes first because only changed keys are saved: an action missing from pending_
    // has to have its default.
    ResetToDefaults();
    for (const auto& [action, key] : pending_)
        Bind(action, key);
    pending_.clear();
}

// Writes only the keys that differ from their default, so a missing attribute means the default
// key. An action whose key was taken away is written with 0, which keeps it unassigned after
// loading.
void KeyBindingScreen::WriteBindings(DataElement& element) const
{
    const InterfaceScreen* flight = GetScreen(kFlightScreen);
    if (!flight)
        return;
    for (std::size_t index = 0; index < flight->keyButtons.GetCount(); ++index)
    {
        const InterfaceButton& button = *flight->keyButtons.GetAt(index);
        if (button.action == 0 || button.defaultKeyboardButton == 0 ||
            button.keyboardButton == button.defaultKeyboardButton)
            continue;
        // Large enough: seven characters of prefix, at most eleven for the number and the closing
        // zero make 19.
        char name[32];
        std::snprintf(name, sizeof(name), "%s%d", kKeyBindingAttributePrefix, button.action);
        element.AddI32(name, button.keyboardButton);
    }
}

// Replaces all bindings with the saved ones: "kbdbtn_314" holding 32 gives action 314 the key 32.
// The keys are set at once if the flight screen exists, otherwise they wait in pending_.
void KeyBindingScreen::LoadBindings(const DataElement& element)
{
    ResetToDefaults();
    // Bindings still waiting from an earlier load must not mix with the new ones.
    pending_.clear();
    const bool flightShown = GetScreen(kFlightScreen) != nullptr;
    ElementAttributes attributes(&element);
    const std::size_t prefixLength = std::strlen(kKeyBindingAttributePrefix);
    for (std::uint32_t index = 0; index < element.GetAttributeCount(); ++index)
    {
        const DataAttribute* attribute = element.GetAttribute(static_cast<std::int32_t>(index));
        // A missing attribute becomes an empty name, which fails the prefix test below.
        const char* name = attribute ? attribute->GetName().CStr() : "";
        std::int32_t action = 0;
        if (std::strncmp(name, kKeyBindingAttributePrefix, prefixLength) != 0 ||
            !ParseLeadingInt(name + prefixLength, action))
            continue;
        const std::int32_t key = attributes.GetInt(name);
        if (flightShown)
            Bind(action, key);
        else
            pending_[action] = key;
    }
}

// Replaces each action name between two delimiters with the label of its current key; everything
// else is copied unchanged. Take "Press |H_ACTION_FIRE| now", with | for a delimiter of one unit:
// start is 6 and index ends at 21, so the result is "Press ", the label, and then the rest from
// 21.
void KeyBindingScreen::ExpandKeyPlaceholders(WString& text) const
{
    const InterfaceScreen* flight = GetScreen(kFlightScreen);
    if (!flight)
        return;
    WString result;
    std::uint32_t copied = 0;
    bool replaced = false;
    const std::uint32_t length = text.Length();
    std::uint32_t index = 0;
    while (index < length)
    {
        std::uint32_t units = 1;
        if (KeyBindingCodePointAt(text, index, units) != kMarkupDelimiter)
        {
            index += units;
            continue;
        }
        const std::uint32_t start = index;
        index += units;
        // Names are ASCII; a wider code point can match none of them.
        std::string name;
        bool closed = false;
        while (index < length && !closed)
        {
            const char32_t codePoint = KeyBindingCodePointAt(text, index, units);
            index += units;
            closed = codePoint == kMarkupDelimiter;
            if (!closed)
                name.push_back(codePoint < 0x80 ? static_cast<char>(codePoint) : '?');
        }
        // A delimiter without a partner ends the search; the text from copied onwards is still
        // appended below.
        if (!closed)
            break;
        const std::int32_t action = FindActionByName(name);
        const InterfaceButton* button = action >= 0 ? FindBoundButton(*flight, action) : nullptr;
        // An unknown or unbound name stays in the text with its delimiters, because copied has not
        // moved. Its closing delimiter is used up and does not open the next name.
        if (!button)
            continue;
        result.Append(text.CStr() + copied, start - copied);
        KeyBindingAppend(result, GetKeyLabel(button->keyboardButton));
        copied = index;
        replaced = true;
    }
    // Without a replacement the caller's text is not touched.
    if (!replaced)
        return;
    result.Append(text.CStr() + copied, length - copied);
    // Assigned last, since the appends above read from the old text.
    text = result;
}

InterfaceScreen* KeyBindingScreen::GetScreen(std::int32_t id) const
{
    return interface_.FindScreen(id);
}

// Returns the first rebindable button with the action, or null. Buttons whose default key is 0 do
// not count, the same rule as in Assign and WriteBindings.
InterfaceButton* KeyBindingScreen::FindBoundButton(const InterfaceScreen& flight, std::int32_t action) const
{
    for (std::size_t index = 0; index < flight.keyButtons.GetCount(); ++index)
    {
        InterfaceButton* button = flight.keyButtons.GetAt(index);
        if (button->action == action && button->defaultKeyboardButton != 0)
            return button;
    }
    return nullptr;
}

// Changes to a flight binding go through here, so that the context action's button on the movie
// screen keeps the same key as the one in flight.
void KeyBindingScreen::SetKey(InterfaceButton& button, std::int32_t key) const
{
    button.keyboardButton = key;
    if (button.action != ActionIds::kContext)
        return;
    const InterfaceScreen* movie = GetScreen(kMovieScreen);
    InterfaceButton* copy = movie ? movie->FindButtonByAction(ActionIds::kContext) : nullptr;
    // The copy follows only if it has a default key itself.
    if (copy && copy->defaultKeyboardButton != 0)
        copy->keyboardButton = key;
}

// Sets a loaded key without taking it from other actions, as Assign would, and without redrawing
// labels. An action with no rebindable button is ignored.
void KeyBindingScreen::Bind(std::int32_t action, std::int32_t key) const
{
    const InterfaceScreen* flight = GetScreen(kFlightScreen);
    if (InterfaceButton* button = flight ? FindBoundButton(*flight, action) : nullptr)
        SetKey(*button, key);
}
