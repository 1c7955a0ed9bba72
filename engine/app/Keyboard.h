#pragma once

#include "app/InputDevice.h"
#include "app/KeyRecord.h"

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

    Keyboard();

    void Init() override;
    void Update(float seconds) override;
    // Any focus change lets go of every key.
    void OnFocus(bool focused) override;
    bool IsActive() const override;
    float GetValue(std::uint32_t controlClass, std::uint32_t keyCode) const override;
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t keyCode) const override;

    // repeatByte is non-zero for auto-repeats of a held key: they are listed
    // among the events but change no state. Codes above 255 are ignored.
    virtual void OnKeyEvent(std::uint32_t state, std::uint32_t keyCode, std::uint32_t scanCode,
                            std::uint32_t repeatByte);
    virtual bool IsKeyDown(std::uint32_t keyCode) const;
    // True for codes above 254: keys that cannot be held count as up.
    virtual bool IsKeyReleased(std::uint32_t keyCode) const;
    // Only in the frame the key went down.
    virtual bool WasKeyPressed(std::uint32_t keyCode) const;

    // Record 0 for codes above 254.
    const KeyRecord& GetKeyRecord(std::uint32_t keyCode) const;
    // Every key event since the last update, repeats included, in order.
    const std::vector<std::uint32_t>& GetKeyEvents() const { return keyEvents_; }
    // The key's record as each of those events left it, same order: a key
    // pressed and released within one frame shows its press too.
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
