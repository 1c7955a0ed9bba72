/*
 * Decides which key codes answer released and held queries, by testing a key's class against a bit
 * mask shared by both.
 */
#include "input/KeyboardControlSet.h"

#include "input/VirtualKeyTable.h"

namespace
{
    // Key classes 1 (Alphabet) to 11 (Special).
    constexpr std::uint32_t kNamedKeyClasses = 0xFFEu;
}

KeyboardControlSet::KeyboardControlSet() : InputControlSet(VirtualKeyTable::kCodeCount, nullptr, 0)
{
    AddClass(InputControlClass::kReleased, kNamedKeyClasses);
    AddClass(InputControlClass::kHeld, kNamedKeyClasses);
}

bool KeyboardControlSet::IsControlOfClass(std::uint32_t controlClass, std::uint32_t keyCode) const
{
    // With mask 0xFFE, key class 0 meets a clear bit and fails; class 1 gives 0x7FF & 1 = 1 and
    // passes.
    return HasClass(controlClass) && keyCode < VirtualKeyTable::kCodeCount &&
           (GetControlMask(controlClass) >> VirtualKeyTable::GetKeyClass(keyCode) & 1u) != 0;
}

const char* KeyboardControlSet::GetControlName(std::uint32_t keyCode) const
{
    return VirtualKeyTable::GetName(keyCode);
}
