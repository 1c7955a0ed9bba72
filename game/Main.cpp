// The game program: starts the engine as the game needs it, hands the
// frames to the game and tears both down again in order.
// "--frames N" stops after N frames (a developer option); VELMORA_WINDOWED
// set to anything but "0" keeps the window out of full screen.

#include "game/app/FrameLoop.h"
#include "game/app/Game.h"
#include "game/app/GameConsole.h"
#include "game/app/GameFrameSteps.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/SplashScreen.h"
#include "app/Window.h"
#include "app/WindowIcon.h"
#include "core/String.h"
#include "core/SystemInfo.h"
#include "platform/DebugOutput.h"
#include "platform/StopSignals.h"
#include "render/Renderer.h"
#include "sound/SoundManager.h"
#include "vfs/SpecialFolders.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace
{
    using ApplicationFlag::Mask;

    constexpr const char* kGameName = "Velmora";
    constexpr const char* kLogFileName = "Velmora.log";

    constexpr std::uint32_t kGameFlags =
        Mask(ApplicationFlag::kPropertyPools) | Mask(ApplicationFlag::kModuleSlot0) |
        Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kSound) | Mask(ApplicationFlag::kScripts) |
        Mask(ApplicationFlag::kShadows) | Mask(ApplicationFlag::kConsoleOverlay) |
        Mask(ApplicationFlag::kFullScreen);

    // The sound back end, the deferred scene path and the filmic HDR; the rest
    // comes from app.ini.
    const Application::Settings kGameSettings{
        {ApplicationSetting::kSoundBackEnd, 2},
        {ApplicationSetting::kScenePath, 3},
        {ApplicationSetting::kHdrKind, 2},
    };

    constexpr float kLodDistances[4] = {100.0f, 250.0f, 600.0f, 8192.0f};
    constexpr float kLodStep = 0.0001f;

    struct Options
    {
        std::optional<std::uint64_t> frameLimit;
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
                const unsigned long long frames = std::strtoull(argv[++index], &end, 10);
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

    std::uint32_t GameFlags()
    {
        const char* windowed = std::getenv("VELMORA_WINDOWED");
        if (windowed && *windowed && std::strcmp(windowed, "0") != 0)
            return kGameFlags & ~Mask(ApplicationFlag::kFullScreen);
        return kGameFlags;
    }

    void SetupStartedRenderer(Renderer& renderer)
    {
        renderer.lodFollowsCamera = false;
        float previous = 0.0f;
        for (std::size_t level = 0; level < 4; ++level)
        {
            const float distance = level == 0 ? kLodDistances[0] : std::max(kLodDistances[level], previous + kLodStep);
            renderer.lodDistances[level] = distance;
            previous = distance;
        }
        if (renderer.stereoActive)
        {
            renderer.eyeSeparation = 0.09f;
            renderer.overlayStereoShift = -0.001f;
            renderer.convergence = 1.5f;
        }
    }

    // The output limiter that keeps loud battles from clipping; the console
    // switches it off and on again.
    void StartSoundLimiter(const Application& app)
    {
        if (app.TestFlag(ApplicationFlag::kSound))
            GetSoundManager()->SetLimiter(0.75f, 0.01f, 2.5f, 0.0f);
    }

    // In the user's data folder of the game, known once the engine started:
    // the lines for the developer, which the player's terminal is spared,
    // and every warning and error the terminal gets.
    void OpenLogFile()
    {
        const String folder = GetSpecialFolder(SF_LOCAL_APP_DATA);
        if (folder.IsEmpty())
            return;
        const std::string path = std::string(folder.CStr()) + kLogFileName;
        if (!DebugOutput::OpenLogFile(path))
            std::fprintf(stderr, "velmora: the log file %s cannot be written\n", path.c_str());
    }

    void StopEngine(Application& app)
    {
        app.Shutdown();
        Application::DestroyInstance();
    }
}

int main(int argc, char** argv)
{
    // A player who starts the game from a desktop sees no terminal.
    DebugOutput::CopyStandardError();
    // Before the splash: a stop in any state ends the game.
    if (!StopSignals::Install("velmora"))
        std::fprintf(stderr, "velmora: SIGTERM and SIGINT cannot be watched: they end the game at once\n");
    const Options options = ReadOptions(argc, argv);
    if (!options.valid)
    {
        std::fprintf(stderr, "usage: velmora [--frames N]\n");
        return 2;
    }

    auto splash = std::make_unique<SplashScreen>();
    splash->Show(String("Splash.bmp"));

    Game& game = Game::Instance();
    game.statsVariable = 1;
    game.screenshotFolder = String();
    game.PreInit();
    GetSystemInfo().SetProductName(kGameName);

    Application& app = Application::Instance();
    // Without a window nothing could ever ask the loop to end.
    app.SetScreenRequired(true);
    const bool created = app.Create(kGameName, GameFlags(), kGameSettings, nullptr);
    // Also for a start that failed: the lines of the start-up, the failure
    // among them, wait for it.
    OpenLogFile();
    if (!created)
    {
        const std::string& failure = app.GetStartFailure();
        std::fprintf(stderr, "velmora: the engine did not start%s%s\n", failure.empty() ? "" : ": ",
                     failure.c_str());
        game.Shutdown();
        Game::DestroyInstance();
        StopEngine(app);
        SDL_Quit();
        return 1;
    }
    Window* main = app.GetWindow(0);

    WindowIcon icon(String("Velm_Icon.ico"), 0, 0);
    app.SetIcon(&icon);
    if (main)
        main->SetTitle(String(kGameName));

    std::int32_t width = 0;
    std::int32_t height = 0;
    if (Renderer* renderer = PeekStartedRenderer())
    {
        width = static_cast<std::int32_t>(renderer->width);
        height = static_cast<std::int32_t>(renderer->height);
        SetupStartedRenderer(*renderer);
    }
    StartSoundLimiter(app);
    auto console = std::make_unique<GameConsole>(game);
    game.verticalSync = app.TestFlag(ApplicationFlag::kVSync);
    game.Init(width, height);
    splash.reset();
    if (main)
        main->ConfineCursor(true);

    FramePacer::SystemClock pacerClock;
    GameFrameSteps frames(app, game, pacerClock);
    StopwatchFrameClock clock;
    RunFrameLoop(frames, clock, options.frameLimit);
    // A game that could not go on without a file of its data ends failed.
    const int status = game.GetExitStatus();

    game.Shutdown();
    console.reset();
    StopEngine(app);
    Game::DestroyInstance();
    SDL_Quit();
    // One stopped by a signal as the signal would have ended it.
    if (const int stop = StopSignals::Received(); stop != 0)
        StopSignals::EndStopped(stop);
    return status;
}
