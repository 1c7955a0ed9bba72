#pragma once

#include <SDL.h>

#include <cstdint>

// Keeps SDL away from displays and real devices: the dummy video and audio
// drivers, and only the test's own virtual pads count as game controllers.
// The displays are read afresh from the dummy driver.
void UseHeadlessSdl();

// A virtual game controller that records what is sent to its motors.
class VirtualPad
{
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsAttached() const { return joystick_ != nullptr; }
    void SetButton(SDL_GameControllerButton button, bool down);
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value);
    // Triggers rest at SDL's lowest raw value (an untouched axis reads half way).
    void ReleaseTriggers();
    void Detach();

    std::uint16_t GetLowMotor() const { return lowMotor_; }
    std::uint16_t GetHighMotor() const { return highMotor_; }
    int GetRumbleCount() const { return rumbleCount_; }

private:
    static int SDLCALL OnRumble(void* self, Uint16 low, Uint16 high);

    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::uint16_t lowMotor_ = 0;
    std::uint16_t highMotor_ = 0;
    int rumbleCount_ = 0;
};
