/*
 * Binds an SDL window to the object that receives its events, through a named data slot on the
 * window. Create makes and owns a window, while Attach borrows one and remembers which object held
 * the slot before. Dispatch then passes events to the hook, the current procedure and that earlier
 * object's procedure. Both ways in start with Destroy, so an object holds at most one window.
 */
#include "app/WindowObjectWin32.h"

#include "core/SystemInfo.h"

#include <SDL.h>

#include <cstdio>

namespace
{
    // The window data slot naming the object that receives the window's events.
    constexpr const char* kObjectSlot = "tolv.windowObject";
    constexpr const char* kFallbackClassName = "WindowObjectWin32";
}

WindowObjectWin32::~WindowObjectWin32()
{
    Destroy();
}

WindowObjectWin32* WindowObjectWin32::FromHandle(SDL_Window* handle)
{
    return handle ? static_cast<WindowObjectWin32*>(SDL_GetWindowData(handle, kObjectSlot)) : nullptr;
}

bool WindowObjectWin32::Create(Procedure procedure, void* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, bool popup, bool hidden, std::int32_t styleFlags)
{
    // This must come before the fields are overwritten, because Destroy uses the old handle,
    // ownership flag and previous object to let go of the old window. The hook and captured mode
    // are kept.
    Destroy();
    styleFlags_ = styleFlags;
    procedure_ = procedure;
    owner_ = owner;
    previousProcedure_ = nullptr;
    previousUserData_ = nullptr;
    BuildClassName();

    // Every window keeps the video part of SDL running until it is destroyed.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;

    std::uint32_t style = hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (popup || (styleFlags & kStylePopup))
        style |= SDL_WINDOW_BORDERLESS;
    if (styleFlags & kStyleTool)
        style |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    if (styleFlags & kStyleOpenGl)
        style |= SDL_WINDOW_OPENGL;

    SDL_Window* handle = SDL_CreateWindow("", x, y, width, height, style);
    if (!handle)
    {
        // SDL counts subsystem starts, so the successful start above needs its own quit when no
        // window results.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    handle_ = handle;
    ownsHandle_ = true;
    style_ = style;
    SDL_SetWindowData(handle_, kObjectSlot, this);
    if (!hidden)
        SDL_RaiseWindow(handle_);
    focused_ = SDL_GetKeyboardFocus() == handle_;
    // A new window starts disengaged, and the window procedure engages it once the pointer or
    // focus calls for it.
    engaged_ = false;
    return true;
}

bool WindowObjectWin32::Attach(Procedure procedure, void* owner, SDL_Window* existing)
{
    Destroy();
    // No window to take over counts as success and leaves the object without one.
    if (!existing)
        return true;
    // The slot must be read before it is overwritten below. Destroy has already handed back a
    // window this object had attached, so the object does not find itself here as its own
    // predecessor.
    auto* previous = FromHandle(existing);
    previousUserData_ = previous;
    previousProcedure_ = previous ? previous->GetProcedure() : nullptr;
    style_ = SDL_GetWindowFlags(existing);
    focused_ = SDL_GetKeyboardFocus() == existing;
    engaged_ = false;
    handle_ = existing;
    ownsHandle_ = false;
    procedure_ = procedure;
    owner_ = owner;
    SDL_SetWindowData(handle_, kObjectSlot, this);
    return true;
}

bool WindowObjectWin32::Destroy()
{
    if (handle_)
    {
        // A created window is destroyed, with the quit that matches Create's start of the video
        // subsystem. An attached one only gets its slot restored, and only while the slot still
        // names this object; otherwise a later takeover would be undone.
        if (ownsHandle_)
        {
            SDL_DestroyWindow(handle_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        else if (FromHandle(handle_) == this)
        {
            // The events go back to the object that had them before.
            SDL_SetWindowData(handle_, kObjectSlot, previousUserData_);
        }
    }
    handle_ = nullptr;
    ownsHandle_ = false;
    previousProcedure_ = nullptr;
    previousUserData_ = nullptr;
    return true;
}

void WindowObjectWin32::Reset()
{
    const std::int32_t styleFlags = styleFlags_;
    // Needs handle_ and previousUserData_ still set, and clears them itself. The engaged and
    // focused defaults below are true only until Create or Attach sets the window's real state.
    Destroy();
    style_ = 0;
    procedure_ = nullptr;
    hook_ = nullptr;
    owner_ = nullptr;
    engaged_ = true;
    focused_ = true;
    captured_ = false;
    customCursor_ = false;
    lastMouseX_ = 0;
    lastMouseY_ = 0;
    className_.Clear();
    styleFlags_ = styleFlags;
}

void WindowObjectWin32::Dispatch(const SDL_Event& event)
{
    if (!owner_)
        return;
    // A swallowed event skips the previous object's procedure as well as this one's.
    if (hook_ && hook_(*this, event) == 0)
        return;
    if (procedure_)
        procedure_(owner_, *this, event);
    if (previousProcedure_ && previousUserData_)
    {
        // The earlier procedure gets its own object and owner, so its state changes land there. It
        // is called directly: that object's hook and its own predecessor are not run.
        auto* previous = static_cast<WindowObjectWin32*>(previousUserData_);
        previousProcedure_(previous->GetOwner(), *previous, event);
    }
}

void WindowObjectWin32::SetPrevious(Procedure procedure, void* userData)
{
    previousProcedure_ = procedure;
    previousUserData_ = userData;
}

void WindowObjectWin32::SetEngaged(bool engaged)
{
    // The window procedure calls this after every event, so the cursor is touched only on a real
    // change.
    if (engaged == engaged_)
        return;
    if (captured_)
        SDL_ShowCursor(engaged ? SDL_DISABLE : SDL_ENABLE);
    engaged_ = engaged;
}

void WindowObjectWin32::SetLastMouse(std::int32_t x, std::int32_t y)
{
    lastMouseX_ = x;
    lastMouseY_ = y;
}

void WindowObjectWin32::GetClientSize(std::int32_t& width, std::int32_t& height) const
{
    width = 0;
    height = 0;
    if (handle_)
        SDL_GetWindowSize(handle_, &width, &height);
}

bool WindowObjectWin32::GetCursorOverWindow(std::int32_t& x, std::int32_t& y) const
{
    // SDL_GetMouseState reports coordinates relative to the window with mouse focus, so with
    // another window in focus they would be in the wrong space. On false, x and y are left as they
    // were.
    if (!handle_ || SDL_GetMouseFocus() != handle_)
        return false;
    SDL_GetMouseState(&x, &y);
    return true;
}

bool WindowObjectWin32::GetCursorInClient(std::int32_t& x, std::int32_t& y) const
{
    if (!handle_)
        return false;
    if (GetCursorOverWindow(x, y))
        return true;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    // Desktop coordinates less the window's position can be negative: a pointer at 90, 80 with the
    // window at 100, 50 gives -10, 30.
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(handle_, &windowX, &windowY);
    x -= windowX;
    y -= windowY;
    return true;
}

void WindowObjectWin32::BuildClassName()
{
    char address[32];
    std::snprintf(address, sizeof(address), ":[%p]", static_cast<const void*>(this));
    const String& application = GetSystemInfo().GetApplicationName();
    className_.AssignCString(application.IsEmpty() ? kFallbackClassName : application.CStr());
    className_.Append(String(address));
    // An overlong name is replaced whole, so the fallback then stands without the address.
    if (className_.Length() > kMaxClassNameLength)
        className_.AssignCString(kFallbackClassName);
}
