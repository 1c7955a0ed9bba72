/*
 * Gathers device input into one pointer record and drives the updating and drawing of the GUI. The
 * readers run in a fixed order over the shared pointer_, so a later device overwrites the position
 * and buttons an earlier one left. mouseMode_ settles mouse against pad: input on either claims
 * control, and the idle one without control leaves the record alone. Draw and DrawInState are
 * separate from this; both set up the canvas through BeginGuiDrawing and do nothing without a
 * layer.
 */
#include "ui/GuiManager.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "input/Gamepad.h"
#include "input/InputControlSet.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/MouseControlSet.h"
#include "input/TouchPanel.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetWindow.h"
#include "ui/PongGame.h"

namespace
{
constexpr float kGuiStickThreshold = 0.5f;

// The first device of a type, or null.
template <typename Device>
Device* FirstGuiDevice(InputManager& input, std::uint32_t type)
{
    const InputDeviceList* list = input.GetDeviceSlot(type);
    if (list == nullptr || list->GetCount() == 0)
        return nullptr;
    // Null also when the device is not of the asked class, so one check by the caller covers both
    // cases.
    return dynamic_cast<Device*>(list->GetDevice(0));
}

// GUI units are fractions of the back buffer's width on both axes; 0
// without a render device.
float GuiBackBufferWidth()
{
    const Renderer* renderer = PeekRenderer();
    const DAL_Device* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    return device != nullptr ? static_cast<float>(device->GetWidth()) : 0.0f;
}

bool MouseHasInput(const Mouse& mouse)
{
    const InputVector& movement = mouse.GetMovement();
    return mouse.IsActive() || movement.x != 0.0f || movement.y != 0.0f;
}

// The current layer in normalised space, without depth test, alpha
// blended; false without a layer.
bool BeginGuiDrawing()
{
    Canvas2D* canvas = Canvas2D::Instance();
    if (canvas == nullptr || canvas->GetCurrentLayer() == nullptr)
        return false;
    Matrix4 matrix = IdentityMatrix();
    // Shifts y by half of what the aspect lacks to 1: 0.5625 gives (1 - 0.5625) / 2 = 0.21875, and
    // 1 gives no shift.
    matrix.rows[3] = {0.0f, (1.0f - canvas->GetAspect()) / 2.0f, 0.0f, 1.0f};
    canvas->SetMatrix(&matrix.rows[0].x);
    canvas->SetDepthTest(false);
    canvas->SetBlendMode(1);
    return true;
}

// The old state is saved before the new one is written, so false before and true now marks a fresh
// press.
void PressButtons(GadgetPointer& pointer, bool left, bool middle, bool right)
{
    for (int button = 0; button < 3; ++button)
        pointer.buttonBefore[button] = pointer.buttonNow[button];
    pointer.buttonNow[0] = left;
    pointer.buttonNow[1] = middle;
    pointer.buttonNow[2] = right;
}
} // namespace

void GuiManager::UpdateInput(float seconds)
{
    ReadMouse(seconds);
    ReadKeys();
    ReadTouch();
    ReadPad(seconds);
    if (Gadget* target = GetTopModal() != nullptr ? GetTopModal() : currentScreen_)
        target->OnPointer(pointer_, false);
    // Screens are updated whether current or not. The loop walks the live list, so an Update must
    // not add or destroy screens.
    for (const auto& screen : screens_)
        screen->Update(seconds);
    // Looked up again rather than kept from above, as OnPointer or an update may have changed the
    // stack.
    if (Gadget* top = GetTopModal())
        top->Update(seconds);
}

void GuiManager::ReadMouse(float)
{
    const Mouse* mouse = FirstGuiDevice<Mouse>(*GetInputManager(), InputDeviceType::kPointing);
    if (mouse == nullptr)
        return;
    // Input takes control back from the pad. An idle mouse goes on only while it has control,
    // since it would otherwise overwrite the pad's pointer.
    if (MouseHasInput(*mouse))
        mouseMode_ = true;
    else if (!mouseMode_)
        return;
    const float width = GuiBackBufferWidth();
    if (width > 0.0f)
    {
        // Both axes are divided by the width: on a 1920 by 1080 back buffer the point (960, 540)
        // becomes (0.5, 0.28125).
        pointer_.x = mouse->GetPosition().x / width;
        pointer_.y = mouse->GetPosition().y / width;
    }
    else
    {
        pointer_.x = pointer_.y = -1.0f;
    }
    // A press the frame saw counts even when it was let go, or the window's
    // activity changed, before this read: a short or slow-frame click is
    // held for one frame and then released over its gadget.
    const auto held = [mouse](std::uint32_t button) { return mouse->WasHeldThisFrame(button); };
    PressButtons(pointer_, held(MouseControlSet::kLeftButton), held(MouseControlSet::kMiddleButton),
                 held(MouseControlSet::kRightButton));
}

void GuiManager::ReadKeys()
{
    // Cleared before the device check, so that the last frame's keys do not linger without a
    // keyboard.
    pointer_.keys.clear();
    const Keyboard* keyboard = FirstGuiDevice<Keyboard>(*GetInputManager(), InputDeviceType::kKeyboard);
    if (keyboard == nullptr)
        return;
    // Each event as it happened: the key's record now may already show a
    // later event of the same frame (a short press reads as released).
    for (const KeyRecord& record : keyboard->GetKeyEventRecords())
        pointer_.keys.push_back(record);
}

void GuiManager::ReadTouch()
{
    const TouchPanel* panel = FirstGuiDevice<TouchPanel>(*GetInputManager(), InputDeviceType::kTouchPanel);
    if (panel == nullptr || panel->GetTouchPoints().empty())
        return;
    const float width = GuiBackBufferWidth();
    // Only the finger listed first is followed; points with another id are skipped.
    const std::uint64_t first = panel->GetTouchPoints().front().id;
    for (const TouchPoint& point : panel->GetTouchPoints())
    {
        if (point.id != first)
            continue;
        pointer_.x = width > 0.0f ? static_cast<float>(point.x) / width : -1.0f;
        pointer_.y = width > 0.0f ? static_cast<float>(point.y) / width : -1.0f;
        PressButtons(pointer_, point.state == TouchPoint::kMoving || point.state == TouchPoint::kTouching, false,
                     false);
    }
}

void GuiManager::ReadPad(float seconds)
{
    const Gamepad* pad = FirstGuiDevice<Gamepad>(*GetInputManager(), InputDeviceType::kGamepad);
    if (pad == nullptr || !pad->IsConnected())
        return;
    // This runs after ReadMouse, so the pad wins when both have input in one frame. An idle pad
    // that has control goes on, which delivers button releases and keeps the focus timer running.
    if (pad->IsActive())
        mouseMode_ = false;
    else if (mouseMode_)
        return;
    // The pad points at the centre of the focused gadget: left 0.2 and right 0.4 give x = 0.3.
    // With a window or nothing focused, or no current screen, the position is -1.
    if (currentScreen_ != nullptr && focus_ != nullptr && !IsWindowKind(focus_))
    {
        const GadgetRect& rect = focus_->GetRect();
        pointer_.x = (rect.left + rect.right) / 2.0f;
        pointer_.y = (rect.top + rect.bottom) / 2.0f;
    }
    else
    {
        pointer_.x = pointer_.y = -1.0f;
    }
    PressButtons(pointer_, pad->IsControlDown(Gamepad::kButtonA), false, pad->IsControlDown(Gamepad::kButtonB));
    const float stickY = pad->GetVector(InputControlClass::kAnalog, Gamepad::kLeftThumb).y;
    MoveFocusByPad(seconds, pad->IsControlDown(Gamepad::kDpadUp) || stickY > kGuiStickThreshold,
                   pad->IsControlDown(Gamepad::kDpadDown) || stickY < -kGuiStickThreshold);
}

void GuiManager::MoveFocusByPad(float seconds, bool up, bool down)
{
    // A tap moves the focus one step a repeat period later; holding repeats.
    focusRepeatTimer_ += seconds;
    if (focusRepeatTimer_ > kFocusRepeatSeconds)
    {
        // Only the sign of the count matters: below zero steps back, above zero steps forward. Up
        // and down pressed together cancel out.
        if (focusRepeatCount_ < 0)
            FocusPrevious();
        else if (focusRepeatCount_ > 0)
            FocusNext();
        focusRepeatTimer_ -= kFocusRepeatSeconds;
        focusRepeatCount_ = 0;
    }
    if (up)
    {
        // The first press restarts the timer, so idle time left in it cannot shorten the wait.
        // Held with 0.06 s frames, the timer reads 0, 0.06, 0.12, 0.18 and 0.24; the step comes at
        // 0.24, the count returns to 0 and the wait starts anew.
        if (focusRepeatCount_ == 0)
            focusRepeatTimer_ = 0.0f;
        --focusRepeatCount_;
    }
    if (down)
    {
        if (focusRepeatCount_ == 0)
            focusRepeatTimer_ = 0.0f;
        ++focusRepeatCount_;
    }
}

void GuiManager::Draw(float seconds)
{
    if (!BeginGuiDrawing())
        return;
    if (currentScreen_ != nullptr)
        currentScreen_->Draw();
    // Drawn after the screen, so that the modal lies over it.
    if (Gadget* top = GetTopModal())
        top->Draw();
    if (PongGame::Enabled())
        UpdatePong(seconds);
}

void GuiManager::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (!BeginGuiDrawing())
        return;
    if (currentScreen_ != nullptr)
        currentScreen_->DrawInState(gadget, state);
    if (Gadget* top = GetTopModal())
        top->DrawInState(gadget, state);
}

void GuiManager::UpdatePong(float seconds)
{
    // Checked here too, because this method is public and can be called without going through
    // Draw.
    Canvas2D* canvas = Canvas2D::Instance();
    if (canvas == nullptr || canvas->GetCurrentLayer() == nullptr)
        return;
    PongGame& game = GetPongGame();
    game.Step(seconds, FirstGuiDevice<Keyboard>(*GetInputManager(), InputDeviceType::kKeyboard), canvas->GetAspect());
    game.Draw(defaultTextStyle_);
}
