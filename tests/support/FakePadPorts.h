/*
 * Plays a single pad in slot 0 from public fields that a test sets beforehand, and keeps the motor
 * values for it to read afterwards.
 */
#pragma once

#include "platform/PadPorts.h"

// Pad slots whose states the test sets, recording what reaches the motors.
class FakePadPorts final : public PadPorts
{
public:
    struct Vibration
    {
        std::uint16_t lowMotor = 0;
        std::uint16_t highMotor = 0;
        std::uint32_t durationMs = 0;
    };

    bool GetState(int slot, PadState& state) override
    {
        // On failure the caller's state is left untouched.
        if (slot != 0 || !connected)
            return false;
        state = pad;
        return true;
    }

    bool SetVibration(int slot, std::uint16_t lowMotor, std::uint16_t highMotor, std::uint32_t durationMs) override
    {
        // Counted before the check, so refused calls count too, while lastVibration keeps the last
        // accepted values.
        ++vibrationCalls;
        if (slot != 0 || !vibrationWorks)
            return false;
        lastVibration = {lowMotor, highMotor, durationMs};
        return true;
    }

    PadState pad;
    bool connected = true;
    bool vibrationWorks = true;
    int vibrationCalls = 0;
    Vibration lastVibration;
};
