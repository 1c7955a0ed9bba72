#pragma once

#include "app/WindowEvent.h"
#include "app/WindowObjectWin32.h"
#include "core/ListenerList.h"
#include "core/WString.h"

#include <cstdint>
#include <deque>
#include <memory>

class EventListener;
class String;
class WindowCoverWatch;
class WindowIcon;
struct MonitorInfo;

// The engine side of one window: queues what the system reports and, once
// per frame, keeps size, position, focus and activity up to date and hands
// input to its event sources. Main thread only.
class Window
{
public:
    enum Source : std::uint32_t
    {
        kKeySource,
        kMouseMoveSource,
        kWheelSource,
        kButtonSource,
        kRawSource,
        kActivitySource,
        kValueSource,
        kSourceCount,
    };

    static constexpr std::int32_t kDefaultWidth = 640;
    static constexpr std::int32_t kDefaultHeight = 480;

    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Queues a copy; a focus event takes the window's in-transition flag.
    virtual void PostEvent(const WindowEvent& event);

    // A size of 0 takes the default.
    bool Create(bool bindInput, const MonitorInfo* monitor, std::int32_t styleFlags, std::int32_t width,
                std::int32_t height, bool fullScreen, bool hidden);
    bool AttachHandle(WindowObjectWin32* object, bool bindInput, const MonitorInfo* monitor, std::int32_t styleFlags);
    // Takes over the system window of another window object.
    void Adopt(WindowObjectWin32* object);
    void Destroy();
    // Drains the queue; false when a close request was taken (what follows it
    // stays queued for the next call).
    bool Update();

    void SetTitle(const String& title);
    const WString& GetTitle() const { return title_; }
    void SetSize(std::int32_t width, std::int32_t height);
    void SetFullScreen(bool fullScreen, std::int32_t width, std::int32_t height);
    void SetDesiredPosition(std::int32_t x, std::int32_t y);
    void SetPosition(std::int32_t x, std::int32_t y);
    void ApplyPosition();
    void SetHidden(bool hidden);
    void SetFocused(bool focused);
    void SetActive(bool active);
    void SetCursorHidden(bool hidden);
    void SetMouseCaptured(bool captured);
    void CaptureMouse();
    void ReleaseMouse();
    // Keeps the cursor inside the window. The confinement holds only while
    // the window has the focus, and is lifted when the window goes.
    void ConfineCursor(bool confined);
    void SetCursor(WindowIcon* cursor);
    // Frames per second of the display the window is on; 0 when the display
    // does not tell or there is no window yet.
    std::int32_t GetRefreshRate() const;

    ListenerList& GetSource(Source source) { return sources_[source]; }
    WindowObjectWin32& GetWindowObject() { return windowObject_; }
    const WindowObjectWin32& GetWindowObject() const { return windowObject_; }
    std::size_t GetQueuedEventCount() const { return events_.size(); }

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetDesiredX() const { return desiredX_; }
    std::int32_t GetDesiredY() const { return desiredY_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsHidden() const { return hidden_; }
    // Nothing of the window can be seen: the system minimised or hid it,
    // or other windows cover it wholly. Kept up to date by Update.
    bool IsOutOfSight() const { return minimised_ || covered_; }
    bool IsFocused() const { return focused_; }
    bool IsActive() const { return active_; }
    bool IsCursorHidden() const { return cursorHidden_; }
    bool IsMouseCaptured() const { return mouseCaptured_; }
    bool IsCursorConfined() const { return cursorConfined_; }
    // Whether the system window holds the cursor now.
    bool IsCursorGrabbed() const { return cursorGrabbed_; }
    WindowIcon* GetCursor() const { return cursor_; }
    std::int32_t GetValue() const { return value_; }
    const MonitorInfo* GetMonitor() const { return monitor_; }
    float GetVirtualX() const { return virtualX_; }
    float GetVirtualY() const { return virtualY_; }

private:
    void BindInput();
    void UnbindInput();
    void LeaveWhenCursorOutside();
    void TakeMouseMove(WindowEvent& event);
    void TakeEngaged(bool engaged);
    void TakeFocus(const WindowEvent& event);
    // Minimises or restores a full-screen window as it loses or gains focus.
    void SwitchFullScreenPresence(bool focused);
    void ApplyCursor();
    void ApplyCursorGrab(bool grabbed);
    void NotifyActivity(bool active);
    // The system window's style and size for the current mode and size.
    void ApplyWindowMode();
    // Whether other windows cover the system window now.
    void WatchCover();

    WindowObjectWin32 windowObject_;
    ListenerList sources_[kSourceCount];
    // Remembered so that unbinding never has to reach the input manager.
    EventListener* boundListeners_[kSourceCount] = {};
    std::int32_t width_ = kDefaultWidth;
    std::int32_t height_ = kDefaultHeight;
    bool fullScreen_ = false;
    bool hidden_ = false;
    bool minimised_ = false;
    bool covered_ = false;
    std::unique_ptr<WindowCoverWatch> coverWatch_;
    bool boundToInput_ = false;
    bool focused_ = false;
    bool active_ = false;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t desiredX_ = 0;
    std::int32_t desiredY_ = 0;
    bool cursorHidden_ = false;
    bool mouseCaptured_ = false;
    bool cursorConfined_ = false;
    bool cursorGrabbed_ = false;
    std::deque<WindowEvent> events_;
    std::uint32_t inTransition_ = 0;
    const MonitorInfo* monitor_ = nullptr;
    WindowIcon* cursor_ = nullptr;
    float virtualX_ = 0.0f;
    float virtualY_ = 0.0f;
    WString title_;
    std::int32_t value_ = 0;
    std::int32_t styleFlags_ = 1;
};
