#include "launcher/LauncherProgram.h"

#include "launcher/LauncherFrame.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStartup.h"

#include "app/Application.h"
#include "core/Stopwatch.h"
#include "platform/ThisThread.h"

#include <string>

namespace
{
    constexpr std::uint32_t kLauncherFrameSleepMs = 1;

    bool BelowLimit(std::uint64_t frames, std::optional<std::uint64_t> frameLimit)
    {
        return !frameLimit || frames < *frameLimit;
    }

    // The number of frames run.
    std::uint64_t RunFrames(LauncherState& state, std::optional<std::uint64_t> frameLimit)
    {
        if (!BelowLimit(0, frameLimit))
            return 0;
        Stopwatch stopwatch;
        std::uint64_t frames = 1;
        bool running = LauncherRenderFrame(state, 0.0f);
        while (running && BelowLimit(frames, frameLimit))
        {
            const auto dt = static_cast<float>(stopwatch.GetSeconds());
            stopwatch.Start();
            ThisThread::SleepMilliseconds(kLauncherFrameSleepMs);
            running = LauncherRenderFrame(state, dt);
            ++frames;
        }
        return frames;
    }
}

// Lines of the entry point carry negative call-site numbers.
int RunLauncher(LauncherState& state, std::optional<std::uint64_t> frameLimit)
{
    LauncherLog(-__LINE__, "Version: ", kLauncherVersion);
    LauncherLog(-__LINE__, "main()");
    // A launcher without its window would run unseen until killed.
    Application::Instance().SetScreenRequired(true);
    const bool ready = Init(state);
    const std::string startFailure = Application::Instance().GetStartFailure();
    if (!startFailure.empty())
        LauncherWarn(-__LINE__, " > the launcher cannot start: ", startFailure.c_str());
    if (!ready)
        LauncherWarn(-__LINE__, " > failed.. launcher deinit..");
    LauncherLog(-__LINE__, "Trying to start main loop..");
    if (ready)
    {
        LauncherLog(-__LINE__, "Starting main loop..");
        const std::uint64_t frames = RunFrames(state, frameLimit);
        LauncherLog(-__LINE__, "Main loop ended after frames: ", std::to_string(frames).c_str());
    }
    LauncherDeinit(state);
    LauncherLog(-__LINE__, "Deinitialized..");
    Application::Instance().Shutdown();
    Application::DestroyInstance();
    LauncherLog(-__LINE__, "Shutdown..");
    CloseLauncherLogFile();
    return startFailure.empty() ? 0 : 1;
}
