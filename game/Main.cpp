// The game program: starts the engine with its main window and render
// device, runs frames until the window is closed and tears the engine down.
// "--frames N" stops after N frames.

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "core/Stopwatch.h"
#include "render/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::uint32_t kGameFlags =
        Mask(ApplicationFlag::kCentredWindows) | Mask(ApplicationFlag::kModuleSlot0) |
        Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kSound) | Mask(ApplicationFlag::kNetworking) |
        Mask(ApplicationFlag::kVSync);

    // OpenGL is what gives a picture here; app.ini may change the size.
    const Application::Settings kGameSettings{
        {ApplicationSetting::kDeviceKind, 1},
        {ApplicationSetting::kWidth, 1280},
        {ApplicationSetting::kHeight, 720},
    };

    struct Options
    {
        std::optional<unsigned long> frameLimit;
        bool valid = true;
    };

    Options ReadOptions(int argc, char** argv)
    {
        Options options;
        for (int index = 1; index < argc; ++index)
        {
            if (std::strcmp(argv[index], "--frames") == 0 && index + 1 < argc)
            {
                char* end = nullptr;
                const unsigned long frames = std::strtoul(argv[++index], &end, 10);
                if (end == argv[index] || *end != '\0')
                    options.valid = false;
                options.frameLimit = frames;
            }
            else
            {
                options.valid = false;
            }
        }
        return options;
    }
}

int main(int argc, char** argv)
{
    const Options options = ReadOptions(argc, argv);
    if (!options.valid)
    {
        std::fprintf(stderr, "usage: velmora [--frames N]\n");
        return 2;
    }

    Application& app = Application::Instance();
    if (!app.Create("velmora", kGameFlags, kGameSettings, nullptr))
    {
        std::fprintf(stderr, "velmora: the engine did not start\n");
        Application::DestroyInstance();
        return 1;
    }
    // Without a window nothing could ever ask the loop to end.
    const Window* main = app.GetWindow(0);
    if (!options.frameLimit && (!main || !main->GetWindowObject().GetHandle()))
    {
        std::fprintf(stderr, "velmora: no window could be opened: %s\n", SDL_GetError());
        app.Shutdown();
        Application::DestroyInstance();
        SDL_Quit();
        return 1;
    }
    const bool vsync = app.TestFlag(ApplicationFlag::kVSync);

    Stopwatch frame;
    float dt = 0.0f;
    double gameTime = 0.0;
    for (unsigned long frames = 0; !options.frameLimit || frames < *options.frameLimit; ++frames)
    {
        frame.Start();
        if (!app.Update(dt))
            break;
        if (Renderer* renderer = PeekStartedRenderer())
        {
            renderer->Tick(gameTime);
            renderer->Update();
            renderer->Render(nullptr, vsync, false, nullptr);
        }
        dt = static_cast<float>(frame.GetSeconds()) * app.GetTimeScale();
        gameTime += dt;
    }

    app.Shutdown();
    Application::DestroyInstance();
    SDL_Quit();
    return 0;
}
