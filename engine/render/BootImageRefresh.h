#pragma once

#include "core/RefHolder.h"

#include <chrono>

class DAL_Texture;

// The boot image kept after the renderer's first frames of it, so that the
// start-up stages that follow (the rest of the renderer's, the engine's and
// the game's first loading frames) show it again between them: the driver
// compiles shaders for seconds there, and a window that presents nothing
// that long looks hung. Let go once the game presents its own frames.
class BootImageRefresh
{
public:
    using Clock = std::chrono::steady_clock;
    // Frames further apart than this let the window stand still; closer ones
    // would only slow the stages down.
    static constexpr std::chrono::milliseconds kInterval{100};

    // The image and the rows it covers, 0 at the top and 1 at the bottom.
    void Keep(const RefHolder<DAL_Texture>& image, float top, float bottom);
    void Release();
    bool IsKept() const { return static_cast<bool>(image_); }
    // Kept, and the last frame of it shown at least kInterval before now.
    bool IsDue(Clock::time_point now) const;
    void MarkShown(Clock::time_point now) { lastShown_ = now; }

    const RefHolder<DAL_Texture>& GetImage() const { return image_; }
    float GetTop() const { return top_; }
    float GetBottom() const { return bottom_; }

private:
    RefHolder<DAL_Texture> image_;
    float top_ = 0.0f;
    float bottom_ = 1.0f;
    Clock::time_point lastShown_{};
};
