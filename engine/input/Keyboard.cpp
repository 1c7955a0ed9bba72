/*
 * Turns key and text events into per-key records and a list of the frame's events. OnKeyEvent
 * changes the key's record and appends a copy of it, OnTextEvent appends typed characters to the
 * same list, and the queries read the records or the list. Update starts a new frame: it saves the
 * records for WasKeyPressed, ages released keys to up and empties the lists, so a frame sees the
 * events that arrive after it.
 */
#include "input/Keyboard.h"

#include "input/InputDeviceType.h"
#include "input/KeyboardControlSet.h"

#include "core/TextEncoding.h"

#include <algorithm>
#include <cstring>

Keyboard::Keyboard() : InputDevice(InputDeviceType::kKeyboard)
{
    // A starting capacity, not a limit; a frame with more events makes the lists grow.
    keyEvents_.reserve(5);
    keyEventRecords_.reserve(5);
}

void Keyboard::Init()
{
    SetControlSet(new KeyboardControlSet);
    SetConnected(true);
    InputDevice::Init();
}

void Keyboard::Update(float /*seconds*/)
{
    for (std::uint32_t key = 0; key < kQueryableKeys; ++key)
    {
        previousKeys_[key] = keys_[key];
        if (keys_[key].state == KeyRecord::kReleased)
            keys_[key].state = KeyRecord::kUp;
    }
    keyEvents_.clear();
    keyEventRecords_.clear();
}

void Keyboard::OnFocus(bool /*focused*/)
{
    // Keys go straight to up without passing through released, so a focus change does not read as
    // a release. The frame's event lists keep what came before it.
    for (std::uint32_t key = 0; key < kQueryableKeys; ++key)
        keys_[key].state = KeyRecord::kUp;
}

bool Keyboard::IsActive() const
{
    for (std::uint32_t key = 0; key < kQueryableKeys; ++key)
    {
        if (keys_[key].state == KeyRecord::kHeld)
            return true;
    }
    return false;
}

float Keyboard::GetValue(std::uint32_t controlClass, std::uint32_t keyCode) const
{
    if (!AnswersQuery(controlClass, keyCode))
        return 0.0f;
    if (controlClass == InputControlClass::kReleased)
        return IsKeyReleased(keyCode) ? 1.0f : 0.0f;
    if (controlClass == InputControlClass::kHeld)
        return IsKeyDown(keyCode) ? 1.0f : 0.0f;
    return 0.0f;
}

InputVector Keyboard::GetVector(std::uint32_t controlClass, std::uint32_t keyCode) const
{
    return Uniform(GetValue(controlClass, keyCode));
}

void Keyboard::OnKeyEvent(std::uint32_t state, std::uint32_t keyCode, std::uint32_t /*scanCode*/,
                          std::uint32_t repeatByte, std::uint32_t modifiers)
{
    if (keyCode >= kKeyCount)
        return;
    KeyRecord& record = keys_[keyCode];
    record.keyCode = keyCode;
    record.repeatFlag = repeatByte;
    // A fresh press starts the set again, while repeats and the release add to it: Control at the
    // press (2) and Shift at the release (1) end as 3.
    if (state == kKeyDown && repeatByte == 0)
        record.modifiers = modifiers;
    else
        record.modifiers |= modifiers;
    keyEvents_.push_back(keyCode);
    // A repeat matches neither branch, so one that arrives after a focus change does not mark the
    // key as held again.
    if (state == kKeyDown && repeatByte == 0)
        record.state = KeyRecord::kHeld;
    else if (state == kKeyUp)
        record.state = KeyRecord::kReleased;
    // Copied last, so the entry has the new state. The character is not set here; the copy carries
    // whatever the record already held.
    keyEventRecords_.push_back(record);
}

void Keyboard::OnTextEvent(const char* text)
{
    if (text == nullptr)
        return;
    const auto* cursor = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t* end = cursor + std::strlen(text);
    while (cursor < end)
    {
        const std::uint8_t lead = *cursor++;
        const std::int32_t code = lead < 0x80 ? lead : Utf8DecodeChar(cursor, end, lead);
        if (code <= 0)
            continue;
        KeyRecord typed;
        typed.state = KeyRecord::kTyped;
        if (code >= 0x10000)
        {
            // Splits the code into a surrogate pair: U+1F600 has offset 0xF600, whose upper bits
            // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            const std::int32_t offset = code - 0x10000;
            typed.character[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
            typed.character[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
        else
        {
            typed.character[0] = static_cast<char16_t>(code);
        }
        keyEventRecords_.push_back(typed);
    }
}

bool Keyboard::WasReleasedWith(std::uint32_t keyCode, std::uint32_t modifiers) const
{
    return std::any_of(keyEventRecords_.begin(), keyEventRecords_.end(), [&](const KeyRecord& record) {
        // Extra modifiers do not matter: a mask of 2 matches 3, and a mask of 0 accepts any
        // release of the key.
        return record.keyCode == keyCode && record.state == KeyRecord::kReleased &&
               (record.modifiers & modifiers) == modifiers;
    });
}

bool Keyboard::IsKeyDown(std::uint32_t keyCode) const
{
    return keyCode < kQueryableKeys && keys_[keyCode].state == KeyRecord::kHeld;
}

bool Keyboard::IsKeyReleased(std::uint32_t keyCode) const
{
    return keyCode >= kQueryableKeys || keys_[keyCode].state == KeyRecord::kReleased;
}

bool Keyboard::WasKeyPressed(std::uint32_t keyCode) const
{
    // IsKeyDown goes first because it bounds keyCode for the index; an override has to keep doing
    // so. A key pressed and released since the last update gives false, as it is no longer held.
    return IsKeyDown(keyCode) && previousKeys_[keyCode].state != KeyRecord::kHeld;
}

const KeyRecord& Keyboard::GetKeyRecord(std::uint32_t keyCode) const
{
    return keyCode < kQueryableKeys ? keys_[keyCode] : keys_[0];
}

const KeyRecord& Keyboard::GetFirstKeyEvent() const
{
    // Gives the key's present record, so later events on the same key show in it.
    return keyEvents_.empty() ? keys_[0] : GetKeyRecord(keyEvents_.front());
}
