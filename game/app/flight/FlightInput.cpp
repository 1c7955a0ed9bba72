/*
 * Turns one frame's input readings into throttle, steering and roll of the player's ship. The
 * wheel works with either device; after it a pad, if there is one, shuts out the mouse. Both
 * device paths first end the automatic turn when the hand has moved far enough, then pass their
 * steering on in the same frame.
 */
#include "game/app/flight/FlightInput.h"

#include "game/interface/InputControls.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"

#include <cmath>

void FlightInput::Apply(const InputControls& controls, Player& player, float frameTime)
{
    Ship& ship = *player.GetShip();
    // Only the wheel's sign counts, not its notches: a frame of 0.02 s changes the throttle by 10
    // * 0.02 = 0.2.
    const float wheelStep = kWheelThrottlePerSecond * frameTime;
    if (controls.wheel > 0.0f)
        ship.SetThrottle(ship.GetThrottle() + wheelStep);
    else if (controls.wheel < 0.0f)
        ship.SetThrottle(ship.GetThrottle() - wheelStep);
    if (controls.HasPad())
        ApplyPad(controls, player, frameTime);
    else if (controls.GetMouse() != nullptr)
        ApplyMouse(controls, player);
}

void FlightInput::ApplyMouse(const InputControls& controls, Player& player)
{
    // Steering with the mouse takes over from the autopilot, which resets
    // the steering it read. The threshold is a distance on the desk: a
    // higher sensitivity must not make a nudge of the hand let go.
    const float takeOver = kTakeOverMousePixels * controls.GetSteeringPerPixel();
    if (player.GetSteeringMode() == Player::kTurnToTarget &&
        (std::fabs(controls.steering.x) > takeOver || std::fabs(controls.steering.y) > takeOver))
        player.ToggleTurnToTarget();
    player.SetSteering(controls.steering.y, controls.steering.x, false);
}

void FlightInput::ApplyPad(const InputControls& controls, Player& player, float frameTime)
{
    const InputControls::Pair& left = controls.leftStick;
    const InputControls::Pair& right = controls.rightStick;
    player.SetRollInput(kPadRollScale * right.x);
    const bool stickPushed = std::fabs(left.x) > kTakeOverStick || std::fabs(left.y) > kTakeOverStick ||
                             std::fabs(right.x) > kTakeOverStick || std::fabs(right.y) > kTakeOverStick;
    if (player.GetSteeringMode() == Player::kTurnToTarget && stickPushed)
        player.ToggleTurnToTarget();
    // Passed on at rest too, so letting go of the stick gives zero steering; the vertical axis is
    // the first argument.
    player.SetSteering(left.y, -left.x, false);
    // Keeps a stick resting slightly off centre from creeping the throttle; a full push for 0.02 s
    // changes it by 0.06.
    if (std::fabs(right.y) > kThrottleStickDeadZone)
    {
        Ship& ship = *player.GetShip();
        ship.SetThrottle(ship.GetThrottle() + frameTime * right.y * kPadThrottlePerSecond);
    }
}
