#pragma once

// SDL's part in a crash: leaving full screen and simple message boxes
// without an owner window. Best effort: SDL is not safe to call from a
// signal handler, but by then the process is ending anyway, and the report
// is written whether or not these work.
namespace CrashDisplay
{
    // True while SDL's video part runs on a driver that shows something
    // (not "dummy" or "offscreen") with at least one display.
    bool HasDisplay();
    // The window with the keyboard focus leaves full screen and is
    // minimised, so that the message box can be seen.
    void LeaveFullscreen();
    bool AskYesNo(const char* caption, const char* question);
    void Show(const char* caption, const char* message);
}
