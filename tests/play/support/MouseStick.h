#pragma once

#include "PlayerInput.h"

// The mouse as the game's flight stick: each movement moves the stick, the
// stick stays where it was pushed, and it stops at its ends. The player
// keeps in mind where it stands, and finds its middle by pushing it against
// a stop and back by the known travel.
class MouseStick
{
public:
    // The pixels of mouse travel from the stick's middle to its end at the
    // game's default mouse sensitivity.
    static constexpr int kHalfTravel = 833;

    explicit MouseStick(const PlayerInput& input);

    void Centre();
    // The game put the stick back to its middle itself, as its autopilot
    // does when it takes over and when it hands back.
    void CentredByGame();
    // The stick to a point of its square, -1..1 each way; right and down
    // are positive, as the mouse moves.
    void MoveTo(float x, float y);

private:
    const PlayerInput& input_;
    int x_ = 0;
    int y_ = 0;
};
