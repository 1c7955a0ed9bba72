/*
 * Numbers the mouse controls; each number is also the control's index in the name table and its
 * bit in the class masks, so renumbering one means reordering the table as well.
 */
#pragma once

#include "input/InputControlSet.h"

// Mouse controls: 1 to 3 the buttons, 4 to 9 position, movement, wheels and
// pressure.
class MouseControlSet final : public InputControlSet
{
public:
    static constexpr std::uint32_t kLeftButton = 1;
    static constexpr std::uint32_t kRightButton = 2;
    static constexpr std::uint32_t kMiddleButton = 3;
    static constexpr std::uint32_t kPosition = 4;
    static constexpr std::uint32_t kPreviousPosition = 5;
    static constexpr std::uint32_t kDelta = 6;
    static constexpr std::uint32_t kWheelHorizontal = 7;
    static constexpr std::uint32_t kWheelVertical = 8;
    static constexpr std::uint32_t kPressure = 9;

    MouseControlSet();
};
