/*
 * Puts a bitmap on the screen during start-up and takes it away again. Show loads the bitmap,
 * makes a system window of its size and lets an engine window adopt it; Hide undoes this. window_
 * marks the shown state: it is set once bitmap and system window both exist, so Hide can return at
 * once when it is null.
 */
#include "app/SplashScreen.h"

#include "app/MonitorList.h"

#include "platform/SplashWindow.h"

#include <vector>

namespace
{
    // The first primary monitor's centre; the top left corner of the desktop
    // without one.
    void CentreOnPrimaryMonitor(std::int32_t width, std::int32_t height, std::int32_t& x, std::int32_t& y)
    {
        x = 0;
        y = 0;
        const std::vector<MonitorInfo>* monitors = EnumerateMonitors();
        if (!monitors)
            return;
        for (const MonitorInfo& monitor : *monitors)
        {
            if (!monitor.primary)
                continue;
            // Half the monitor less half the bitmap, moved by the monitor's corner: width 1920 at
            // left 1920 with a bitmap 400 wide gives 960 + 1920 - 200 = 2680.
            x = monitor.width / 2 + monitor.left - width / 2;
            y = monitor.height / 2 + monitor.top - height / 2;
            return;
        }
    }
}

SplashScreen::SplashScreen() : bitmapPath_("NONE") {}

SplashScreen::~SplashScreen()
{
    Hide();
}

bool SplashScreen::Show(const String& bitmapPath)
{
    bitmapPath_ = bitmapPath;
    Hide();

    bitmap_ = SplashWindow::LoadBitmap(bitmapPath_.CStr());
    if (!bitmap_)
        return false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    SplashWindow::GetBitmapSize(bitmap_, width, height);
    std::int32_t x = 0;
    std::int32_t y = 0;
    CentreOnPrimaryMonitor(width, height, x, y);

    SDL_Window* handle = SplashWindow::Create(x, y, width, height);
    if (!handle)
    {
        SplashWindow::FreeBitmap(bitmap_);
        bitmap_ = nullptr;
        return false;
    }
    // Attached before the engine window adopts it, because Window::Adopt takes the handle from
    // this object.
    systemWindow_.Attach(&SplashScreen::HandleEvent, this, handle);
    window_ = std::make_unique<Window>();
    window_->AttachHandle(&systemWindow_, false, nullptr, kWindowStyleFlags);

    SplashWindow::Paint(handle, bitmap_);
    // window_ has to exist by now, since DispatchEvent drops events without it.
    SplashWindow::DispatchWaitingEvents(handle, &SplashScreen::DispatchEvent, this);
    return true;
}

bool SplashScreen::Hide()
{
    if (!window_)
        return true;
    SplashWindow::FreeBitmap(bitmap_);
    bitmap_ = nullptr;
    window_->Destroy();
    window_.reset();
    // Fetched before systemWindow_ is destroyed, because the last step still needs the handle.
    SDL_Window* handle = systemWindow_.GetHandle();
    systemWindow_.Destroy();
    SplashWindow::Destroy(handle);
    return true;
}

void SplashScreen::HandleEvent(void* owner, WindowObjectWin32&, const SDL_Event& event)
{
    auto* splash = static_cast<SplashScreen*>(owner);
    SDL_Window* handle = splash->systemWindow_.GetHandle();
    if (SplashWindow::IsPaintRequest(event, handle))
        SplashWindow::Paint(handle, splash->bitmap_);
}

void SplashScreen::DispatchEvent(const SDL_Event& event, void* context)
{
    auto* splash = static_cast<SplashScreen*>(context);
    if (!splash->window_)
        return;
    WindowObjectWin32& engineSide = splash->window_->GetWindowObject();
    engineSide.Dispatch(event);
}
