#pragma once

#include <cstdint>

struct LauncherState;

// What the launcher's window would show, as a fingerprint: every gadget's
// place, visibility, colours as blended now, text style and text, the
// progress bars' fill, the screen and modal shown, the console's slide and
// the background colour. Two frames with the same fingerprint draw the same
// picture (the frame-rate, inspect and open console's overlays aside, which
// change by themselves), so a frame whose picture did not change need not be
// drawn.
namespace LauncherPicture
{
    std::uint64_t Fingerprint(const LauncherState& state);
}
