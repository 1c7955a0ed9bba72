/*
 * Asks the X server, over a second connection, for visibility events on an SDL window and keeps
 * the last state reported. The constructor leaves connection_ null when any step fails, and Poll
 * then answers false from there on. Poll empties the event queue without waiting for the server.
 */
#include "platform/x11/WindowCoverWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

WindowCoverWatch::WindowCoverWatch(SDL_Window* window) : window_(window)
{
    SDL_SysWMinfo info;
    // SDL reads the version from the structure to learn its layout, so it must be filled in before
    // the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    // The server SDL reached through the same DISPLAY.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    if (xcb_connection_has_error(connection) != 0)
    {
        xcb_disconnect(connection);
        return;
    }
    // The server keeps an event mask for each client, so this one leaves SDL's own selection on
    // the window alone.
    const std::uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    const xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(
        connection, static_cast<xcb_window_t>(info.info.x11.window), XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie))
    {
        std::free(error);
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
}

WindowCoverWatch::~WindowCoverWatch()
{
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

bool WindowCoverWatch::Poll()
{
    if (connection_ == nullptr)
        return false;
    // The last report tells; errors (a window already gone) are dropped.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
    {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7F) == XCB_VISIBILITY_NOTIFY)
            covered_ =
                reinterpret_cast<const xcb_visibility_notify_event_t*>(event)->state == XCB_VISIBILITY_FULLY_OBSCURED;
        std::free(event);
    }
    if (xcb_connection_has_error(connection_) != 0)
    {
        // A server that went away reports nothing more.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        covered_ = false;
    }
    return covered_;
}
