#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>

// Where a video's picture goes in the game's 2D space (x 0..1 across the
// screen, y 0..height / width down it).
struct VideoRect
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// A picture of width x height pixels across the whole screen width, centred
// vertically on a screen of that aspect (height / width); empty without a
// size.
VideoRect FullWidthVideoRect(std::uint32_t width, std::uint32_t height, float aspect);

// One white quad showing the frame over the rectangle, at that 2D depth;
// nothing without a frame.
void DrawVideoFrame(const RefHolder<DAL_Texture2D>& frame, const VideoRect& rect, std::uint32_t depth);
