/*
 * Turns stick positions into relative mouse pushes by remembering where the last push left the
 * stick.
 */
#include "MouseStick.h"

#include <algorithm>
#include <cmath>

MouseStick::MouseStick(const PlayerInput& input) : input_(input)
{
}

void MouseStick::Centre()
{
    // The stick spans two half travels, so three reach the corner from anywhere; one back is the
    // middle.
    input_.Push(3 * kHalfTravel, 3 * kHalfTravel);
    input_.Push(-kHalfTravel, -kHalfTravel);
    x_ = 0;
    y_ = 0;
}

void MouseStick::CentredByGame()
{
    x_ = 0;
    y_ = 0;
}

void MouseStick::MoveTo(float x, float y)
{
    const int toX = static_cast<int>(std::lround(std::clamp(x, -1.0f, 1.0f) * kHalfTravel));
    const int toY = static_cast<int>(std::lround(std::clamp(y, -1.0f, 1.0f) * kHalfTravel));
    if (toX == x_ && toY == y_)
        return;
    input_.Push(toX - x_, toY - y_);
    x_ = toX;
    y_ = toY;
}
