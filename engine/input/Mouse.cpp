/*
 * Gathers mouse events into button states, a position, and movement and wheel amounts. OnButton,
 * OnMove and OnWheel write as events arrive; Update starts the next frame by saving the button
 * states, ageing releases to idle, publishing the summed movement and clearing the wheel. Movement
 * is therefore readable only after the next update, while buttons, position and wheel can be read
 * at once.
 */
#include "input/Mouse.h"

#include "input/InputDeviceType.h"
#include "input/MouseControlSet.h"

#include <algorithm>

namespace
{
    bool Differs(const InputVector& a, const InputVector& b)
    {
        return a.x != b.x || a.y != b.y || a.z != b.z;
    }
}

Mouse::Mouse() : InputDevice(InputDeviceType::kPointing)
{
}

void Mouse::Init()
{
    SetControlSet(new MouseControlSet);
    std::fill(std::begin(buttons_), std::end(buttons_), kIdle);
    std::fill(std::begin(previousButtons_), std::end(previousButtons_), kIdle);
    SetConnected(true);
    InputDevice::Init();
}

void Mouse::Update(float /*seconds*/)
{
    for (std::uint32_t button = 0; button < kButtonCount; ++button)
    {
        // Saved so that WasButtonPressed can tell a new press from a button that was already held.
        previousButtons_[button] = buttons_[button];
        if (buttons_[button] == kReleased)
            buttons_[button] = kIdle;
        pressedSinceUpdate_[button] = false;
    }
    // Fixed until the next update however many moves arrive: moves of 3 and 4 between two updates
    // read as 7 after the second.
    movement_ = movementSum_;
    movementSum_ = {};
    std::fill(std::begin(wheel_), std::end(wheel_), 0.0f);
    pressure_ = 0.0f;
}

void Mouse::OnFocus(bool /*focused*/)
{
    // No button stays held across the change, but a press that came before
    // it still counts for this frame: the click that gave the focus, or one
    // let go just as the pointer left, reaches its target.
    std::fill(std::begin(buttons_), std::end(buttons_), kIdle);
    std::fill(std::begin(wheel_), std::end(wheel_), 0.0f);
    pressure_ = 0.0f;
}

// Moving the pointer alone does not count, nor does turning another wheel axis than the vertical
// one.
bool Mouse::IsActive() const
{
    for (std::uint32_t button = MouseControlSet::kLeftButton; button <= MouseControlSet::kMiddleButton; ++button)
    {
        if (GetValue(InputControlClass::kHeld, button) != 0.0f)
            return true;
    }
    return GetValue(InputControlClass::kAnalog, MouseControlSet::kWheelVertical) != 0.0f;
}

float Mouse::GetValue(std::uint32_t controlClass, std::uint32_t control) const
{
    if (!AnswersQuery(controlClass, control))
        return 0.0f;
    switch (controlClass)
    {
    // For the button classes the control number is itself the index into buttons_; ButtonIs checks
    // its range.
    case InputControlClass::kReleased: return ButtonIs(control, kReleased) ? 1.0f : 0.0f;
    case InputControlClass::kHeld: return ButtonIs(control, kHeld) ? 1.0f : 0.0f;
    case InputControlClass::kDoubleClicked: return ButtonIs(control, kDoubleClicked) ? 1.0f : 0.0f;
    case InputControlClass::kMovingWhileHeld:
        // Goes by the last two positions reported, not by the frame's summed movement.
        return ButtonIs(control, kHeld) && Differs(position_, previousPosition_) ? 1.0f : 0.0f;
    case InputControlClass::kAnalog: return AnalogValue(control);
    default: return 0.0f;
    }
}

InputVector Mouse::GetVector(std::uint32_t controlClass, std::uint32_t control) const
{
    // These three controls have separate components. Other controls, and queries that are refused,
    // fall through to Uniform over the scalar value.
    if (controlClass == InputControlClass::kAnalog && AnswersQuery(controlClass, control))
    {
        switch (control)
        {
        case MouseControlSet::kPosition: return position_;
        case MouseControlSet::kPreviousPosition: return previousPosition_;
        case MouseControlSet::kDelta: return movement_;
        default: break;
        }
    }
    return Uniform(GetValue(controlClass, control));
}

void Mouse::OnWheel(std::uint32_t axis, float amount)
{
    // An axis number is one more than its index in wheel_. Amounts add up, so two turns of 1
    // between updates read as 2.
    if (axis >= kWheelHorizontal && axis <= kWheelThird)
        wheel_[axis - 1] += amount;
}

void Mouse::OnButton(std::int32_t action, std::uint32_t button)
{
    if (button >= kButtonCount)
        return;
    buttons_[button] = action;
    if (action == kHeld || action == kDoubleClicked)
    {
        // A release in the same frame overwrites the state in buttons_; through this flag
        // WasHeldThisFrame still sees the click.
        pressedSinceUpdate_[button] = true;
        // Neither Update nor a focus change resets the count, so the difference between two
        // readings is the number of presses between them.
        ++pressCount_[button];
    }
}

void Mouse::OnMove(float x, float y, float dx, float dy)
{
    // Has to happen before the new coordinates are stored. Movement is summed from dx and dy, not
    // worked out from the positions.
    previousPosition_ = position_;
    position_.x = x;
    position_.y = y;
    movementSum_.x += dx;
    movementSum_.y += dy;
}

bool Mouse::WasButtonPressed(std::uint32_t button) const
{
    // ButtonIs goes first, as it rejects an index past the end before previousButtons_ is read.
    // The answer stays true until Update copies the held state across.
    return ButtonIs(button, kHeld) && previousButtons_[button] != kHeld;
}

bool Mouse::WasHeldThisFrame(std::uint32_t button) const
{
    return button < kButtonCount &&
           (buttons_[button] == kHeld || buttons_[button] == kDoubleClicked || pressedSinceUpdate_[button]);
}

std::uint32_t Mouse::GetPressCount(std::uint32_t button) const
{
    return button < kButtonCount ? pressCount_[button] : 0;
}

bool Mouse::ButtonIs(std::uint32_t button, std::int32_t state) const
{
    return button < kButtonCount && buttons_[button] == state;
}

// A position or movement gives only its x here; y is reached through GetVector.
float Mouse::AnalogValue(std::uint32_t control) const
{
    switch (control)
    {
    case MouseControlSet::kPosition: return position_.x;
    case MouseControlSet::kPreviousPosition: return previousPosition_.x;
    case MouseControlSet::kDelta: return movement_.x;
    case MouseControlSet::kWheelVertical: return wheel_[kWheelVertical - 1];
    case MouseControlSet::kPressure: return pressure_;
    default: return 0.0f;
    }
}
