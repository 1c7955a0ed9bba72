/*
 * Declares which gamepad controls answer which class of question, through bit masks in which bit n
 * stands for control n.
 */
#include "input/GamepadControlSet.h"

namespace
{
    // Indexed by control number, so the order must follow the constants in Gamepad: entry 8,
    // "Button Left", is kButtonX.
    constexpr const char* kGamepadControlNames[] = {
        "None",
        "Big Button",
        "Start",
        "Back",
        "D-pad Left",
        "D-pad Right",
        "D-pad Up",
        "D-pad Down",
        "Button Left",
        "Button Right",
        "Button Up",
        "Button Down",
        "Left Shoulder",
        "Right Shoulder",
        "Left Thumb",
        "Right Thumb",
        "Left Trigger",
        "Right Trigger",
    };

    // Controls 1 to 17, and the thumbs and triggers as analog values.
    constexpr std::uint32_t kAllGamepadControls = 0x3FFFEu;
    // Bits 14 to 17; the controls below them have no analog answer.
    constexpr std::uint32_t kAnalogGamepadControls = 0x3C000u;
}

GamepadControlSet::GamepadControlSet() : InputControlSet(18, kGamepadControlNames, 18)
{
    AddClass(InputControlClass::kReleased, kAllGamepadControls);
    AddClass(InputControlClass::kHeld, kAllGamepadControls);
    AddClass(InputControlClass::kAnalog, kAnalogGamepadControls);
}
