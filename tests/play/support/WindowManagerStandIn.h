#pragma once

#include "support/XConnection.h"

// What a window manager does to a program's window when the player
// minimises it or lays another window over it, for a server that has none:
// the window is unmapped and mapped again, and a plain window of this
// connection's covers the whole screen. The cover goes with the object.
class WindowManagerStandIn
{
public:
    explicit WindowManagerStandIn(const XConnection& connection);
    ~WindowManagerStandIn();
    WindowManagerStandIn(const WindowManagerStandIn&) = delete;
    WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

    void Minimise(Window window) const;
    // Shown again, with the keyboard's focus.
    void Restore(Window window) const;
    // Above every other window, whatever the program shows.
    void Cover();
    void Uncover();

private:
    Display* display_;
    Window cover_ = None;
};
