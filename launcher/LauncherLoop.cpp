/*
 * Runs the launcher's frames one after another and decides before each one how long to wait and
 * whether to draw. Run keeps the time of the last input or motion; once that lies further back
 * than SettleSeconds, AwaitFrame sleeps on window events instead of following the display. The
 * turn it returns feeds both the next render call and that time.
 */
#include "launcher/LauncherLoop.h"

#include "launcher/LauncherFrame.h"
#include "launcher/LauncherState.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Overlay.h"
#include "app/Window.h"
#include "platform/MonotonicClock.h"
#include "platform/ThisThread.h"
#include "ui/Gadget.h"

#include <algorithm>

namespace
{
// Without vertical sync the loop only yields a moment between frames.
constexpr std::uint32_t kUnsyncedSleepMs = 1;

// No limit means no bound. A limit of 3 lets the counts 0, 1 and 2 pass.
bool BelowLimit(std::uint64_t frames, std::optional<std::uint64_t> frameLimit)
{
    return !frameLimit || frames < *frameLimit;
}

double Seconds(std::uint64_t ticks)
{
    return static_cast<double>(ticks) / static_cast<double>(MonotonicClock::kTicksPerSecond);
}
} // namespace

LauncherLoop::LauncherLoop(LauncherState& state, FramePacer::Clock& clock) : state_(state), clock_(clock), pacer_(clock)
{
}

std::uint64_t LauncherLoop::Run(std::optional<std::uint64_t> frameLimit)
{
    // The first frame below runs without a check, so a limit of 0 has to end here.
    if (!BelowLimit(0, frameLimit))
        return 0;
    if (const Window* window = Application::Instance().GetWindow(0))
        pacer_.SetRefreshRate(window->GetRefreshRate());
    // Read before the first frame, so the time spent on that frame is part of the second frame's
    // dt.
    std::uint64_t previous = clock_.Now();
    std::uint64_t lastMotion = previous;
    std::uint64_t frames = 1;
    bool running = LauncherRenderFrame(state_, 0.0f, FrameDraw::kAlways);
    while (running && BelowLimit(frames, frameLimit))
    {
        const bool moving = IsMoving();
        // With a longest fade of 0.3 s the launcher counts as still once more than 0.8 s have
        // passed.
        const bool still = !moving && Seconds(clock_.Now() - lastMotion) > SettleSeconds();
        const Turn turn = AwaitFrame(still);
        const std::uint64_t now = clock_.Now();
        if (turn.input || moving)
            lastMotion = now;
        // The wait is included: after a full still sleep of 250 ms, dt is about 0.25.
        const auto dt = static_cast<float>(Seconds(now - previous));
        previous = now;
        running = LauncherRenderFrame(state_, dt, turn.draw);
        ++frames;
    }
    return frames;
}

bool LauncherLoop::IsMoving() const
{
    // An open console's caret blinks; the frame rate shows itself.
    const bool consoleOpen = state_.consoleOverlay != nullptr && state_.consoleOverlay->IsOpen();
    return state_.download.IsFlowing() || consoleOpen || state_.fps || state_.inspect;
}

bool LauncherLoop::IsWaitingForNetwork() const
{
    return state_.updateCheck.IsRunning() || state_.download.IsUnderWay();
}

double LauncherLoop::SettleSeconds() const
{
    double longestFade = 0.0;
    for (const Gadget* gadget : state_.gadgets)
        longestFade = std::max(
            {longestFade, static_cast<double>(gadget->GetTimeIn()), static_cast<double>(gadget->GetTimeOut())});
    // A fade of 20 s counts as 10, giving 10.5 s; without gadgets 0.5 s remain.
    return std::min(longestFade, kLongestFadeSeconds) + kSettleSeconds;
}

LauncherLoop::Turn LauncherLoop::AwaitFrame(bool still)
{
    Application& app = Application::Instance();
    Turn turn;
    if (still)
    {
        turn.input = app.WaitForEvent(IsWaitingForNetwork() ? kNetworkWakeMs : kStillWakeMs);
        turn.draw = turn.input ? FrameDraw::kAlways : FrameDraw::kIfChanged;
        return turn;
    }
    const bool synced = app.TestFlag(ApplicationFlag::kVSync);
    const bool flowing = state_.download.IsFlowing();
    // While an installer flows in, waiting for the display would slow its chunks, so the loop only
    // yields.
    if (synced && !flowing)
        pacer_.WaitForFrame();
    else
        ThisThread::SleepMilliseconds(kUnsyncedSleepMs);
    // A timeout of 0 collects input that came during the pause without waiting again.
    turn.input = app.WaitForEvent(0);
    // Chunks come faster than the display shows them.
    if (synced && flowing && !pacer_.TryFrame())
        turn.draw = FrameDraw::kSkip;
    else
        turn.draw = turn.input || IsMoving() ? FrameDraw::kAlways : FrameDraw::kIfChanged;
    return turn;
}
