/*
 * Takes the launcher from its first log line to its exit code: start-up, main loop, teardown.
 * Teardown runs whether or not start-up succeeded.
 */
#include "launcher/LauncherProgram.h"

#include "launcher/LauncherLog.h"
#include "launcher/LauncherLoop.h"
#include "launcher/LauncherStartup.h"

#include "app/Application.h"

#include <string>

// Lines of the entry point carry negative call-site numbers.
int RunLauncher(LauncherState& state, std::optional<std::uint64_t> frameLimit)
{
    LauncherLog(-__LINE__, "Version: ", kLauncherVersion);
    LauncherLog(-__LINE__, "main()");
    // A launcher without its window would run unseen until killed.
    Application::Instance().SetScreenRequired(true);
    const bool ready = Init(state);
    // Copied now because the Application instance is destroyed before the exit code is chosen from
    // this text.
    const std::string startFailure = Application::Instance().GetStartFailure();
    if (!startFailure.empty())
        LauncherWarn(-__LINE__, " > the launcher cannot start: ", startFailure.c_str());
    // A failed Init skips the loop, but the exit code becomes 1 only if a start failure was
    // reported too.
    if (!ready)
        LauncherWarn(-__LINE__, " > failed.. launcher deinit..");
    LauncherLog(-__LINE__, "Trying to start main loop..");
    if (ready)
    {
        LauncherLog(-__LINE__, "Starting main loop..");
        // The loop keeps a reference to the clock, so the clock is declared first.
        FramePacer::SystemClock clock;
        const std::uint64_t frames = LauncherLoop(state, clock).Run(frameLimit);
        LauncherLog(-__LINE__, "Main loop ended after frames: ", std::to_string(frames).c_str());
    }
    LauncherDeinit(state);
    LauncherLog(-__LINE__, "Deinitialized..");
    Application::Instance().Shutdown();
    Application::DestroyInstance();
    LauncherLog(-__LINE__, "Shutdown..");
    // Closed last so that the teardown lines still reach the file.
    CloseLauncherLogFile();
    return startFailure.empty() ? 0 : 1;
}
