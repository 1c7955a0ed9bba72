/*
 * Keeps a keyboard state beside the base class's key records. Each update reads that state afresh,
 * key events then correct Shift in it, and the character of an event is worked out from the
 * corrected state. The sided modifier codes bypass both and are asked for at the moment of the
 * call.
 */
#include "input/StandardKeyboard.h"

#include "platform/SdlKeyboardState.h"

namespace
{
    bool IsSidedModifier(std::uint32_t keyCode)
    {
        return keyCode >= 0xA0 && keyCode <= 0xA5;
    }
}

void StandardKeyboard::Init()
{
    SetName("Standard Keyboard");
    Keyboard::Init();
}

void StandardKeyboard::Update(float seconds)
{
    Keyboard::Update(seconds);
    SdlKeyboardState::Read(keyboardState_);
}

void StandardKeyboard::OnKeyEvent(std::uint32_t state, std::uint32_t keyCode, std::uint32_t scanCode,
                                  std::uint32_t repeatByte, std::uint32_t modifiers)
{
    Keyboard::OnKeyEvent(state, keyCode, scanCode, repeatByte, modifiers);
    // The base class has already had the event, so a code from kKeyCount up only misses the Shift
    // and character steps.
    if (keyCode >= kKeyCount)
        return;
    const auto code = static_cast<std::uint8_t>(keyCode);
    // The state read at the frame's start knows nothing of this frame's
    // events: Shift follows them.
    if (state == kKeyDown || state == kKeyUp)
        SdlKeyboardState::NoteShift(code, state == kKeyDown, keyboardState_);
    KeyRecord& record = RecordOf(code);
    record.character[0] = SdlKeyboardState::CharacterOf(code, keyboardState_);
    record.character[1] = 0;
    // The newest event's record gets the same character as the key's own record.
    KeyRecord& newest = NewestEventRecord();
    newest.character[0] = record.character[0];
    newest.character[1] = 0;
}

bool StandardKeyboard::IsKeyDownAsync(std::uint32_t keyCode) const
{
    if (IsSidedModifier(keyCode))
        return SdlKeyboardState::IsKeyDownNow(static_cast<std::uint8_t>(keyCode));
    return IsKeyDown(keyCode);
}

bool StandardKeyboard::IsKeyReleasedAsync(std::uint32_t keyCode) const
{
    if (IsSidedModifier(keyCode))
        return !SdlKeyboardState::IsKeyDownNow(static_cast<std::uint8_t>(keyCode));
    return IsKeyReleased(keyCode);
}
