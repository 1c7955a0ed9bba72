#pragma once

#include "input/Keyboard.h"

#include <cstddef>
#include <cstdint>

// One queued window event: a kind and 32 bytes of payload. Listeners receive
// the payload, read as 32-bit words; byte fields sit at the start of their word.
class WindowEvent
{
public:
    enum Kind : std::int32_t
    {
        kClose = 1,
        kMovedX = 2,
        kMovedY = 3,
        kResizedWidth = 4,
        kResizedHeight = 5,
        kKey = 6,
        kMouseMove = 7,
        kWheel = 8,
        kButton = 9,
        kRaw = 10,
        kEngaged = 11,
        kFocus = 12,
        kValue = 13,
        // Byte 0: 1 when the system shows the window again (restored from
        // its icon), 0 when it hides or minimises it.
        kShown = 14,
    };

    // The keyboard's event states.
    enum KeyState : std::uint32_t
    {
        kKeyDown = Keyboard::kKeyDown,
        kKeyUp = Keyboard::kKeyUp,
        kKeyText = Keyboard::kKeyText,
    };

    enum ButtonAction : std::uint32_t
    {
        kButtonUp = 1,
        kButtonDown = 2,
        kButtonDoubleClick = 3,
    };

    static constexpr std::size_t kPayloadSize = 32;
    // Offset of the focus event's in-transition byte.
    static constexpr std::size_t kInTransitionOffset = 1;

    WindowEvent() = default;
    explicit WindowEvent(std::int32_t kind) : kind_(kind) {}

    static WindowEvent WithInt(std::int32_t kind, std::int32_t value);
    // modifiers: KeyRecord's bits of the keys held at the event.
    static WindowEvent Key(std::uint32_t state, std::uint32_t virtualKey, std::uint32_t scanCode, bool previousDown,
                           std::uint32_t modifiers);
    // A key event of typed text; text holds at most kTextBytes - 1 bytes of
    // whole UTF-8 characters (longer text is cut).
    static WindowEvent Text(const char* text, std::size_t length);
    // Most bytes of text one event carries.
    static constexpr std::size_t kTextBytes = Keyboard::kTextBytes - 1;
    static WindowEvent MouseMove(float x, float y, float dx, float dy);
    static WindowEvent Wheel(float notches);
    static WindowEvent Button(std::uint8_t button, std::uint32_t action);
    static WindowEvent Flag(std::int32_t kind, bool value);

    std::int32_t GetKind() const { return kind_; }

    std::uint32_t GetWord(std::size_t index) const;
    std::int32_t GetInt(std::size_t index) const { return static_cast<std::int32_t>(GetWord(index)); }
    float GetFloat(std::size_t index) const;
    std::uint8_t GetByte(std::size_t offset) const { return payload_[offset]; }
    void SetWord(std::size_t index, std::uint32_t value);
    void SetInt(std::size_t index, std::int32_t value) { SetWord(index, static_cast<std::uint32_t>(value)); }
    void SetFloat(std::size_t index, float value);
    void SetByte(std::size_t offset, std::uint8_t value) { payload_[offset] = value; }

    void* GetPayload() { return payload_; }
    const void* GetPayload() const { return payload_; }

private:
    std::int32_t kind_ = 0;
    unsigned char payload_[kPayloadSize] = {};
};
