/*
 * Counts down one phase at a time and works the current rectangle out of the time left. Update
 * moves the state: opening runs 0, 1, done, and closing runs 1, 0, done. Get does not advance
 * time, so a caller updates first and then asks for the corners.
 */
#include "game/interface/FrameTween.h"

namespace
{
// A phase that takes no time is over at once, not divided by.
float FrameTweenShare(float part, float whole)
{
    return whole > 0.0f ? part / whole : 1.0f;
}
} // namespace

FrameTween::FrameTween(float x0, float y0, float x1, float y1, float timeIn, float timeOut, bool reverse)
    : min_{x0, y0, 0.0f, 0.0f}, max_{x1, y1, 0.0f, 0.0f}, timeIn_(timeIn), timeOut_(timeOut),
      timeLeft_(reverse ? timeOut : timeIn), reverse_(reverse), state_(reverse ? 1 : 0),
      centre_{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f, 0.0f}, fullSize_{x1 - x0, y1 - y0, 0.0f, 0.0f}
{
}

void FrameTween::Update(float seconds)
{
    if (state_ == kDone)
        return;
    timeLeft_ -= seconds;
    if (timeLeft_ > 0.0f)
        return;
    // The phase that ends the run is also the one that follows the first, so this value serves as
    // end test and next state.
    const std::int32_t lastPhase = reverse_ ? 0 : 1;
    if (state_ == lastPhase)
    {
        state_ = kDone;
        timeLeft_ = 0.0f;
        return;
    }
    // Time overshot in the first phase is dropped; the second starts with its full duration.
    timeLeft_ = reverse_ ? timeIn_ : timeOut_;
    state_ = lastPhase;
    phaseChanged_ = true;
}

bool FrameTween::Get(Vector4& minCorner, Vector4& maxCorner, bool& changed)
{
    changed = phaseChanged_;
    if (state_ == kDone)
    {
        if (reverse_)
        {
            minCorner = {centre_.x - kClosedHalfSide, centre_.y - kClosedHalfSide, 0.0f, 0.0f};
            maxCorner = {centre_.x + kClosedHalfSide, centre_.y + kClosedHalfSide, 0.0f, 0.0f};
        }
        else
        {
            minCorner = min_;
            maxCorner = max_;
        }
        return false;
    }
    if (state_ == 0)
    {
        // With timeIn_ 0.5 and 0.2 left, opening shows 0.6 of the width and closing 0.4.
        width_ = fullSize_.x *
                 (reverse_ ? FrameTweenShare(timeLeft_, timeIn_) : FrameTweenShare(timeIn_ - timeLeft_, timeIn_));
        minCorner = {centre_.x - width_ * 0.5f, centre_.y - kThickness, 0.0f, 0.0f};
        maxCorner = {centre_.x + width_ * 0.5f, centre_.y, 0.0f, 0.0f};
        return true;
    }
    height_ = fullSize_.y *
              (reverse_ ? FrameTweenShare(timeLeft_, timeOut_) : FrameTweenShare(timeOut_ - timeLeft_, timeOut_));
    const float top = centre_.y - height_ * 0.5f - kThickness;
    minCorner = {min_.x, top, 0.0f, 0.0f};
    maxCorner = {max_.x, top + height_ + kThickness, 0.0f, 0.0f};
    // The line's thickness adds to the height, so the full size is reached before the time is up;
    // from there the exact corners are given.
    if (!reverse_ && maxCorner.y - minCorner.y >= fullSize_.y)
    {
        minCorner = min_;
        maxCorner = max_;
    }
    return true;
}
