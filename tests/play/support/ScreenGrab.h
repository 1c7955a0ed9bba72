#pragma once

#include "support/XConnection.h"

#include "support/GoldenImage.h"

#include <sys/types.h>

#include <optional>
#include <string>

// What the X server shows: the whole screen as RGBA bytes, and the
// top-level windows that programs have opened on it. Without a server there
// is an empty picture and no window.
class ScreenGrab
{
public:
    explicit ScreenGrab(const XConnection& connection);

    GoldenImage::Picture Take() const;
    // Takes the screen into a picture kept from an earlier take, so that a
    // loop that looks many times a second reuses its memory.
    void Take(GoldenImage::Picture& picture) const;
    // The mapped top-level window of this title.
    std::optional<Window> FindWindow(const std::string& title) const;
    // The process behind the mapped top-level window of this title, from
    // the PID that its program has set on it.
    std::optional<pid_t> WindowProcess(const std::string& title) const;
    bool WindowShown(const std::string& title) const { return WindowProcess(title).has_value(); }

private:
    Display* display_;
    Window root_;
};
