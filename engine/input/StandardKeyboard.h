#pragma once

#include "input/Keyboard.h"

// The system keyboard: fed by the window's key events, with the keyboard
// state read at every update and the typed character kept in each record.
class StandardKeyboard : public Keyboard
{
public:
    StandardKeyboard() = default;

    void Init() override;
    void Update(float seconds) override;
    void OnKeyEvent(std::uint32_t state, std::uint32_t keyCode, std::uint32_t scanCode, std::uint32_t repeatByte,
                    std::uint32_t modifiers = 0) override;

    // The window reports only the plain Shift, Control and Alt; the sided
    // codes 0xA0 to 0xA5 are answered from the keyboard as it is now.
    // Other codes answer as IsKeyDown and IsKeyReleased.
    virtual bool IsKeyDownAsync(std::uint32_t keyCode) const;
    virtual bool IsKeyReleasedAsync(std::uint32_t keyCode) const;
};
