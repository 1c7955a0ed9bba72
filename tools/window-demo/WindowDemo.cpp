// Opens the main window, runs a fixed number of frames (about a second on an
// idle machine) and shuts down. Exits with 1 when no window could be opened
// or no frame ran.

#include "app/Application.h"
#include "app/Window.h"
#include "core/Stopwatch.h"
#include "core/String.h"

#include <SDL.h>

#include <cstdio>

namespace
{
    // Counted, not timed: on a loaded machine the run only takes longer.
    constexpr std::uint32_t kFrameCount = 90;
    constexpr std::uint32_t kFrameDelayMs = 10;
}

int main()
{
    Application& app = Application::Instance();
    if (!app.Create("window-demo", 0, Application::Settings{{5, 640}, {6, 480}}, nullptr))
    {
        std::fprintf(stderr, "window-demo: the application did not start\n");
        return 1;
    }
    // Start-up opened the main window.
    Window* window = app.GetWindow(0);
    if (!window || !window->GetWindowObject().GetHandle())
    {
        std::fprintf(stderr, "window-demo: no window: %s\n", SDL_GetError());
        return 1;
    }
    window->SetTitle(String("Tolvar window demo"));

    Stopwatch frame;
    std::uint32_t frames = 0;
    while (frames < kFrameCount)
    {
        const float dt = static_cast<float>(frame.GetSeconds());
        frame.Start();
        if (!app.Update(dt))
            break;
        ++frames;
        SDL_Delay(kFrameDelayMs);
    }
    std::printf("window-demo: %u frames, window %dx%d\n", frames, window->GetWidth(), window->GetHeight());

    app.Shutdown();
    Application::DestroyInstance();
    SDL_Quit();
    return frames > 0 ? 0 : 1;
}
