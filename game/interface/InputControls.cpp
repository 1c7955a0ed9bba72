/*
 * Turns device state into per-frame fields. Update clears the one-frame events, reads the tilt,
 * settles which pad counts, and then reads the mouse and that pad. Mouse events come from
 * comparing each button with its state in the previous update, and drags from comparing the
 * position with an anchor that follows the mouse. Because of those stored states, Update has to
 * run once a frame: a second call in the same frame would wipe the events before they are read.
 */
#include "game/interface/InputControls.h"

#include "input/Accelerometer.h"
#include "input/Gamepad.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "services/OnlineService.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr std::uint32_t kControlsFirstActivityControl = 2;
    constexpr std::uint32_t kControlsLastActivityControl = 13;
    constexpr std::uint32_t kControlsSteeringButton = 1;
    constexpr std::uint32_t kControlsDragButton = 2;
    constexpr float kControlsSensitivityFloor = 0.1f;
    // The gain is 1 / (1 - 0.2), so a stick pushed to length 1 comes out at exactly full scale.
    constexpr float kControlsShapeCentre = 0.2f;
    constexpr float kControlsShapeGain = 1.25f;

    template <typename Device>
    Device* FirstDeviceOf(InputManager& input, std::uint32_t type)
    {
        // The cast is unchecked, so the type number asked for must belong to Device. A missing
        // list gives null.
        const InputDeviceList* list = input.GetDeviceSlot(type);
        return list ? static_cast<Device*>(list->GetDevice(0)) : nullptr;
    }

    float DeadZoned(float value, float deadZone)
    {
        // Values past the dead zone are not rescaled: with 0.1, an input of 0.09 gives 0 and 0.12
        // stays 0.12.
        return std::fabs(value) < deadZone ? 0.0f : value;
    }

    bool MovedPast(const InputControls::Pair& anchor, const InputVector& position)
    {
        // Each axis is judged alone, and a move of exactly kDragPixels does not count yet.
        return std::fabs(anchor.x - position.x) > InputControls::kDragPixels ||
               std::fabs(anchor.y - position.y) > InputControls::kDragPixels;
    }
}

InputControls::InputControls(InputManager& input, OnlineService* online, std::int32_t deviceKind)
    : input_(input), online_(online), deviceKind_(deviceKind),
      accelerometer_(FirstDeviceOf<Accelerometer>(input, InputDeviceType::kAccelerometer)),
      keyboard_(FirstDeviceOf<Keyboard>(input, InputDeviceType::kKeyboard)),
      mouse_(FirstDeviceOf<Mouse>(input, InputDeviceType::kPointing))
{
}

void InputControls::ResetSteering()
{
    // Both must go: UpdateMouse copies the accumulator into steering, so clearing steering alone
    // would bring the old turn back on the next update.
    steering = Pair{};
    steeringAccumulator = Pair{};
}

void InputControls::Update()
{
    // button2Dragging is not among the fields cleared here, because the release of button 2 still
    // needs to know about a drag in earlier frames.
    dragOffset1 = {};
    dragOffset2 = {};
    wheel = 0.0f;
    padControlPressed = false;
    button1Held = false;
    button1Pressed = false;
    button1Released = false;
    button1Dragging = false;
    button1Clicked = false;
    button2Pressed = false;
    button2Released = false;
    button2Clicked = false;
    padPrecision = false;

    ReadTilt();
    // The pad is settled before it is read, and HasPad then guards UpdatePad, which uses pad_
    // without a test of its own.
    ChoosePad();
    if (mouse_)
        UpdateMouse();
    if (HasPad())
        UpdatePad();
}

void InputControls::ReadTilt()
{
    if (!accelerometer_ || (deviceKind_ == kSixAxisDevice && !sixAxisOn_))
        return;
    const InputVector acceleration = accelerometer_->GetAcceleration();
    tilt = {DeadZoned(acceleration.x, tiltDeadZone), DeadZoned(acceleration.y, tiltDeadZone),
            DeadZoned(acceleration.z, tiltDeadZone), 0.0f};
}

Gamepad* InputControls::PadAt(std::int32_t index) const
{
    const InputDeviceList* pads = input_.GetDeviceSlot(InputDeviceType::kGamepad);
    return pads ? static_cast<Gamepad*>(pads->GetDevice(static_cast<std::uint32_t>(index))) : nullptr;
}

bool InputControls::ShowsActivity(const Gamepad& pad)
{
    const Gamepad::Stick left = pad.GetLeftStick();
    const Gamepad::Stick right = pad.GetRightStick();
    if (std::fabs(left.x) > kPadActivity || std::fabs(left.y) > kPadActivity || std::fabs(right.x) > kPadActivity ||
        std::fabs(right.y) > kPadActivity || pad.GetLeftTrigger() > kPadActivity ||
        pad.GetRightTrigger() > kPadActivity)
        return true;
    for (std::uint32_t control = kControlsFirstActivityControl; control <= kControlsLastActivityControl; ++control)
    {
        if (pad.IsControlDown(control))
            return true;
    }
    return false;
}

void InputControls::ChoosePad()
{
    // A chosen pad that is unplugged leaves pad_ null until it is back; no other pad takes its
    // place.
    if (padIndex_ >= 0)
    {
        Gamepad* pad = PadAt(padIndex_);
        pad_ = pad && pad->IsConnected() ? pad : nullptr;
        return;
    }
    for (std::int32_t index = 0; index < kPadCount; ++index)
    {
        Gamepad* pad = PadAt(index);
        // The search goes in index order, so if two pads are touched in the same frame the lower
        // index wins.
        if (!pad || !pad->IsConnected() || !ShowsActivity(*pad))
            continue;
        padIndex_ = index;
        pad_ = pad;
        if (online_)
            online_->PlatformOperation8(index);
        // Reached once, when the pad is chosen, since later updates return from the branch above.
        pad->SetDeadZones(kPadDeadZone, kPadDeadZone);
        return;
    }
}

float InputControls::GetSteeringPerPixel() const
{
    // The floor keeps the mouse steering at sensitivity 0: 0.1 * 0.002 gives 0.0002 a pixel, and
    // sensitivity 1 gives 0.0022.
    return (mouseSensitivity_ + kControlsSensitivityFloor) * kSteeringPerPixel;
}

void InputControls::UpdateMouse()
{
    // A click shorter than a frame reads as held for one read.
    const bool down1 = buttonWatch_.IsHeld(*mouse_, kControlsSteeringButton);
    // Each button is asked once and the answer kept, since a second read could already miss such a
    // short click.
    const bool down2 = buttonWatch_.IsHeld(*mouse_, kControlsDragButton);
    const InputVector position = mouse_->GetPosition();
    const InputVector movement = mouse_->GetMovement();
    button1Held = down1;
    wheel = mouse_->GetWheel()[1];

    const float perPixel = GetSteeringPerPixel();
    // Clamping the sum itself means movement past the limit is not stored up, so moving back takes
    // effect at once.
    steeringAccumulator.x = std::clamp(steeringAccumulator.x - movement.x * perPixel, -1.0f, 1.0f);
    steeringAccumulator.y = std::clamp(steeringAccumulator.y - movement.y * perPixel, -1.0f, 1.0f);
    steering = steeringAccumulator;
    // Both axes are divided by the width, which keeps one scale for x and y. On a 1280 by 720
    // screen y therefore ends at 0.5625, not 1.
    cursor = {position.x / screenWidth_, position.y / screenWidth_};

    if (down1 && !button1Previous)
    {
        button1Pressed = true;
        button1Dragging = false;
    }
    // The anchor moves along with the button up too, so a press starts near it. Slow movement adds
    // up until it passes the limit, and each offset covers only the way since the last anchor.
    if (MovedPast(anchor1, position))
    {
        if (down1 && button1Previous)
        {
            button1Dragging = true;
            dragOffset1 = {position.x - anchor1.x, position.y - anchor1.y};
        }
        anchor1 = {position.x, position.y};
    }
    if (!down1 && button1Previous)
    {
        button1Clicked = !button1Dragging;
        button1Dragging = false;
        button1Released = true;
    }
    button1Previous = down1;

    // Tested before the events and applied to the anchor after them, because dragOffset2 needs the
    // old anchor.
    const bool moved2 = MovedPast(anchor2, position);
    if (down2 && !button2Previous)
    {
        button2Pressed = true;
        button2Dragging = false;
    }
    else if (down2 && moved2)
    {
        button2Dragging = true;
        dragOffset2 = {position.x - anchor2.x, position.y - anchor2.y};
    }
    else if (!down2 && button2Previous)
    {
        button2Clicked = !button2Dragging;
        button2Released = true;
        button2Dragging = false;
    }
    button2Previous = down2;
    if (moved2)
        anchor2 = {position.x, position.y};
}

void InputControls::UpdatePad()
{
    const Gamepad::Stick left = pad_->GetLeftStick();
    const Gamepad::Stick right = pad_->GetRightStick();
    leftStick = {left.x, left.y};
    rightStick = {right.x, right.y};
    padControlPressed = pad_->WasControlPressed(Gamepad::kDpadDown) || pad_->WasControlPressed(Gamepad::kDpadLeft) ||
                        pad_->WasControlPressed(Gamepad::kDpadRight) || pad_->WasControlPressed(Gamepad::kDpadUp);
    // Only the left stick is scaled down; the right stick keeps its full reach.
    if (pad_->IsControlDown(kPrecisionControl))
    {
        leftStick.x *= kPrecisionScale;
        leftStick.y *= kPrecisionScale;
        padPrecision = true;
    }
}

bool InputControls::HasPad() const
{
    return pad_ && pad_->IsConnected();
}

void InputControls::ShapeStick(float& x, float& y)
{
    // A stick at (0.6, 0) has reach 0.4 and scale 0.5, whose cube 0.125 leaves x at 0.075. A
    // length up to 0.2 gives 0, and the scale stops at 1 for diagonals longer than 1.
    const float reach = std::sqrt(x * x + y * y) - kControlsShapeCentre;
    const float scale = std::min(std::max(reach, 0.0f) * kControlsShapeGain, 1.0f);
    const float cube = scale * scale * scale;
    x *= cube;
    y *= cube;
}
