#pragma once

#include "input/InputDevice.h"

#include <cstdint>

// Pointer position, movement, wheels, pressure and three buttons.
class Mouse : public InputDevice
{
public:
    // Button states.
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kReleased = 1;
    static constexpr std::int32_t kHeld = 2;
    // Replaces the held state until the button goes up.
    static constexpr std::int32_t kDoubleClicked = 3;
    static constexpr std::uint32_t kButtonCount = 4;
    static constexpr std::uint32_t kWheelHorizontal = 1;
    static constexpr std::uint32_t kWheelVertical = 2;
    static constexpr std::uint32_t kWheelThird = 3;

    Mouse();

    void Init() override;
    void Update(float seconds) override;
    // Any focus change lets go of the buttons and forgets wheel and pressure;
    // presses since the last update still read in WasHeldThisFrame.
    void OnFocus(bool focused) override;
    bool IsActive() const override;
    float GetValue(std::uint32_t controlClass, std::uint32_t control) const override;
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override;

    virtual void SetPressure(float value) { pressure_ = value; }
    // Axes 1 to 3; others are ignored.
    virtual void OnWheel(std::uint32_t axis, float amount);
    // action is the button's new state (1 up, 2 down, 3 double click);
    // buttons above 3 are ignored.
    virtual void OnButton(std::int32_t action, std::uint32_t button);
    virtual void OnMove(float x, float y, float dx, float dy);

    const InputVector& GetPosition() const { return position_; }
    // Summed over the frame before the last update.
    const InputVector& GetMovement() const { return movement_; }
    // Horizontal, vertical, third.
    const float (&GetWheel() const)[3] { return wheel_; }
    float GetPressure() const { return pressure_; }
    bool IsButtonDown(std::uint32_t button) const { return ButtonIs(button, kHeld); }
    bool WasButtonReleased(std::uint32_t button) const { return ButtonIs(button, kReleased); }
    bool WasButtonPressed(std::uint32_t button) const;
    bool IsDoubleClick(std::uint32_t button) const { return ButtonIs(button, kDoubleClicked); }
    // Held at some moment since the last update: held or double-clicked
    // now, or pressed and let go again within the frame. A click shorter
    // than a slow frame still reads as held for that one frame.
    bool WasHeldThisFrame(std::uint32_t button) const;
    // Presses (held and double-click events) of the button so far; 0 for
    // buttons above 3. A reader that skips frames compares it with the
    // count it saw last (MouseButtonWatch).
    std::uint32_t GetPressCount(std::uint32_t button) const;

private:
    bool ButtonIs(std::uint32_t button, std::int32_t state) const;
    float AnalogValue(std::uint32_t control) const;

    InputVector position_;
    InputVector previousPosition_;
    float wheel_[3] = {};
    InputVector movement_;
    InputVector movementSum_;
    float pressure_ = 0.0f;
    std::int32_t buttons_[kButtonCount] = {};
    std::int32_t previousButtons_[kButtonCount] = {};
    bool pressedSinceUpdate_[kButtonCount] = {};
    std::uint32_t pressCount_[kButtonCount] = {};
};
