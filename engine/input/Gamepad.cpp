/*
 * Keeps control states in three arrays so that presses and releases can be told apart by frame.
 * SetPressed and SetControlState write only the pending array; Update moves current into previous
 * and pending into current, and the queries read those two. Stick and trigger values skip this
 * path and are read as last set. Vibration is separate state, started only while focused and ended
 * by a stop call, loss of focus or CountDownVibration.
 */
#include "input/Gamepad.h"

#include "input/InputDeviceType.h"

#include <algorithm>

Gamepad::Gamepad() : InputDevice(InputDeviceType::kGamepad)
{
}

void Gamepad::Init()
{
    vibrationAllowed_ = false;
    std::fill(std::begin(states_), std::end(states_), kIdle);
    std::fill(std::begin(pendingStates_), std::end(pendingStates_), kIdle);
    std::fill(std::begin(previousStates_), std::end(previousStates_), kIdle);
    // The base Init sets initialised_, without which AnswersQuery refuses each query.
    InputDevice::Init();
}

void Gamepad::Update(float /*seconds*/)
{
    // The order matters: the old current states must be saved before the pending ones overwrite
    // them, or WasControlPressed would see no change.
    std::copy(std::begin(states_), std::end(states_), previousStates_);
    std::copy(std::begin(pendingStates_), std::end(pendingStates_), states_);
    // A release is handed over once and then becomes idle, so it shows for one update; a held
    // control stays pending as held until it is let go.
    for (std::int32_t& pending : pendingStates_)
    {
        if (pending == kReleased)
            pending = kIdle;
    }
}

void Gamepad::OnFocus(bool focused)
{
    vibrationAllowed_ = focused;
    if (!focused)
    {
        StopLeftVibration();
        StopRightVibration();
    }
}

bool Gamepad::IsActive() const
{
    // Only A, B, the sticks, the triggers and the D-pad count as activity; holding Start or a
    // shoulder alone does not.
    if (GetValue(InputControlClass::kHeld, kButtonA) != 0.0f || GetValue(InputControlClass::kHeld, kButtonB) != 0.0f)
        return true;
    for (std::uint32_t stick : {kLeftThumb, kRightThumb})
    {
        const InputVector value = GetVector(InputControlClass::kAnalog, stick);
        if (value.x != 0.0f || value.y != 0.0f)
            return true;
    }
    if (GetValue(InputControlClass::kAnalog, kLeftTrigger) != 0.0f ||
        GetValue(InputControlClass::kAnalog, kRightTrigger) != 0.0f)
        return true;
    for (std::uint32_t control = kDpadLeft; control <= kDpadDown; ++control)
    {
        if (GetValue(InputControlClass::kHeld, control) != 0.0f)
            return true;
    }
    return false;
}

float Gamepad::GetValue(std::uint32_t controlClass, std::uint32_t control) const
{
    if (!AnswersQuery(controlClass, control))
        return 0.0f;
    switch (controlClass)
    {
    case InputControlClass::kReleased: return StateIs(control, kReleased) ? 1.0f : 0.0f;
    case InputControlClass::kHeld: return StateIs(control, kHeld) ? 1.0f : 0.0f;
    case InputControlClass::kAnalog: return GetControlValue(control);
    default: return 0.0f;
    }
}

InputVector Gamepad::GetVector(std::uint32_t controlClass, std::uint32_t control) const
{
    if (controlClass == InputControlClass::kAnalog && AnswersQuery(controlClass, control))
    {
        if (control == kLeftThumb)
            return {leftStick_.x, leftStick_.y, 0.0f};
        if (control == kRightThumb)
            return {rightStick_.x, rightStick_.y, 0.0f};
    }
    // Other queries repeat their single value in all three components, so a held button gives (1,
    // 1, 1).
    return Uniform(GetValue(controlClass, control));
}

void Gamepad::SetStick(std::uint32_t control, float x, float y)
{
    if (control == kLeftThumb)
        leftStick_ = {x, y};
    else if (control == kRightThumb)
        rightStick_ = {x, y};
}

void Gamepad::SetControlState(std::uint32_t control, std::int32_t state)
{
    if (control < kControlCount)
        pendingStates_[control] = state;
}

bool Gamepad::SetLeftVibration(float speed, float seconds)
{
    return StartMotor(leftMotor_, speed, seconds);
}

bool Gamepad::StopLeftVibration()
{
    leftMotor_ = {};
    return true;
}

bool Gamepad::SetRightVibration(float speed, float seconds)
{
    return StartMotor(rightMotor_, speed, seconds);
}

bool Gamepad::StopRightVibration()
{
    rightMotor_ = {};
    return true;
}

bool Gamepad::WasControlPressed(std::uint32_t control) const
{
    // StateIs checks the range first, so the && keeps an out-of-range control from indexing
    // previousStates_.
    return StateIs(control, kHeld) && previousStates_[control] != kHeld;
}

float Gamepad::GetControlValue(std::uint32_t control) const
{
    if (control == kLeftTrigger)
        return leftTrigger_;
    if (control == kRightTrigger)
        return rightTrigger_;
    return StateIs(control, kHeld) ? 1.0f : 0.0f;
}

// A control pending as released ignores a new press until Update has made it idle, so the release
// is not lost.
void Gamepad::SetPressed(std::uint32_t control, bool down)
{
    if (control >= kControlCount)
        return;
    std::int32_t& pending = pendingStates_[control];
    if (pending == kIdle && down)
        pending = kHeld;
    else if (pending == kHeld && !down)
        pending = kReleased;
}

void Gamepad::CountDownVibration(float seconds)
{
    if (CountDown(leftMotor_, seconds))
        StopLeftVibration();
    if (CountDown(rightMotor_, seconds))
        StopRightVibration();
}

bool Gamepad::StartMotor(Motor& motor, float speed, float seconds) const
{
    if (!vibrationAllowed_)
        return false;
    motor.time = seconds;
    motor.speed = std::clamp(speed, 0.0f, 1.0f);
    return true;
}

// With 0.5 seconds left, a step of 0.6 gives -0.1 and true, and the caller's stop then clears the
// timer. A timer at 0 or below is not counting and gives false.
bool Gamepad::CountDown(Motor& motor, float seconds)
{
    if (motor.time <= 0.0f)
        return false;
    motor.time -= seconds;
    return motor.time <= 0.0f;
}

bool Gamepad::StateIs(std::uint32_t control, std::int32_t state) const
{
    return control < kControlCount && states_[control] == state;
}
