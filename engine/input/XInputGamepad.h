#pragma once

#include "input/Gamepad.h"

class PadPorts;

// One pad slot, polled every frame, with its vibration motors. A pad that is
// missing is no error: the device stays, reads as not connected and keeps
// its last states and values until a pad comes back.
class XInputGamepad : public Gamepad
{
public:
    // The pad reads slot pad (0 to 3) of the ports, which must outlive it;
    // without ports it never connects.
    XInputGamepad(std::int32_t pad, PadPorts* ports);

    void Init() override;
    void Update(float seconds) override;
    // Answer true only when a running vibration was set; a time of 0 or
    // less stops the motor.
    bool SetLeftVibration(float speed, float seconds) override;
    bool StopLeftVibration() override;
    bool SetRightVibration(float speed, float seconds) override;
    bool StopRightVibration() override;

private:
    // Marks an accepted vibration for sending, or stops a timeless one.
    bool FollowStart(bool accepted, float time, bool (XInputGamepad::*stop)());
    void ApplyButtons(std::uint16_t buttons);
    void ApplyTrigger(std::uint32_t control, std::uint8_t raw, float& value);
    float StickAxis(std::int16_t raw, float deadZone) const;
    void SendVibration();

    PadPorts* ports_;
    // The motor speeds must reach the pad; a failed send is retried next frame.
    bool vibrationDirty_ = false;
};
