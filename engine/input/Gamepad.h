#pragma once

#include "input/InputDevice.h"

#include <cstdint>

// A game pad's per-frame states. Polled states gather in pendingStates and
// reach the queried states at the next update, so a press polled in one
// frame reads as held from the next.
//
// Controls: 1 big button, 2 Start, 3 Back, 4 to 7 D-pad left, right, up,
// down, 8 X, 9 B, 10 Y, 11 A, 12 and 13 the shoulders, 14 and 15 the thumb
// clicks (and, as analog values, the sticks), 16 and 17 the triggers.
class Gamepad : public InputDevice
{
public:
    static constexpr std::uint32_t kControlCount = 18;
    static constexpr std::uint32_t kBigButton = 1;
    static constexpr std::uint32_t kStart = 2;
    static constexpr std::uint32_t kBack = 3;
    static constexpr std::uint32_t kDpadLeft = 4;
    static constexpr std::uint32_t kDpadRight = 5;
    static constexpr std::uint32_t kDpadUp = 6;
    static constexpr std::uint32_t kDpadDown = 7;
    static constexpr std::uint32_t kButtonX = 8;
    static constexpr std::uint32_t kButtonB = 9;
    static constexpr std::uint32_t kButtonY = 10;
    static constexpr std::uint32_t kButtonA = 11;
    static constexpr std::uint32_t kLeftShoulder = 12;
    static constexpr std::uint32_t kRightShoulder = 13;
    static constexpr std::uint32_t kLeftThumb = 14;
    static constexpr std::uint32_t kRightThumb = 15;
    static constexpr std::uint32_t kLeftTrigger = 16;
    static constexpr std::uint32_t kRightTrigger = 17;

    // Control states.
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kReleased = 1;
    static constexpr std::int32_t kHeld = 2;

    struct Stick
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    Gamepad();

    void Init() override;
    void Update(float seconds) override;
    // Vibration is allowed only while focused; losing focus stops it.
    void OnFocus(bool focused) override;
    bool IsActive() const override;
    float GetValue(std::uint32_t controlClass, std::uint32_t control) const override;
    InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override;

    // Control 14 sets the left stick, 15 the right; others are ignored.
    virtual void SetStick(std::uint32_t control, float x, float y);
    virtual void SetControlState(std::uint32_t control, std::int32_t state);
    // Speed is clamped to 0..1. False, changing nothing, while unfocused.
    virtual bool SetLeftVibration(float speed, float seconds);
    virtual bool StopLeftVibration();
    virtual bool SetRightVibration(float speed, float seconds);
    virtual bool StopRightVibration();

    // Fractions of the sticks' raw ranges below which they read 0; the pad
    // applies them from its next update.
    void SetDeadZones(float left, float right)
    {
        leftDeadZone_ = left;
        rightDeadZone_ = right;
    }
    float GetLeftDeadZone() const { return leftDeadZone_; }
    float GetRightDeadZone() const { return rightDeadZone_; }

    bool IsControlDown(std::uint32_t control) const { return StateIs(control, kHeld); }
    bool WasControlReleased(std::uint32_t control) const { return StateIs(control, kReleased); }
    // Only in the frame the control went down.
    bool WasControlPressed(std::uint32_t control) const;
    // Controls 1 to 15 held as 0 or 1; 16 and 17 the trigger values.
    float GetControlValue(std::uint32_t control) const;
    float GetLeftTrigger() const { return leftTrigger_; }
    float GetRightTrigger() const { return rightTrigger_; }
    Stick GetLeftStick() const { return leftStick_; }
    Stick GetRightStick() const { return rightStick_; }

    float GetLeftVibrationTime() const { return leftMotor_.time; }
    float GetLeftSpeed() const { return leftMotor_.speed; }
    float GetRightVibrationTime() const { return rightMotor_.time; }
    float GetRightSpeed() const { return rightMotor_.speed; }
    bool IsVibrationAllowed() const { return vibrationAllowed_; }

protected:
    // In the pending states: idle becomes held when down, held becomes
    // released when up.
    void SetPressed(std::uint32_t control, bool down);
    std::int32_t PendingState(std::uint32_t control) const { return pendingStates_[control]; }
    // Counts the vibration timers down; a timer that reaches 0 stops its motor
    // (a timer left at exactly 0 would otherwise never stop it).
    void CountDownVibration(float seconds);

    float leftTrigger_ = 0.0f;
    float rightTrigger_ = 0.0f;
    Stick leftStick_;
    Stick rightStick_;
    // Fractions of the raw ranges.
    float triggerThreshold_ = 0.0f;
    float leftDeadZone_ = 0.0f;
    float rightDeadZone_ = 0.0f;

private:
    struct Motor
    {
        float time = 0.0f;
        float speed = 0.0f;
    };

    bool StateIs(std::uint32_t control, std::int32_t state) const;
    bool StartMotor(Motor& motor, float speed, float seconds) const;
    // True when the timer ran out just now.
    static bool CountDown(Motor& motor, float seconds);

    std::int32_t states_[kControlCount] = {};
    std::int32_t pendingStates_[kControlCount] = {};
    std::int32_t previousStates_[kControlCount] = {};
    Motor leftMotor_;
    Motor rightMotor_;
    bool vibrationAllowed_ = false;
};
