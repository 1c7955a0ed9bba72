/*
 * Answers which controls belong to which class by testing bit masks that derived classes fill
 * through AddClass.
 */
#include "input/InputControlSet.h"

// The name table is kept by pointer, not copied, so it must outlive the set; a null table gets a
// count of 0 and is not read.
InputControlSet::InputControlSet(std::uint32_t count, const char* const* names, std::uint32_t nameCount)
    : count_(count), names_(names), nameCount_(names ? nameCount : 0)
{
}

bool InputControlSet::IsControlOfClass(std::uint32_t controlClass, std::uint32_t control) const
{
    // The test against 32 keeps the shift within the mask's width; a shift that wide or wider is
    // undefined.
    return HasClass(controlClass) && control < count_ && control < 32 &&
           (controlMasks_[controlClass] >> control & 1u) != 0;
}

const char* InputControlSet::GetControlName(std::uint32_t control) const
{
    return control < nameCount_ ? names_[control] : nullptr;
}

bool InputControlSet::HasClass(std::uint32_t controlClass) const
{
    return controlClass < InputControlClass::kCount && (classMask_ >> controlClass & 1u) != 0;
}

std::uint32_t InputControlSet::GetControlMask(std::uint32_t controlClass) const
{
    return controlClass < InputControlClass::kCount ? controlMasks_[controlClass] : 0;
}

void InputControlSet::AddClass(std::uint32_t controlClass, std::uint32_t controlMask)
{
    if (controlClass >= InputControlClass::kCount)
        return;
    classMask_ |= 1u << controlClass;
    controlMasks_[controlClass] |= controlMask;
}
