#pragma once

#include "app/Window.h"
#include "app/WindowObjectWin32.h"

#include "core/String.h"

#include <memory>

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

// A bitmap in a borderless window without a taskbar button, centred on the
// primary monitor, shown while the program starts. An engine window adopts
// the system window, so its events pass through the engine's window
// procedure before the splash's own, which paints. Main thread only.
class SplashScreen
{
public:
    // The window style flags the adopting engine window gets.
    static constexpr std::int32_t kWindowStyleFlags = 0x8;

    SplashScreen();
    virtual ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // Hides a splash shown before, then shows the bitmap file, read from the
    // disk rather than through the virtual file system, and paints it before
    // returning. False, with nothing shown, when the file cannot be read or
    // the window cannot be made.
    bool Show(const String& bitmapPath);
    // True; closes the window and frees the bitmap when one is shown.
    bool Hide();

    bool IsShown() const { return window_ != nullptr; }
    const String& GetBitmapPath() const { return bitmapPath_; }
    // The adopting engine window; null while nothing is shown.
    Window* GetWindow() const { return window_.get(); }

private:
    static void HandleEvent(void* owner, WindowObjectWin32& object, const SDL_Event& event);
    static void DispatchEvent(const SDL_Event& event, void* context);

    std::unique_ptr<Window> window_;
    String bitmapPath_;
    SDL_Surface* bitmap_ = nullptr;
    // The system window with the splash's own procedure, as the engine
    // window finds it when it adopts the window.
    WindowObjectWin32 systemWindow_;
};
