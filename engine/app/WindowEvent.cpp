/*
 * Packs the arguments of window events into a zero-filled payload and reads them back by slot. The
 * factories pick the kind, then write through the setters, so a reader must use the same slot and
 * type as the factory for that kind. Values are copied in native byte order, and no slot is
 * range-checked.
 */
#include "app/WindowEvent.h"

#include <algorithm>
#include <cstring>

WindowEvent WindowEvent::WithInt(std::int32_t kind, std::int32_t value)
{
    WindowEvent event(kind);
    event.SetInt(0, value);
    return event;
}

WindowEvent WindowEvent::Key(std::uint32_t state, std::uint32_t virtualKey, std::uint32_t scanCode, bool previousDown,
                             std::uint32_t modifiers)
{
    WindowEvent event(kKey);
    event.SetWord(0, state);
    event.SetWord(1, virtualKey);
    event.SetWord(2, scanCode);
    // Byte 12 opens word 3, between the scan code in word 2 and the modifiers in word 4.
    event.SetByte(3 * sizeof(std::uint32_t), previousDown ? 1 : 0);
    event.SetWord(4, modifiers);
    return event;
}

WindowEvent WindowEvent::Text(const char* text, std::size_t length)
{
    WindowEvent event(kKey);
    event.SetWord(0, kKeyText);
    // The cap counts bytes and could split a character, so longer text must be cut at character
    // boundaries before it comes here.
    std::memcpy(event.payload_ + Keyboard::kTextOffset, text, std::min(length, kTextBytes));
    return event;
}

WindowEvent WindowEvent::MouseMove(float x, float y, float dx, float dy)
{
    WindowEvent event(kMouseMove);
    event.SetFloat(0, x);
    event.SetFloat(1, y);
    event.SetFloat(2, dx);
    event.SetFloat(3, dy);
    return event;
}

WindowEvent WindowEvent::Wheel(float notches)
{
    WindowEvent event(kWheel);
    // The wheel axis: 2 is the vertical wheel.
    event.SetWord(0, 2);
    event.SetFloat(1, notches);
    return event;
}

WindowEvent WindowEvent::Button(std::uint8_t button, std::uint32_t action)
{
    WindowEvent event(kButton);
    event.SetByte(0, button);
    event.SetWord(1, action);
    return event;
}

WindowEvent WindowEvent::Flag(std::int32_t kind, bool value)
{
    WindowEvent event(kind);
    event.SetByte(0, value ? 1 : 0);
    return event;
}

std::uint32_t WindowEvent::GetWord(std::size_t index) const
{
    std::uint32_t word;
    // The payload is a byte array without word alignment, so words are copied out rather than read
    // through a cast pointer. Valid indices are 0 to 7.
    std::memcpy(&word, payload_ + index * sizeof(word), sizeof(word));
    return word;
}

float WindowEvent::GetFloat(std::size_t index) const
{
    float value;
    std::memcpy(&value, payload_ + index * sizeof(value), sizeof(value));
    return value;
}

void WindowEvent::SetWord(std::size_t index, std::uint32_t value)
{
    std::memcpy(payload_ + index * sizeof(value), &value, sizeof(value));
}

void WindowEvent::SetFloat(std::size_t index, float value)
{
    std::memcpy(payload_ + index * sizeof(value), &value, sizeof(value));
}
