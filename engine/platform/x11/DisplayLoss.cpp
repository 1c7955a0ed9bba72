#include "platform/x11/DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace
{
    char s_displayLossProgram[64] = "";
    DisplayLoss::Say s_displayLossSay = nullptr;

    // Xlib calls it on the thread whose request found the connection gone,
    // with the display's lock held: it must not return, and nothing it does
    // may wait on another thread.
    int OnDisplayLost(Display* display)
    {
        char line[256];
        std::snprintf(line, sizeof(line), "X connection to %s broken (the X server went away): %s ends",
                      display != nullptr ? DisplayString(display) : "the display", s_displayLossProgram);
        if (s_displayLossSay != nullptr)
            s_displayLossSay(line);
        _exit(1);
    }
} // namespace

void DisplayLoss::InstallHandler(const char* programName, Say say)
{
    std::snprintf(s_displayLossProgram, sizeof(s_displayLossProgram), "%s",
                  programName != nullptr && *programName ? programName : "the program");
    s_displayLossSay = say;
    XSetIOErrorHandler(OnDisplayLost);
}
