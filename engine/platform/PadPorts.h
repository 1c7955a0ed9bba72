#pragma once

#include "platform/PadState.h"

#include <cstdint>

// The four pad slots the engine polls once per frame.
class PadPorts
{
public:
    static constexpr int kSlotCount = 4;

    virtual ~PadPorts() = default;

    // False, leaving the state alone, when no pad sits in the slot.
    virtual bool GetState(int slot, PadState& state) = 0;
    // Motor speeds 0 to 65535 (low-frequency motor first), kept for the
    // duration; 0 stops. False when the pad is missing or cannot rumble.
    virtual bool SetVibration(int slot, std::uint16_t lowMotor, std::uint16_t highMotor,
                              std::uint32_t durationMs) = 0;
};
