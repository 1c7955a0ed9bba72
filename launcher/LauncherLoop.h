#pragma once

#include "platform/FramePacer.h"

#include <cstdint>
#include <optional>

struct LauncherState;
enum class FrameDraw;

// The launcher's frames after start-up. While anything moves by itself (a
// fade after input, the open console, the frame-rate or inspect overlay, an
// installer coming in) frames follow each other, no more often than the
// display refreshes when vertical sync is on; an installer coming in takes
// its chunk in every frame, drawn or not, so the display does not bound its
// speed. Otherwise the loop waits for the window system, waking now and then
// for the engine's tick and to take what the network brought, which its own
// thread fetches (TransferPump). Every frame without input is drawn only
// when its picture changed (LauncherPicture): a launcher left open, or one
// waiting for a server, costs next to nothing.
class LauncherLoop
{
public:
    // How long a still launcher sleeps between ticks without input.
    static constexpr std::uint32_t kStillWakeMs = 250;
    // How long it sleeps while the update check or the download waits for
    // the network: how late it may show what came.
    static constexpr std::uint32_t kNetworkWakeMs = 50;
    // Frames go on at the display's pace this long past the longest fade of
    // a gadget after the last input or motion, so that every fade and slide
    // ends drawn.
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
        FrameDraw draw;
    };
    // Waits for the frame's turn: whether input arrived, whether to draw.
    Turn AwaitFrame(bool still);
    // The update check or the download waits for the network.
    bool IsWaitingForNetwork() const;

    LauncherState& state_;
    FramePacer::Clock& clock_;
    FramePacer pacer_;
};
