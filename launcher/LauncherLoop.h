#pragma once

#include "platform/FramePacer.h"

#include <cstdint>
#include <optional>

struct LauncherState;

// The launcher's frames after start-up. While anything moves (input, a fade,
// the console, the update check or the download) frames follow each other,
// drawn no more often than the display refreshes when vertical sync is on;
// a download takes its chunk in every frame, drawn or not, so the display
// does not bound its speed. Once
// the picture stands still the loop waits for the window system instead,
// waking now and then for the engine's tick, and draws nothing until
// something happens: a launcher left open costs next to nothing.
class LauncherLoop
{
public:
    // How long a still launcher sleeps between ticks without input.
    static constexpr std::uint32_t kStillWakeMs = 250;
    // Drawing goes on this long past the longest fade of a gadget after the
    // last input or motion, so that every fade and slide ends drawn.
    static constexpr double kSettleSeconds = 0.5;
    // Fades longer than this count as this long.
    static constexpr double kLongestFadeSeconds = 10.0;

    LauncherLoop(LauncherState& state, FramePacer::Clock& clock);

    // The first frame with 0 s, then frames with the measured time,
    // unclamped, until one returns false or frameLimit frames (drawn or
    // not) have run. The number of frames run.
    std::uint64_t Run(std::optional<std::uint64_t> frameLimit);

private:
    // Something in the picture changes from frame to frame by itself.
    bool IsMoving() const;
    // Seconds the picture may still change after the last motion.
    double SettleSeconds() const;
    struct Turn
    {
        bool input = false;
        bool draw = false;
    };
    // Waits for the frame's turn: whether input arrived, whether to draw.
    Turn AwaitFrame(bool still);
    bool IsDownloading() const;

    LauncherState& state_;
    FramePacer::Clock& clock_;
    FramePacer pacer_;
};
