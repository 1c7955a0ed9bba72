/*
 * Sets up the table of ten mouse control names and registers which controls each control class
 * accepts.
 */
#include "input/MouseControlSet.h"

namespace
{
    constexpr const char* kMouseControlNames[] = {
        "None",
        "Left Mouse Button",
        "Right Mouse Button",
        "Middle Mouse Button",
        "Mouse Position",
        "Mouse Previous Position",
        "Mouse Delta",
        "Mouse Wheel Horizontal",
        "Mouse Wheel Vertical",
        "Touch Pressure",
    };

    constexpr std::uint32_t Bit(std::uint32_t control)
    {
        return 1u << control;
    }

    // Bits 1 to 3 make 0xE; bit 0, "None", stays out.
    constexpr std::uint32_t kButtons = Bit(1) | Bit(2) | Bit(3);
}

MouseControlSet::MouseControlSet() : InputControlSet(10, kMouseControlNames, 10)
{
    // Both end classes are included, so the buttons join each class number from kReleased through
    // kMovingWhileHeld.
    for (std::uint32_t controlClass = InputControlClass::kReleased;
         controlClass <= InputControlClass::kMovingWhileHeld; ++controlClass)
        AddClass(controlClass, kButtons);
    AddClass(InputControlClass::kAnalog,
             Bit(kPosition) | Bit(kPreviousPosition) | Bit(kDelta) | Bit(kWheelVertical) | Bit(kPressure));
}
