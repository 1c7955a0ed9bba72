#pragma once

struct SDL_Window;
struct xcb_connection_t;

// Whether an SDL window on an X server is wholly covered by other windows, as
// the server reports it. The watch has a connection of its own, so that the
// reports do not pass through SDL, which does not hand them on. A window of
// another video driver, or one the watch could not reach, is never covered;
// neither is a window of a compositing desktop, which keeps every window's
// picture in use.
class WindowCoverWatch
{
public:
    explicit WindowCoverWatch(SDL_Window* window);
    ~WindowCoverWatch();
    WindowCoverWatch(const WindowCoverWatch&) = delete;
    WindowCoverWatch& operator=(const WindowCoverWatch&) = delete;

    SDL_Window* GetWindow() const { return window_; }
    // Takes the reports that arrived since the last call; true while the
    // window is wholly covered.
    bool Poll();

private:
    SDL_Window* window_;
    xcb_connection_t* connection_ = nullptr;
    bool covered_ = false;
};
