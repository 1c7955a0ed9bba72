/*
 * Keeps the engine's picture of one system window and passes its input on. PostEvent only queues;
 * Update drains the queue once per frame, changes size, position, focus and activity, and notifies
 * the sources, to which BindInput has tied the input manager's listeners. Focus and activity are
 * separate: losing the focus ends activity, but gaining it does not start it, which takes an
 * engaged event. The setters act on the system window directly or, for size and mode, through the
 * renderer once that has started. Destroy undoes bindings and cursor grab and may be called
 * repeatedly.
 */
#include "app/Window.h"

#include "app/MonitorInfo.h"
#include "app/WindowProcedure.h"
#include "core/String.h"
#include "dal/DAL_DisplayModes.h"
#include "input/InputManager.h"
#include "platform/x11/WindowCoverWatch.h"
#include "render/Renderer.h"

#include <SDL.h>

#include <algorithm>

Window::~Window()
{
    Destroy();
}

Window::Window() = default;

void Window::PostEvent(const WindowEvent& event)
{
    events_.push_back(event);
    // The flag is stamped on the queued copy now, because inTransition_ may be back at 0 by the
    // time Update hands the event to TakeFocus.
    if (event.GetKind() == WindowEvent::kFocus)
        events_.back().SetByte(WindowEvent::kInTransitionOffset, inTransition_ != 0 ? 1 : 0);
}

bool Window::Create(bool bindInput, const MonitorInfo* monitor, std::int32_t styleFlags, std::int32_t width,
                    std::int32_t height, bool fullScreen, bool hidden)
{
    // Events left over from an earlier window must not change the state set below.
    events_.clear();
    monitor_ = monitor;
    styleFlags_ = styleFlags;
    width_ = width != 0 ? width : kDefaultWidth;
    height_ = height != 0 ? height : kDefaultHeight;
    fullScreen_ = fullScreen;
    hidden_ = hidden;
    // An existing binding is kept, as binding twice would add every listener a second time.
    if (bindInput && !boundToInput_)
        BindInput();
    return windowObject_.Create(&WindowProcedure::Handle, this, desiredX_, desiredY_, width_, height_, fullScreen_,
                                hidden_, styleFlags_);
}

bool Window::AttachHandle(WindowObjectWin32* object, bool bindInput, const MonitorInfo* monitor,
                          std::int32_t styleFlags)
{
    // This also unbinds the input, so the BindInput below cannot add listeners twice.
    Destroy();
    Adopt(object);
    monitor_ = monitor;
    styleFlags_ = styleFlags;
    if (bindInput)
        BindInput();
    return true;
}

void Window::Adopt(WindowObjectWin32* object)
{
    if (!object || object == &windowObject_)
        return;
    windowObject_.Attach(&WindowProcedure::Handle, this, object->GetHandle());
    // Events keep reaching whoever handled them before the other object did.
    if (object->GetPreviousProcedure())
        windowObject_.SetPrevious(object->GetPreviousProcedure(), object->GetPreviousUserData());
    windowObject_.SetHook(object->GetHook());
    events_.clear();

    SDL_Window* handle = windowObject_.GetHandle();
    // An adopted window starts inactive even when it has the focus; an engaged event has to
    // activate it.
    active_ = false;
    if (!handle)
        return;
    const std::uint32_t flags = SDL_GetWindowFlags(handle);
    // A borderless window counts as full screen here, not only one in SDL's full-screen mode.
    fullScreen_ = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) != 0;
    hidden_ = (flags & SDL_WINDOW_SHOWN) == 0;
    minimised_ = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    // Read from SDL so that TakeFocus ignores a focus event that merely repeats the present state.
    focused_ = SDL_GetKeyboardFocus() == handle;
    SDL_GetWindowPosition(handle, &x_, &y_);
    SDL_GetWindowSize(handle, &width_, &height_);
}

void Window::Destroy()
{
    events_.clear();
    // The watch belongs to the window about to go; WatchCover makes a new one when it next runs.
    coverWatch_.reset();
    minimised_ = false;
    covered_ = false;
    if (boundToInput_)
        UnbindInput();
    cursorConfined_ = false;
    // The grab is lifted while the handle still exists, since ApplyCursorGrab needs it to reach
    // the system window.
    ApplyCursorGrab(false);
    windowObject_.Destroy();
}

bool Window::Update()
{
    // Runs before the queue is drained, so the event it may post is handled in this same call
    // unless a close request comes first.
    LeaveWhenCursorOutside();
    WatchCover();
    while (!events_.empty())
    {
        // Copied and removed before it is handled, so a listener that posts events or clears the
        // queue cannot pull it away.
        WindowEvent event = events_.front();
        events_.pop_front();
        switch (event.GetKind())
        {
        case WindowEvent::kClose:
            return false;
        case WindowEvent::kMovedX:
            x_ = event.GetInt(0);
            break;
        case WindowEvent::kMovedY:
            y_ = event.GetInt(0);
            break;
        case WindowEvent::kResizedWidth:
            width_ = event.GetInt(0);
            break;
        case WindowEvent::kResizedHeight:
            height_ = event.GetInt(0);
            break;
        case WindowEvent::kKey:
            // Input that arrives while the window is inactive is dropped, not kept for later.
            if (active_)
                sources_[kKeySource].Notify(event.GetPayload());
            break;
        case WindowEvent::kMouseMove:
            if (active_)
                TakeMouseMove(event);
            break;
        case WindowEvent::kWheel:
            if (active_)
                sources_[kWheelSource].Notify(event.GetPayload());
            break;
        case WindowEvent::kButton:
            // The click that brought the focus counts as well.
            if (active_)
                sources_[kButtonSource].Notify(event.GetPayload());
            break;
        case WindowEvent::kRaw:
            if (active_)
                sources_[kRawSource].Notify(event.GetPayload());
            break;
        case WindowEvent::kEngaged:
            TakeEngaged(event.GetByte(0) != 0);
            break;
        case WindowEvent::kFocus:
            TakeFocus(event);
            break;
        case WindowEvent::kShown:
            minimised_ = event.GetByte(0) == 0;
            break;
        case WindowEvent::kValue:
            // Only a change is passed on; a repeated value reaches no listener.
            if (event.GetInt(0) != value_)
            {
                value_ = event.GetInt(0);
                sources_[kValueSource].Notify(event.GetPayload());
            }
            break;
        default:
            break;
        }
    }
    return true;
}

void Window::WatchCover()
{
    SDL_Window* handle = windowObject_.GetHandle();
    // Made on first use and again whenever the system window is another one, because a watch is
    // tied to one handle.
    if (!coverWatch_ || coverWatch_->GetWindow() != handle)
        coverWatch_ = std::make_unique<WindowCoverWatch>(handle);
    covered_ = coverWatch_->Poll();
}

void Window::LeaveWhenCursorOutside()
{
    // A captured mouse does not end activity by lying outside the client area.
    if (!windowObject_.IsEngaged() || windowObject_.IsCaptured())
        return;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    if (!windowObject_.GetCursorOverWindow(cursorX, cursorY))
        return;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    windowObject_.GetClientSize(clientWidth, clientHeight);
    // The right and bottom edges still count as inside: with a client width of 640, x = 640 stays
    // and x = 641 leaves.
    if (cursorX >= 0 && cursorY >= 0 && cursorX <= clientWidth && cursorY <= clientHeight)
        return;
    // Cleared along with posting the event, so that the check at the top stops the next Update
    // from posting another.
    windowObject_.SetEngaged(false);
    PostEvent(WindowEvent::Flag(WindowEvent::kEngaged, false));
}

void Window::TakeMouseMove(WindowEvent& event)
{
    if (mouseCaptured_)
    {
        // The virtual cursor may rest on the bottom edge itself.
        virtualX_ = std::clamp(virtualX_ + event.GetFloat(2), 0.0f, static_cast<float>(std::max(width_ - 1, 0)));
        virtualY_ = std::clamp(virtualY_ + event.GetFloat(3), 0.0f, static_cast<float>(std::max(height_, 0)));
        // Listeners find the virtual position in place of the reported one; the movement stays as
        // it came.
        event.SetFloat(0, virtualX_);
        event.SetFloat(1, virtualY_);
    }
    sources_[kMouseMoveSource].Notify(event.GetPayload());
}

void Window::TakeEngaged(bool engaged)
{
    if (engaged == active_)
        return;
    // While captured, each change of activity puts the virtual cursor back in the middle, so 640
    // by 480 gives 320, 240.
    if (mouseCaptured_)
    {
        virtualX_ = static_cast<float>(width_ / 2);
        virtualY_ = static_cast<float>(height_ / 2);
    }
    active_ = engaged;
    if (active_)
        ApplyCursor();
    else
        windowObject_.SetCustomCursor(false);
    NotifyActivity(active_);
}

void Window::TakeFocus(const WindowEvent& event)
{
    const bool focused = event.GetByte(0) != 0;
    if (focused == focused_)
        return;
    // A focus change that the switch itself caused carries the transition flag and must not start
    // another switch.
    if (fullScreen_ && event.GetByte(WindowEvent::kInTransitionOffset) == 0)
        SwitchFullScreenPresence(focused);
    focused_ = focused;
    // The grab follows the focus, while cursorConfined_ keeps the wish, so the confinement returns
    // with the focus.
    ApplyCursorGrab(cursorConfined_ && focused);
    if (focused)
        return;
    // Losing the focus ends activity at once, without waiting for an engaged event, and listeners
    // are told even if the window was inactive already.
    active_ = false;
    NotifyActivity(false);
    hidden_ = false;
}

void Window::SwitchFullScreenPresence(bool focused)
{
    SDL_Window* handle = windowObject_.GetHandle();
    // Focus events posted while the calls below run are stamped with this flag by PostEvent.
    inTransition_ = 1;
    // A started renderer changes the mode itself; SDL restores or minimises the window only
    // without one.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->SetFullscreen(focused);
    else if (handle)
    {
        if (focused)
            SDL_RestoreWindow(handle);
        else
            SDL_MinimizeWindow(handle);
    }
    inTransition_ = 0;
}

void Window::NotifyActivity(bool active)
{
    // Built here and sent straight to the listeners, past the queue, so they hear of the change
    // before the next event is handled.
    WindowEvent activity = WindowEvent::Flag(WindowEvent::kEngaged, active);
    sources_[kActivitySource].Notify(activity.GetPayload());
}

void Window::SetTitle(const String& title)
{
    title_ = WString(title);
    if (windowObject_.GetHandle())
        SDL_SetWindowTitle(windowObject_.GetHandle(), title.CStr());
}

void Window::SetSize(std::int32_t width, std::int32_t height)
{
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    // The renderer's device owns the window's mode while it runs.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->Resize(width_, height_, fullScreen_, nullptr, false, static_cast<std::uint32_t>(styleFlags_));
    else if (windowObject_.GetHandle())
        ApplyWindowMode();
}

std::int32_t Window::GetRefreshRate() const
{
    SDL_Window* handle = windowObject_.GetHandle();
    if (handle == nullptr)
        return 0;
    const int display = SDL_GetWindowDisplayIndex(handle);
    SDL_DisplayMode mode{};
    // A negative index is SDL's error result and must not reach the mode query.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void Window::ApplyWindowMode()
{
    SDL_Window* handle = windowObject_.GetHandle();
    // Full screen needs a monitor to set the mode on; without one the
    // window stays a window rather than taking an undefined style.
    if (fullScreen_ && monitor_)
    {
        SDL_DisplayMode mode;
        // Starts from the monitor's current mode, so the refresh rate is kept while format and
        // size are replaced. If the query fails, the window still goes full screen, only without a
        // mode chosen here.
        if (SDL_GetCurrentDisplayMode(static_cast<int>(DAL_DisplayOutput(monitor_->displayId)), &mode) == 0)
        {
            mode.format = SDL_PIXELFORMAT_RGB888;
            mode.w = width_;
            mode.h = height_;
            SDL_SetWindowDisplayMode(handle, &mode);
        }
        SDL_SetWindowSize(handle, width_, height_);
        SDL_SetWindowFullscreen(handle, SDL_WINDOW_FULLSCREEN);
        return;
    }
    // Full screen is left first, because border, size and position below are meant for the plain
    // window.
    SDL_SetWindowFullscreen(handle, 0);
    SDL_SetWindowBordered(handle, (styleFlags_ & WindowObjectWin32::kStylePopup) ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(handle, width_, height_);
    SDL_SetWindowPosition(handle, x_, y_);
}

void Window::SetFullScreen(bool fullScreen, std::int32_t width, std::int32_t height)
{
    if (fullScreen == fullScreen_)
        return;
    fullScreen_ = fullScreen;
    x_ = 0;
    y_ = 0;
    // Zeroed so that SetSize sees a difference and applies the new mode even when the size stays
    // the same. A request for 0 by 0 matches the zeros and applies nothing.
    width_ = 0;
    height_ = 0;
    SetSize(width, height);
    if (fullScreen)
        ApplyPosition();
}

void Window::SetDesiredPosition(std::int32_t x, std::int32_t y)
{
    desiredX_ = x;
    desiredY_ = y;
}

void Window::SetPosition(std::int32_t x, std::int32_t y)
{
    if (x == x_ && y == y_)
        return;
    x_ = x;
    y_ = y;
    if (SDL_Window* handle = windowObject_.GetHandle())
    {
        SDL_SetWindowAlwaysOnTop(handle, SDL_TRUE);
        SDL_SetWindowPosition(handle, x, y);
    }
}

// Moves the system window to the desired position but leaves x_ and y_ alone; they follow when the
// move events come through Update.
void Window::ApplyPosition()
{
    if (SDL_Window* handle = windowObject_.GetHandle())
    {
        SDL_SetWindowAlwaysOnTop(handle, SDL_TRUE);
        SDL_SetWindowPosition(handle, desiredX_, desiredY_);
    }
}

void Window::SetHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (SDL_Window* handle = windowObject_.GetHandle())
    {
        if (hidden)
            SDL_HideWindow(handle);
        else
            SDL_ShowWindow(handle);
    }
}

// Only asks the system: focused_ changes when the focus event is taken in Update, so it does not
// claim a focus that was not given.
void Window::SetFocused(bool focused)
{
    if (focused == focused_)
        return;
    // SDL cannot take the focus away from a window; only giving it is done here.
    SDL_Window* handle = windowObject_.GetHandle();
    if (focused && handle)
    {
        SDL_RaiseWindow(handle);
        SDL_SetWindowInputFocus(handle);
    }
}

// Does not set active_, which follows from later events. It asks for the focus and brings a cursor
// from outside the client area to its middle, for example to 400, 300 in a client area of 800 by
// 600.
void Window::SetActive(bool active)
{
    if (active == active_)
        return;
    SetFocused(active);
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    if (!windowObject_.GetCursorInClient(cursorX, cursorY))
        return;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    windowObject_.GetClientSize(clientWidth, clientHeight);
    if (cursorX < 0 || cursorY < 0 || cursorX > clientWidth || cursorY > clientHeight)
        SDL_WarpMouseInWindow(windowObject_.GetHandle(), clientWidth / 2, clientHeight / 2);
}

void Window::SetCursorHidden(bool hidden)
{
    if (hidden == cursorHidden_)
        return;
    cursorHidden_ = hidden;
    // SDL shows or hides the cursor for the whole program, so an inactive window only remembers
    // the wish.
    if (active_)
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

void Window::SetMouseCaptured(bool captured)
{
    if (captured == mouseCaptured_)
        return;
    // The virtual position is not reset here; it goes on from its last value until activity
    // changes.
    mouseCaptured_ = captured;
    windowObject_.SetCaptured(captured);
}

void Window::CaptureMouse()
{
    SetCursorHidden(true);
    SetMouseCaptured(true);
}

void Window::ReleaseMouse()
{
    SetCursorHidden(false);
    SetMouseCaptured(false);
}

void Window::ConfineCursor(bool confined)
{
    // The wish is stored even without the focus; TakeFocus applies it once the focus arrives.
    cursorConfined_ = confined;
    ApplyCursorGrab(confined && focused_);
}

void Window::ApplyCursorGrab(bool grabbed)
{
    if (grabbed == cursorGrabbed_)
        return;
    cursorGrabbed_ = grabbed;
    if (SDL_Window* handle = windowObject_.GetHandle())
        SDL_SetWindowGrab(handle, grabbed ? SDL_TRUE : SDL_FALSE);
}

void Window::SetCursor(WindowIcon* cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    ApplyCursor();
}

// With no cursor set this changes nothing; a custom cursor is switched off when TakeEngaged ends
// the activity.
void Window::ApplyCursor()
{
    if (cursor_)
        windowObject_.SetCustomCursor(true);
}

void Window::BindInput()
{
    InputManager* input = GetInputManager();
    // boundToInput_ stays false without an input manager, so a later Create can try the binding
    // again.
    if (!input)
        return;
    // The kind-10 source has no counterpart in the input manager.
    boundListeners_[kKeySource] = &input->GetKeyListener();
    boundListeners_[kMouseMoveSource] = &input->GetMouseMoveListener();
    boundListeners_[kWheelSource] = &input->GetWheelListener();
    boundListeners_[kButtonSource] = &input->GetButtonListener();
    boundListeners_[kRawSource] = nullptr;
    boundListeners_[kActivitySource] = &input->GetActivityListener();
    boundListeners_[kValueSource] = &input->GetOrientationListener();
    for (std::uint32_t source = 0; source < kSourceCount; ++source)
    {
        if (boundListeners_[source])
            sources_[source].AddListener(boundListeners_[source]);
    }
    boundToInput_ = true;
}

void Window::UnbindInput()
{
    for (std::uint32_t source = 0; source < kSourceCount; ++source)
    {
        if (boundListeners_[source])
            sources_[source].RemoveListener(boundListeners_[source]);
        // Cleared so that no pointer to a listener outlasts the binding.
        boundListeners_[source] = nullptr;
    }
    boundToInput_ = false;
}
