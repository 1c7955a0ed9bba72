/*
 * Turns the mouse's running press counts into one reader's answer by comparing each count with the
 * one remembered from its last look.
 */
#include "input/MouseButtonWatch.h"

bool MouseButtonWatch::IsHeld(const Mouse& mouse, std::uint32_t button)
{
    if (button >= Mouse::kButtonCount)
        return false;
    if (mouse_ != &mouse)
    {
        mouse_ = &mouse;
        // Presses made before the first look at this mouse are not reported.
        for (std::uint32_t each = 0; each < Mouse::kButtonCount; ++each)
            seen_[each] = mouse.GetPressCount(each);
    }
    const std::uint32_t presses = mouse.GetPressCount(button);
    const bool pressedUnseen = presses != seen_[button];
    seen_[button] = presses;
    return pressedUnseen || mouse.IsButtonDown(button) || mouse.IsDoubleClick(button);
}
