#pragma once

#include <X11/Xlib.h>

#include <string>

// This process's own connection to an X server, closed with the object.
class XConnection
{
public:
    explicit XConnection(const std::string& displayName);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool Open() const { return display_ != nullptr; }
    Display* Get() const { return display_; }
    Window Root() const { return DefaultRootWindow(display_); }

private:
    Display* display_ = nullptr;
};
