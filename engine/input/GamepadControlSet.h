#pragma once

#include "input/InputControlSet.h"

// The 18 pad controls (see Gamepad) and the raw ranges of sticks and triggers.
class GamepadControlSet final : public InputControlSet
{
public:
    static constexpr std::uint16_t kStickMax = 32767;
    static constexpr std::uint16_t kTriggerMax = 255;

    GamepadControlSet();

    std::uint16_t GetStickMax() const { return kStickMax; }
    std::uint16_t GetTriggerMax() const { return kTriggerMax; }
};
