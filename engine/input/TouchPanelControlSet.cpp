/*
 * Registers the eleven touch controls for the released, held and moving classes, and keeps the
 * supported gesture mask for whoever asks the set.
 */
#include "input/TouchPanelControlSet.h"

namespace
{
    constexpr const char* kTouchControlNames[] = {
        "Any Finger Touch",
        "First Finger Touch",
        "Second Finger Touch",
        "Third Finger Touch",
        "Fourth Finger Touch",
        "Fifth Finger Touch",
        "First Finger Position",
        "Second Finger Position",
        "Third Finger Position",
        "Fourth Finger Position",
        "Fifth Finger Position",
    };

    // Bits 0 to 10, one per entry of the name table; a further name needs a wider mask and higher
    // counts in the constructor.
    constexpr std::uint32_t kAllTouchControls = 0x7FFu;
}

TouchPanelControlSet::TouchPanelControlSet(std::uint32_t supportedGestures)
    : InputControlSet(11, kTouchControlNames, 11), supportedGestures_(supportedGestures)
{
    AddClass(InputControlClass::kReleased, kAllTouchControls);
    AddClass(InputControlClass::kHeld, kAllTouchControls);
    AddClass(InputControlClass::kMovingWhileHeld, kAllTouchControls);
}
