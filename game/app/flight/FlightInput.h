#pragma once

class InputControls;
class Player;

// The player's steering and throttle from the input controls in each frame
// of free flight: the wheel changes the throttle; a pad steers with its left
// stick, rolls with the right stick's x and throttles with its y, and a
// stick pushed past half takes over from the automatic turn to the target;
// without a pad the mouse steering steers, and takes over from the turn
// once the mouse has moved a hundred pixels, at any sensitivity.
class FlightInput
{
public:
    static constexpr float kWheelThrottlePerSecond = 10.0f;
    static constexpr float kPadRollScale = 2.0f;
    static constexpr float kTakeOverStick = 0.5f;
    static constexpr float kTakeOverMousePixels = 100.0f;
    static constexpr float kThrottleStickDeadZone = 0.01f;
    static constexpr float kPadThrottlePerSecond = 3.0f;

    // The player's ship must be there, alive and in free flight.
    static void Apply(const InputControls& controls, Player& player, float frameTime);

private:
    static void ApplyPad(const InputControls& controls, Player& player, float frameTime);
    static void ApplyMouse(const InputControls& controls, Player& player);
};
