/*
 * Runs a keyboard edit as a small state machine: a Begin call stores the start text and enters
 * kEditing, Update polls held keys and edits the text, and Enter, Escape, Finish or Cancel moves
 * to kFinished. Reading the result through GetInt, GetFloat or TakeText returns the box to kIdle,
 * which also stops it being drawn. InitKeyboard has to find a device before Update can see a key.
 */
#include "game/interface/EditorInputBox.h"

#include "game/interface/ConsoleOverlayState.h"
#include "game/world/HudQuads.h"

#include "core/TextPrinter.h"
#include "input/InputControlSet.h"
#include "input/InputDevice.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/VirtualKeyTable.h"
#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace
{
constexpr float kEditorTextInset = 0.01f;
// Left edge at x, vertical centre at y.
constexpr std::uint32_t kEditorBoxTextAlignment = Gadget::kAlignCentreY;
// Magnitudes are held within what a negative 32-bit value can reach.
constexpr std::int64_t kEditorIntLimit = std::int64_t{1} << 31;

// The sign and where the digits begin.
std::size_t EditorNumberStart(const std::string& text, bool& negative)
{
    negative = !text.empty() && text[0] == '-';
    return negative ? 1 : 0;
}
} // namespace

void EditorInputBox::Begin(float atX, float atY, std::int32_t newKind, const std::string& startWith)
{
    x = atX;
    y = atY;
    kind_ = newKind;
    blinkTimer_ = 0.0f;
    // With the timer at zero, the first Update that gets past the console check forgets any
    // lastKey_ left from an earlier edit.
    repeatTimer_ = 0.0f;
    state_ = kEditing;
    text_ = startWith.substr(0, kMaxLength);
    // Copied after the cut to kMaxLength, so restoring the start text can't overfill the box.
    startText_ = text_;
    caret_ = '_';
}

void EditorInputBox::BeginEditInt(float atX, float atY, std::int32_t value)
{
    char printed[32];
    TextPrinter printer(printed, sizeof printed);
    printer.AppendSigned(value);
    Begin(atX, atY, kInteger, printed);
}

void EditorInputBox::BeginEditFloat(float atX, float atY, float value)
{
    // Room for the widest float in fixed notation.
    char printed[64];
    TextPrinter printer(printed, sizeof printed);
    printer.AppendFixed(value, 2);
    Begin(atX, atY, kDecimal, printed);
}

void EditorInputBox::BeginEditText(float atX, float atY, std::int32_t newKind, const char* startWith)
{
    Begin(atX, atY, newKind, startWith ? startWith : "");
}

void EditorInputBox::InitKeyboard()
{
    if (InputManager* input = GetInputManager())
        InitKeyboard(*input);
}

void EditorInputBox::InitKeyboard(InputManager& input)
{
    const InputDeviceList* slot = input.GetDeviceSlot(InputDeviceType::kKeyboard);
    keyboard_ = slot ? slot->GetDevice(0) : nullptr;
}

bool EditorInputBox::IsHeld(std::uint32_t keyCode) const
{
    // Without a keyboard no key counts as held, so Update still blinks the caret but types
    // nothing.
    return keyboard_ && keyboard_->GetValue(InputControlClass::kHeld, keyCode) != 0.0f;
}

void EditorInputBox::Update(float seconds)
{
    if (state_ != kEditing)
        return;
    // The timer counts down from 0.6, so the caret is blank until it falls below 0.3 and then
    // shows until the wrap. An open console freezes both timers, since the return below comes
    // before they move.
    caret_ = blinkTimer_ < kBlinkCycle * 0.5f ? '_' : ' ';
    if (IsConsoleOverlayOpen())
        return;
    blinkTimer_ -= seconds;
    if (blinkTimer_ < 0.0f)
        blinkTimer_ = kBlinkCycle;
    // While lastKey_ stays held and the delay runs, the return below blocks every other key too.
    // With updates of 0.06 s, a typed key leaves 0.15, then 0.09, 0.03 and -0.03, so it types
    // again on the third update. Releasing it lets the next key type at once.
    repeatTimer_ -= seconds;
    if (repeatTimer_ <= 0.0f)
        lastKey_ = kNoKey;
    // A held key types again only once its delay has run out.
    if (lastKey_ != kNoKey && IsHeld(lastKey_))
        return;
    lastKey_ = kNoKey;
    TypeHeldKeys();

    // Comes after TypeHeldKeys, so characters typed in this same update are discarded with the
    // rest of the edit.
    if (IsHeld(VirtualKeyTable::kEscape))
    {
        text_ = startText_;
        state_ = kFinished;
    }
    if (IsHeld(VirtualKeyTable::kBackspace))
    {
        Backspace();
        lastKey_ = VirtualKeyTable::kBackspace;
    }
    if (IsHeld(VirtualKeyTable::kReturn))
        state_ = kFinished;
}

void EditorInputBox::TypeHeldKeys()
{
    // Each accepted key that is held types in the same pass, and lastKey_ keeps the last of them:
    // 1 and 2 held together add "12" and leave '2' as the key to wait for.
    const auto typeIfHeld = [this](std::uint32_t keyCode, char c) {
        if (!IsHeld(keyCode))
            return;
        TypeChar(c);
        lastKey_ = keyCode;
    };
    // Digit and letter key codes equal the character codes of '0' to '9' and 'A' to 'Z', so one
    // number serves for both.
    for (std::uint32_t digit = 0; digit < 10; ++digit)
        typeIfHeld('0' + digit, static_cast<char>('0' + digit));
    typeIfHeld(VirtualKeyTable::kMinus, '-');
    if (kind_ == kDecimal || kind_ == kText)
        typeIfHeld(VirtualKeyTable::kPeriod, '.');
    if (kind_ != kText)
        return;
    const char firstLetter = IsHeld(VirtualKeyTable::kShift) ? 'A' : 'a';
    for (std::uint32_t letter = 0; letter < 26; ++letter)
        typeIfHeld('A' + letter, static_cast<char>(firstLetter + letter));
    typeIfHeld(VirtualKeyTable::kSpace, ' ');
    typeIfHeld(VirtualKeyTable::kComma, ',');
}

void EditorInputBox::TypeChar(char c)
{
    if (text_.size() < kMaxLength)
        text_.push_back(c);
    // The delay restarts even when the box is full and nothing was added.
    repeatTimer_ = kRepeatDelay;
    caret_ = '_';
}

void EditorInputBox::Backspace()
{
    if (!text_.empty())
        text_.pop_back();
    repeatTimer_ = kRepeatDelay;
    caret_ = '_';
}

void EditorInputBox::Cancel()
{
    if (state_ != kEditing)
        return;
    text_ = startText_;
    state_ = kFinished;
}

void EditorInputBox::Finish()
{
    if (state_ == kEditing)
        state_ = kFinished;
}

const std::string& EditorInputBox::TakeText()
{
    // Only the state changes; the returned reference is to the member itself, so its contents
    // change when the next edit begins.
    state_ = kIdle;
    return text_;
}

std::int32_t EditorInputBox::GetInt()
{
    state_ = kIdle;
    if (kind_ != kInteger || text_.empty())
        return 0;
    bool negative = false;
    // Clamping after each digit keeps the 64-bit sum from overflowing however long the text is.
    // "99999999999" sticks at 2147483648 and returns 2147483647; with a minus sign it returns
    // -2147483648.
    std::int64_t value = 0;
    // Characters are taken as digits unchecked, as typed.
    for (std::size_t index = EditorNumberStart(text_, negative); index < text_.size(); ++index)
        value = std::clamp<std::int64_t>(value * 10 + (text_[index] - '0'), -kEditorIntLimit, kEditorIntLimit);
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

float EditorInputBox::GetFloat()
{
    state_ = kIdle;
    if (kind_ != kDecimal || text_.empty())
        return 0.0f;
    bool negative = false;
    double value = 0.0;
    // Weight of the current decimal place, cut to a tenth before each fraction digit: "-12.5"
    // builds 12, adds 5 * 0.1 and returns -12.5.
    double scale = 1.0;
    bool fraction = false;
    for (std::size_t index = EditorNumberStart(text_, negative); index < text_.size(); ++index)
    {
        const char c = text_[index];
        if (c == '.')
        {
            fraction = true;
            continue;
        }
        if (fraction)
        {
            scale *= 0.1;
            value += (c - '0') * scale;
        }
        else
        {
            // Held within float range at each digit, so the final cast from double can't overflow.
            value = std::clamp(value * 10.0 + (c - '0'), -static_cast<double>(FLT_MAX),
                               static_cast<double>(FLT_MAX));
        }
    }
    return static_cast<float>(negative ? -value : value);
}

void EditorInputBox::Draw() const
{
    // A finished box is still drawn until its result is read.
    if (state_ == kIdle)
        return;
    PrepareDrawing();
    HudQuads& quads = HudQuads::Instance();
    quads.DrawQuad(kRowQuad, {x, y - capHeight, 0.0f, 0.0f}, false);
    quads.DrawQuad(kRowQuad, {x, y, 0.0f, 0.0f}, false);
    if (font)
    {
        const float at[2] = {x + kEditorTextInset, y + rowHeight * 0.5f};
        // The typed text is never a format.
        font->DrawFormatAt(at, kEditorBoxTextAlignment, "%s%c", text_.c_str(), caret_);
    }
    quads.DrawQuad(kRowQuad, {x, y + rowHeight, 0.0f, 0.0f}, false);
}
