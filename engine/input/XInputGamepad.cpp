/*
 * Polls one pad slot each frame and feeds its buttons, triggers and sticks into the Gamepad base
 * class, while vibration travels the other way. Init sets the dead zones and the trigger threshold
 * as fractions of full deflection, and Update compares the raw readings with them. The vibration
 * setters talk to no hardware: they change the speeds and times held by the base class and raise
 * vibrationDirty_. The next Update that finds the pad sends both motors in one call and clears the
 * flag only when the ports accept it.
 */
#include "input/XInputGamepad.h"

#include "input/GamepadControlSet.h"
#include "platform/PadPorts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
    struct ControlBit
    {
        std::uint32_t control;
        std::uint16_t bit;
    };

    // In the order the pending states take them.
    constexpr ControlBit kControlBits[] = {
        {Gamepad::kDpadUp, PadButton::kDpadUp},
        {Gamepad::kDpadDown, PadButton::kDpadDown},
        {Gamepad::kDpadLeft, PadButton::kDpadLeft},
        {Gamepad::kDpadRight, PadButton::kDpadRight},
        {Gamepad::kButtonA, PadButton::kA},
        {Gamepad::kButtonX, PadButton::kX},
        {Gamepad::kButtonB, PadButton::kB},
        {Gamepad::kButtonY, PadButton::kY},
        {Gamepad::kStart, PadButton::kStart},
        {Gamepad::kBack, PadButton::kBack},
        {Gamepad::kBigButton, PadButton::kBigButton},
        {Gamepad::kLeftShoulder, PadButton::kLeftShoulder},
        {Gamepad::kRightShoulder, PadButton::kRightShoulder},
        {Gamepad::kLeftThumb, PadButton::kLeftThumb},
        {Gamepad::kRightThumb, PadButton::kRightThumb},
    };

    constexpr float kStickScale = 1.0f / GamepadControlSet::kStickMax;
    constexpr float kTriggerMax = GamepadControlSet::kTriggerMax;

    // Expects a speed from 0 to 1 and truncates: 0.5 gives 32767, 1.0 gives 65535.
    std::uint16_t MotorSpeed(float speed)
    {
        return static_cast<std::uint16_t>(speed * 65535.0f);
    }

    // SDL's rumble runs out by itself; the motors must keep running until the
    // longer timer stops them.
    std::uint32_t RemainingMs(float leftSeconds, float rightSeconds)
    {
        // Rounding up keeps a short rest from becoming 0 ms: 0.0004 s gives 1. The 0.0f in the
        // list keeps negative times out of the unsigned result.
        const double ms = std::ceil(std::max({leftSeconds, rightSeconds, 0.0f}) * 1000.0);
        // Converting a double beyond the 32-bit range is undefined, so long times are capped
        // before the cast.
        return ms >= std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                               : static_cast<std::uint32_t>(ms);
    }
}

XInputGamepad::XInputGamepad(std::int32_t pad, PadPorts* ports) : ports_(ports)
{
    SetUnitIndex(pad);
}

void XInputGamepad::Init()
{
    SetControlSet(new GamepadControlSet);
    // Raw thresholds are divided by the full range because StickAxis and ApplyTrigger compare
    // fractions, not raw readings.
    leftDeadZone_ = 7849.0f / GamepadControlSet::kStickMax;
    rightDeadZone_ = 8689.0f / GamepadControlSet::kStickMax;
    triggerThreshold_ = 30.0f / kTriggerMax;
    Gamepad::Init();
}

void XInputGamepad::Update(float seconds)
{
    Gamepad::Update(seconds);

    PadState state;
    if (!ports_ || !ports_->GetState(GetUnitIndex(), state))
    {
        // Leaving here also skips the countdown and the send, so a vibration set while the pad is
        // away stays marked and goes out once the pad answers.
        SetConnected(false);
        return;
    }
    Enable();
    SetConnected(true);

    ApplyButtons(state.buttons);
    ApplyTrigger(kLeftTrigger, state.leftTrigger, leftTrigger_);
    ApplyTrigger(kRightTrigger, state.rightTrigger, rightTrigger_);
    leftStick_ = {StickAxis(state.leftStickX, leftDeadZone_), StickAxis(state.leftStickY, leftDeadZone_)};
    rightStick_ = {StickAxis(state.rightStickX, rightDeadZone_), StickAxis(state.rightStickY, rightDeadZone_)};

    CountDownVibration(seconds);
    if (vibrationDirty_)
        SendVibration();
}

bool XInputGamepad::SetLeftVibration(float speed, float seconds)
{
    const bool accepted = Gamepad::SetLeftVibration(speed, seconds);
    // The time passed on is the one the base class holds after the call, which need not be the
    // argument.
    return FollowStart(accepted, GetLeftVibrationTime(), &XInputGamepad::StopLeftVibration);
}

bool XInputGamepad::StopLeftVibration()
{
    // Marked whatever the base class answers, so the next Update with a pad sends the speeds
    // again.
    vibrationDirty_ = true;
    return Gamepad::StopLeftVibration();
}

bool XInputGamepad::SetRightVibration(float speed, float seconds)
{
    const bool accepted = Gamepad::SetRightVibration(speed, seconds);
    return FollowStart(accepted, GetRightVibrationTime(), &XInputGamepad::StopRightVibration);
}

bool XInputGamepad::StopRightVibration()
{
    vibrationDirty_ = true;
    return Gamepad::StopRightVibration();
}

// Shared by both motors, with stop naming the method for the motor just started. The stop methods
// raise vibrationDirty_ themselves, so the timeless branch need not.
bool XInputGamepad::FollowStart(bool accepted, float time, bool (XInputGamepad::*stop)())
{
    if (!accepted)
        return false;
    if (time <= 0.0f)
    {
        // No timer would ever stop a speed stored without time.
        (this->*stop)();
        return false;
    }
    vibrationDirty_ = true;
    return true;
}

void XInputGamepad::ApplyButtons(std::uint16_t buttons)
{
    // Controls whose bit is clear are written too, which is how a release gets through.
    for (const ControlBit& entry : kControlBits)
        SetPressed(entry.control, (buttons & entry.bit) != 0);
}

void XInputGamepad::ApplyTrigger(std::uint32_t control, std::uint8_t raw, float& value)
{
    const float fraction = raw / kTriggerMax;
    SetPressed(control, fraction >= triggerThreshold_);
    // Has to follow SetPressed, since it reads the pending state. A raw value of 30 meets the
    // threshold and counts as pressed; below it an idle trigger reads 0 instead of its small
    // fraction.
    value = PendingState(control) != kIdle ? fraction : 0.0f;
}

float XInputGamepad::StickAxis(std::int16_t raw, float deadZone) const
{
    // The int16 is widened to int before abs, so -32768 does not overflow. Each axis is tested
    // alone, and the result is not rescaled: just past the dead zone it jumps from 0 to about
    // deadZone.
    return static_cast<float>(std::abs(raw)) * kStickScale > deadZone ? raw * kStickScale : 0.0f;
}

void XInputGamepad::SendVibration()
{
    // Reached only from Update after its check of ports_, so the pointer is not tested here. One
    // duration covers both motors, hence the longer of the two times.
    if (ports_->SetVibration(GetUnitIndex(), MotorSpeed(GetLeftSpeed()), MotorSpeed(GetRightSpeed()),
                             RemainingMs(GetLeftVibrationTime(), GetRightVibrationTime())))
        vibrationDirty_ = false;
}
