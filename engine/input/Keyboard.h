#pragma once

#include "input/InputDevice.h"
#include "input/KeyRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Key states by Windows virtual-key code. Codes 0 to 254 take part in
// updates and queries; 255 is written by events only.
class Keyboard : public InputDevice
{
public:
    static constexpr std::uint32_t kKeyCount = 256;
    // Event states.
    static constexpr std::uint32_t kKeyDown = 1;
    static constexpr std::uint32_t kKeyUp = 2;
    // A piece of typed text: the window's key payload holds the state word,
    // then the text (UTF-8, NUL-terminated) in the bytes after it.
    static constexpr std::uint32_t kKeyText = 3;
    static constexpr std::size_t kTextOffset = 4;
    static constexpr std::size_t kTextBytes = 28;

    Keyboard();

    void Init() override;
    void Update(float seconds) override;
    // Any focus change lets go of every key.
    void OnFocus(bool focused) override;
    bool IsActive() const override;
    float GetValue(std::uint32_t controlClass, std::uint32_t keyCode) const override;
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t keyCode) const override;

    // repeatByte is non-zero for auto-repeats of a held key: they are listed
    // among the events but change no state; modifiers are KeyRecord's bits
    // of the keys held at the event. Codes above 255 are ignored.
    virtual void OnKeyEvent(std::uint32_t state, std::uint32_t keyCode, std::uint32_t scanCode,
                            std::uint32_t repeatByte, std::uint32_t modifiers = 0);
    // Text the window system's text input typed (UTF-8, any number of
    // characters): one kTyped record per character among the frame's
    // events, in order with the keys. Invalid bytes are dropped.
    void OnTextEvent(const char* text);
    virtual bool IsKeyDown(std::uint32_t keyCode) const;
    // True for codes above 254: keys that cannot be held count as up.
    virtual bool IsKeyReleased(std::uint32_t keyCode) const;
    // Only in the frame the key went down.
    virtual bool WasKeyPressed(std::uint32_t keyCode) const;
    // The key came up in this frame with every modifier of the mask held as
    // it went down or came up, as its own events tell: a chord typed within
    // a millisecond counts as well as one held for a while.
    bool WasReleasedWith(std::uint32_t keyCode, std::uint32_t modifiers) const;

    // Record 0 for codes above 254.
    const KeyRecord& GetKeyRecord(std::uint32_t keyCode) const;
    // Every key event since the last update, repeats included, in order.
    const std::vector<std::uint32_t>& GetKeyEvents() const { return keyEvents_; }
    // The key's record as each of those events left it, same order, with
    // the characters typed meanwhile (kTyped records) in their places: a
    // key pressed and released within one frame shows its press too.
    const std::vector<KeyRecord>& GetKeyEventRecords() const { return keyEventRecords_; }
    // The record of the first event's key; record 0 when there is none.
    const KeyRecord& GetFirstKeyEvent() const;
    // The Windows keyboard state as of the last update.
    const std::uint8_t (&GetKeyboardState() const)[kKeyCount] { return keyboardState_; }

protected:
    // Codes 0 to 255.
    KeyRecord& RecordOf(std::uint8_t keyCode) { return keys_[keyCode]; }
    // The copy kept for the newest event; only valid right after one.
    KeyRecord& NewestEventRecord() { return keyEventRecords_.back(); }

    std::uint8_t keyboardState_[kKeyCount] = {};

private:
    // Codes below this take part in updates and queries.
    static constexpr std::uint32_t kQueryableKeys = 255;

    KeyRecord keys_[kKeyCount];
    KeyRecord previousKeys_[kKeyCount];
    std::vector<std::uint32_t> keyEvents_;
    std::vector<KeyRecord> keyEventRecords_;
};
