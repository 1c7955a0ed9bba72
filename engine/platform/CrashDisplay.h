#pragma once

// Whether a person sees the program's windows, and simple message boxes
// without an owner window through SDL. HasDisplay only reads SDL's state,
// so a crash handler may ask it.
namespace CrashDisplay
{
    // True while SDL's video part runs on a driver that shows something
    // (not "dummy" or "offscreen") with at least one display.
    bool HasDisplay();
    void Show(const char* caption, const char* message);
}
