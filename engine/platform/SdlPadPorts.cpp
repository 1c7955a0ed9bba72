/*
 * Keeps opened SDL controllers in a fixed array of slots and reads pad states from them. Refresh
 * drives it: it updates SDL, empties the slots of controllers that left and fills free slots with
 * new ones. GetState and SetVibration then work on whatever the slot holds, and fail on an empty
 * one. A controller keeps its slot until it is unplugged, so pads do not change places when
 * another one leaves.
 */
#include "platform/SdlPadPorts.h"

#include <SDL.h>

namespace
{
    struct ButtonBit
    {
        SDL_GameControllerButton button;
        std::uint16_t bit;
    };

    // SDL's guide button is the pad's big button.
    constexpr ButtonBit kButtonBits[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::kDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::kDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::kDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::kDpadRight},
        {SDL_CONTROLLER_BUTTON_START, PadButton::kStart},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::kBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::kLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::kRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::kLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::kRightShoulder},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::kBigButton},
        {SDL_CONTROLLER_BUTTON_A, PadButton::kA},
        {SDL_CONTROLLER_BUTTON_B, PadButton::kB},
        {SDL_CONTROLLER_BUTTON_X, PadButton::kX},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::kY},
    };

    // SDL's vertical axes grow downwards; the engine's grow upwards. The
    // lowest value has no positive twin and becomes the highest.
    std::int16_t UpPositive(Sint16 downPositive)
    {
        // Negating -32768 gives 32768, which does not fit 16 bits.
        return downPositive == INT16_MIN ? INT16_MAX : static_cast<std::int16_t>(-downPositive);
    }

    // SDL's triggers run 0 to 32767, the engine's 0 to 255.
    std::uint8_t TriggerByte(Sint16 value)
    {
        // Dropping seven bits maps 32767 to 255 and 128 to 1; values up to 127 give 0.
        return value <= 0 ? 0 : static_cast<std::uint8_t>(value >> 7);
    }

    // The instance id stays with a controller while it is plugged in, unlike a device index, which
    // shifts as others come and go.
    SDL_JoystickID InstanceOf(SDL_GameController* controller)
    {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    }
}

SdlPadPorts::SdlPadPorts() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
{
}

SdlPadPorts::~SdlPadPorts()
{
    // Controllers are closed before the subsystem that serves them is given back.
    for (_SDL_GameController*& controller : slots_)
    {
        if (controller)
            SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPadPorts::Refresh()
{
    if (!started_)
        return;
    SDL_GameControllerUpdate();
    // Closing goes first, so that a controller plugged in since the last call can take a slot
    // freed in this one.
    CloseUnplugged();
    OpenPlugged();
}

bool SdlPadPorts::IsSlotTaken(int slot) const
{
    return ControllerIn(slot) != nullptr;
}

bool SdlPadPorts::GetState(int slot, PadState& state)
{
    SDL_GameController* controller = ControllerIn(slot);
    if (!controller)
        return false;

    // Filled aside and copied at the end; the caller's state is left untouched when the slot is
    // empty.
    PadState polled;
    for (const ButtonBit& entry : kButtonBits)
    {
        if (SDL_GameControllerGetButton(controller, entry.button))
            polled.buttons |= entry.bit;
    }
    polled.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    polled.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    polled.leftStickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    polled.leftStickY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    polled.rightStickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    polled.rightStickY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    state = polled;
    return true;
}

bool SdlPadPorts::SetVibration(int slot, std::uint16_t lowMotor, std::uint16_t highMotor, std::uint32_t durationMs)
{
    SDL_GameController* controller = ControllerIn(slot);
    return controller && SDL_GameControllerRumble(controller, lowMotor, highMotor, durationMs) == 0;
}

// An index outside the slots counts as an empty slot, so the public methods need no range check of
// their own.
SDL_GameController* SdlPadPorts::ControllerIn(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? slots_[slot] : nullptr;
}

void SdlPadPorts::CloseUnplugged()
{
    // Taken by reference, since the slot itself must be set to null.
    for (_SDL_GameController*& controller : slots_)
    {
        if (controller && !SDL_GameControllerGetAttached(controller))
        {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
    }
}

void SdlPadPorts::OpenPlugged()
{
    const int deviceCount = SDL_NumJoysticks();
    for (int device = 0; device < deviceCount; ++device)
    {
        // Controllers already in a slot are skipped; otherwise each Refresh would put them into
        // another one.
        if (!SDL_IsGameController(device) || IsOpen(SDL_JoystickGetDeviceInstanceID(device)))
            continue;
        // If opening fails the slot stays null, and the device is tried again at the next Refresh.
        _SDL_GameController** freeSlot = nullptr;
        for (_SDL_GameController*& controller : slots_)
        {
            if (!controller)
            {
                freeSlot = &controller;
                break;
            }
        }
        // With all slots taken, further controllers wait until a later Refresh finds one free.
        if (!freeSlot)
            return;
        *freeSlot = SDL_GameControllerOpen(device);
    }
}

bool SdlPadPorts::IsOpen(int instanceId) const
{
    for (_SDL_GameController* controller : slots_)
    {
        if (controller && InstanceOf(controller) == instanceId)
            return true;
    }
    return false;
}
