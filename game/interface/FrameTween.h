#pragma once

#include "core/Vector4.h"

#include <cstdint>

// Opens a rectangle from a line in its middle in two timed phases (the line
// grows to the full width, then opens to the full height), or closes it
// back the other way to a small square.
class FrameTween
{
public:
    FrameTween(float x0, float y0, float x1, float y1, float timeIn, float timeOut, bool reverse);

    void Update(float seconds);
    // True while running; changed is whether a phase has ended yet.
    bool Get(Vector4& minCorner, Vector4& maxCorner, bool& changed);
    bool IsDone() const { return state_ == kDone; }

private:
    static constexpr std::int32_t kDone = 2;
    // The height of the opening line.
    static constexpr float kThickness = 0.002f;
    // Half the side of the square a closed frame ends as.
    static constexpr float kClosedHalfSide = 0.01f;

    Vector4 min_;
    Vector4 max_;
    float timeIn_;
    float timeOut_;
    float timeLeft_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    bool reverse_;
    std::int32_t state_;
    Vector4 centre_;
    Vector4 fullSize_;
    bool phaseChanged_ = false;
};
