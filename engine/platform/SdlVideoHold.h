#pragma once

#include <string>

// Keeps SDL's video subsystem, and with it the program's one connection to
// the display, running while it lives. Without it every look at the
// monitors would connect and disconnect again; an X server that resets when
// its last client leaves refuses the next connection during its reset, so
// the window made right after could not be. Made and dropped on the main
// thread. A driver that shows nothing (dummy, offscreen) counts only when the
// program or the environment asked for it.
class SdlVideoHold
{
public:
    SdlVideoHold();
    ~SdlVideoHold();
    SdlVideoHold(const SdlVideoHold&) = delete;
    SdlVideoHold& operator=(const SdlVideoHold&) = delete;

    bool IsHeld() const { return held_; }
    // Why the display could not be opened, for a person to read; empty when
    // it was.
    const std::string& GetFailure() const { return failure_; }

private:
    bool held_ = false;
    std::string failure_;
};
