/*
 * Hides, restores and covers windows by direct Xlib calls, each ending in XSync so that the server
 * has handled the requests before the caller goes on.
 */
#include "WindowManagerStandIn.h"

// The display is borrowed from the connection and used again in the destructor, so it must stay
// open as long as this object lives.
WindowManagerStandIn::WindowManagerStandIn(const XConnection& connection) : display_(connection.Get())
{
}

WindowManagerStandIn::~WindowManagerStandIn()
{
    Uncover();
}

void WindowManagerStandIn::Minimise(Window window) const
{
    XUnmapWindow(display_, window);
    XSync(display_, False);
}

void WindowManagerStandIn::Restore(Window window) const
{
    XMapRaised(display_, window);
    // The window takes the keys again once it shows.
    XSync(display_, False);
    // X refuses the focus to a window that isn't viewable, so the mapping has to come first.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void WindowManagerStandIn::Cover()
{
    // One cover at a time: a second call would otherwise overwrite the handle of the first.
    if (display_ == nullptr || cover_ != None)
        return;
    const int screen = DefaultScreen(display_);
    // Override-redirect: placed and kept on top as made, as no manager runs.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    cover_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                           static_cast<unsigned>(DisplayWidth(display_, screen)),
                           static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover_);
    XSync(display_, False);
}

void WindowManagerStandIn::Uncover()
{
    if (display_ == nullptr || cover_ == None)
        return;
    XDestroyWindow(display_, cover_);
    XSync(display_, False);
    cover_ = None;
}
