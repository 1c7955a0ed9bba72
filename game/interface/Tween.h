#pragma once

#include "core/Vector4.h"

#include <cstdint>

// Slides a position vertically over a fixed time, for a panel that moves in
// or out. The owner updates it with the frame time and asks where it is.
class Tween
{
public:
    Tween(float x0, float y0, float x1, float y1, float w, float h, float duration, bool reverse);

    void Update(float seconds);
    // True while running. Done, the position is the end (x1, y1) of a
    // reverse tween or the start (x0, y0) of a forward one, with the size;
    // running, only the position is written.
    bool Get(Vector4& position, Vector4& size);
    bool IsDone() const { return state_ == kDone; }

private:
    static constexpr std::int32_t kDone = 2;

    Vector4 from_;
    Vector4 to_;
    Vector4 size_;
    float duration_;
    float timeLeft_;
    float offset_ = 0.0f;
    bool reverse_;
    std::int32_t state_;
    float delta_;
};
