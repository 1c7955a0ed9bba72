/*
 * Drives the engine frame by frame, either through Update for a caller with its own loop or
 * through Run, which loops itself. Both go through RunFrameInput, which polls input, hands SDL
 * events to the windows and then updates the windows, so a close request posted by ProcessMessages
 * can end the loop in the same frame. The base class holds the lifecycle state and is asked first
 * in each operation; the services object follows. The rest looks after the flags, the settings and
 * the window slots.
 */
#include "app/Application.h"

#include "app/MonitorList.h"
#include "app/Window.h"
#include "app/WindowEvent.h"
#include "app/WindowObjectWin32.h"
#include "app/WindowProcedure.h"
#include "core/SystemInfo.h"
#include "input/InputManager.h"
#include "platform/StopSignals.h"
#include "ui/GuiManager.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

namespace
{
    Application* g_application = nullptr;

    // The activation record's second word when the application became active.
    constexpr std::uint32_t kActivated = 2;
}

Application& Application::Instance()
{
    if (!g_application)
        g_application = new Application;
    return *g_application;
}

void Application::DestroyInstance()
{
    // The pointer is cleared after the destructor has run, so a teardown step that calls Instance
    // still gets this object; a later call makes a new one.
    delete g_application;
    g_application = nullptr;
}

bool Application::Create(const char* name, const std::uint32_t& flags, const Settings& settings,
                         const MonitorInfo* monitor)
{
    flags_ = std::bitset<kFlagCount>(flags);
    if (&settings != &settings_)
        settings_ = settings;
    services_.reset(new ServiceApplication);
    if (!services_)
        return false;
    GetSystemInfo().SetApplicationName(name);
    return Start(monitor);
}

bool Application::Update(float dt)
{
    // The base refuses the running state, so a frame cannot be stepped from here while Run's own
    // loop is active. While paused it answers true, and input and windows go on.
    if (!ApplicationBase::Update(dt))
        return false;
    if (!RunFrameInput(dt))
        return false;
    return services_ ? services_->Update(dt) : false;
}

bool Application::Run()
{
    if (!ApplicationBase::Run())
        return false;
    if (services_)
        services_->Run();
    // The first frame gets 0 seconds; each later one gets the measured time of the frame before,
    // scaled: 0.02 s at a time scale of 0.5 gives 0.01.
    float dt = 0.0f;
    while (GetState() == kRunning || GetState() == kPaused)
    {
        stopwatch_.Start();
        GetSystemInfo().UpdateFrame(dt);
        if (!RunFrameInput(dt))
        {
            // Stop takes the state out of running or paused and tells the stop listeners; Run
            // still answers true, as this is a normal end.
            Stop();
            break;
        }
        if (services_)
            services_->TickServices(dt);
        dt = static_cast<float>(stopwatch_.GetSeconds()) * timeScale_;
    }
    return true;
}

bool Application::RunFrameInput(float dt)
{
    // A stop signal ends the program's loop as a closed main window does.
    if (StopSignals::Received() != 0)
        return false;
    if (InputManager* input = GetInputManager())
        input->Update(dt);
    if (!TestFlag(kFlagNoMessages) && !ProcessMessages())
        return false;
    if (TestFlag(kFlagNoWindowUpdate))
        return true;
    // Only the main window's answer can end the loop; slots 1 to 3 are updated too, but their
    // answers are dropped.
    if (windows_[0] && !windows_[0]->Update())
        return false;
    for (std::uint32_t index = 1; index < kWindowCount; ++index)
    {
        if (windows_[index])
            windows_[index]->Update();
    }
    return true;
}

bool Application::Pause()
{
    return ApplicationBase::Pause() && services_ && services_->Pause();
}

bool Application::Resume()
{
    return ApplicationBase::Resume() && services_ && services_->Resume();
}

bool Application::Stop()
{
    return ApplicationBase::Stop() && services_ && services_->Stop();
}

bool Application::Shutdown()
{
    // The base accepts this in every state, so its answer is not looked at. GUI and monitors are
    // cleared after the services have shut down, and are left alone when that fails.
    ApplicationBase::Shutdown();
    if (!services_ || !services_->Shutdown())
        return false;
    Record("GuiManager::Clear");
    if (GuiManager* gui = GuiManager::Existing())
        gui->Clear();
    ClearMonitors();
    return true;
}

void Application::OnEvent(void* eventData)
{
    if (!windows_[0] || !eventData)
        return;
    std::uint32_t state = 0;
    // The second word starts 4 bytes in. Copying it out avoids reading through a cast pointer that
    // may not be aligned.
    std::memcpy(&state, static_cast<const unsigned char*>(eventData) + sizeof(state), sizeof(state));
    windows_[0]->PostEvent(WindowEvent::Flag(WindowEvent::kEngaged, state == kActivated));
}

bool Application::ProcessMessages()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        ++eventsTaken_;
        // A quit request (the last window closed, or a signal) asks the main
        // window to close, so that the program's loop ends normally.
        if (event.type == SDL_QUIT)
        {
            if (windows_[0])
                windows_[0]->PostEvent(WindowEvent(WindowEvent::kClose));
            continue;
        }
        // SDL returns null for an id that belongs to no window, so events without a window drop
        // out here. A window that is in none of the four slots is skipped as well.
        SDL_Window* target = SDL_GetWindowFromID(WindowProcedure::TargetWindowId(event));
        if (!target || !OwnsHandle(target))
            continue;
        if (WindowObjectWin32* object = WindowObjectWin32::FromHandle(target))
            object->Dispatch(event);
    }
    return true;
}

bool Application::WaitForEvent(std::uint32_t timeoutMs)
{
    // Without an event to fill, SDL leaves the event in its queue.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)) == 1;
}

bool Application::OwnsHandle(const void* handle) const
{
    for (const auto& window : windows_)
    {
        if (window && window->GetWindowObject().GetHandle() == handle)
            return true;
    }
    return false;
}

void Application::CheckFlagBit(std::size_t bit)
{
    // The operator[] of std::bitset does not check its position, so TestFlag and SetFlag come
    // through here first: 31 passes, 32 throws.
    if (bit >= kFlagCount)
        throw std::out_of_range("invalid bitset<N> position");
}

bool Application::TestFlag(std::size_t bit) const
{
    CheckFlagBit(bit);
    return flags_[bit];
}

void Application::SetFlag(std::size_t bit, bool value)
{
    CheckFlagBit(bit);
    flags_[bit] = value;
}

std::int32_t Application::GetSetting(std::int32_t id) const
{
    const auto found = settings_.find(id);
    return found != settings_.end() ? found->second : 0;
}

Window* Application::GetWindow(std::uint32_t index) const
{
    return index < kWindowCount ? windows_[index].get() : nullptr;
}

Window* Application::OpenWindow(std::uint32_t index)
{
    if (index >= kWindowCount || windows_[index])
        return nullptr;
    windows_[index].reset(new Window);
    return windows_[index].get();
}

bool Application::SetExternalWindow(WindowObjectWin32* object, std::uint32_t index)
{
    if (index >= kWindowCount)
        return false;
    externalWindows_[index] = object;
    return true;
}

WindowObjectWin32* Application::GetExternalWindow(std::uint32_t index) const
{
    return index < kWindowCount ? externalWindows_[index] : nullptr;
}

// An index outside 0 to 3 matches no slot and so makes every open window inactive.
void Application::ActivateWindow(std::uint32_t index)
{
    for (std::uint32_t slot = 0; slot < kWindowCount; ++slot)
    {
        if (windows_[slot])
            windows_[slot]->SetActive(slot == index);
    }
}

std::int32_t Application::GetFocusedWindowIndex() const
{
    for (std::uint32_t slot = 0; slot < kWindowCount; ++slot)
    {
        if (windows_[slot] && windows_[slot]->IsFocused())
            return static_cast<std::int32_t>(slot);
    }
    return -1;
}

bool Application::CaptureMouse()
{
    for (const auto& window : windows_)
    {
        if (window)
            window->CaptureMouse();
    }
    return true;
}

bool Application::ReleaseMouse()
{
    for (const auto& window : windows_)
    {
        if (window)
            window->ReleaseMouse();
    }
    return true;
}
