/*
 * Sets the SDL hints for a run without hardware and implements the virtual pad. The hints belong
 * before SDL's subsystems start, since the drivers are chosen then. A pad attaches itself in its
 * constructor, takes input through SetButton and SetAxis, and gets rumble back through a callback
 * that SDL calls with the pad's own address.
 */
#include "support/HeadlessSdl.h"

#include "dal/DAL_DisplayModes.h"

namespace
{
    constexpr Uint16 kVendor = 0x7E57;
    constexpr Uint16 kProduct = 0x0001;
}

void UseHeadlessSdl()
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    // The same ids as kVendor and kProduct; if they differed, SDL would ignore the test's pads as
    // controllers.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x7E57/0x0001");
    // The engine keeps the first displays it reads for the whole run: an
    // earlier test's must not stand in for this driver's.
    ForgetDisplayModes();
}

VirtualPad::VirtualPad()
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = kVendor;
    desc.product_id = kProduct;
    desc.name = "Test Pad";
    // OnRumble gets this pointer back, so the pad must stay at its address while attached.
    desc.userdata = this;
    desc.Rumble = &VirtualPad::OnRumble;
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ >= 0)
        joystick_ = SDL_JoystickOpen(deviceIndex_);
    ReleaseTriggers();
}

VirtualPad::~VirtualPad()
{
    Detach();
}

void VirtualPad::SetButton(SDL_GameControllerButton button, bool down)
{
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::SetAxis(SDL_GameControllerAxis axis, Sint16 value)
{
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

void VirtualPad::ReleaseTriggers()
{
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
}

void VirtualPad::Detach()
{
    // Makes a second call harmless, such as the destructor's after an explicit Detach.
    if (!joystick_)
        return;
    // Device indices shift as devices come and go, so the pad is found again by its instance id,
    // read before the close ends the handle.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
    {
        if (SDL_JoystickGetDeviceInstanceID(device) == instance)
        {
            SDL_JoystickDetachVirtual(device);
            return;
        }
    }
}

int SDLCALL VirtualPad::OnRumble(void* self, Uint16 low, Uint16 high)
{
    auto* pad = static_cast<VirtualPad*>(self);
    pad->lowMotor_ = low;
    pad->highMotor_ = high;
    ++pad->rumbleCount_;
    // Zero tells SDL that the rumble worked.
    return 0;
}
