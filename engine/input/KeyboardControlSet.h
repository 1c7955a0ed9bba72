#pragma once

#include "input/InputControlSet.h"

// The 256 virtual-key codes. A key belongs to the released and held classes
// through its key class, so keys of class None answer no query.
class KeyboardControlSet final : public InputControlSet
{
public:
    KeyboardControlSet();

    bool IsControlOfClass(std::uint32_t controlClass, std::uint32_t keyCode) const override;
    const char* GetControlName(std::uint32_t keyCode) const override;
};
