#include "game/interface/Tween.h"

Tween::Tween(float x0, float y0, float x1, float y1, float w, float h, float duration, bool reverse)
    : from_{x0, y0, 0.0f, 0.0f}, to_{x1, y1, 0.0f, 0.0f}, size_{w, h, 0.0f, 0.0f}, duration_(duration),
      timeLeft_(duration), reverse_(reverse), state_(reverse ? 0 : 1), delta_(y1 - y0)
{
    // Nothing to run over: done from the start rather than dividing by the
    // zero duration.
    if (duration_ <= 0.0f)
        state_ = kDone;
}

void Tween::Update(float seconds)
{
    if (state_ == kDone)
        return;
    timeLeft_ -= seconds;
    if (timeLeft_ <= 0.0f)
        state_ = kDone;
}

bool Tween::Get(Vector4& position, Vector4& size)
{
    if (state_ == kDone)
    {
        position = reverse_ ? to_ : from_;
        size = size_;
        return false;
    }
    if (reverse_)
    {
        offset_ = delta_ * timeLeft_ / duration_;
        position = {to_.x, to_.y - offset_, 0.0f, 0.0f};
    }
    else
    {
        // A forward slide starts from h, the sixth value it was made with.
        offset_ = (duration_ - timeLeft_) * delta_ / duration_;
        position = {to_.x, size_.y + offset_, 0.0f, 0.0f};
    }
    return true;
}
