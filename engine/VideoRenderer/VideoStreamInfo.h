#pragma once

#include <cstdint>

// What a video stream knows of its file once it has opened it; all zero
// before.
struct VideoStreamInfo
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float frameRate = 0.0f;
    // 0 when the stream has not found the duration.
    std::uint32_t durationMs = 0;
};
