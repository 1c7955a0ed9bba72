// The launcher's frame: the frame limit, no render device, the inspect and
// frame-rate overlays, the loop's pace, Pause and the console's key, and an
// armed download's step.

#include "launcher/LauncherLoop.h"
#include "launcher/LauncherProgram.h"

#include "app/ApplicationFlags.h"
#include "app/Console.h"
#include "platform/MonotonicClock.h"
#include "render/Renderer.h"
#include "support/LoopbackServer.h"

#include "support/LauncherRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using ApplicationFlag::Mask;
using LauncherFrameTest = LauncherRunFixture;
} // namespace

TEST_F(LauncherFrameTest, AFrameLimitEndsTheLoop)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    EXPECT_EQ(RunLauncher(state_, 4), 0);
    EXPECT_TRUE(Logged("Starting main loop.."));
    EXPECT_TRUE(Logged("Main loop ended after frames: 4\n"));
    EXPECT_TRUE(Logged("Deinitialized.."));
}

TEST_F(LauncherFrameTest, WithoutARenderDeviceItLogsAndGoesOnWithoutText)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    const std::uint32_t noDevice =
        LauncherApplicationFlags() & ~(Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kCanvasRenderer));
    ASSERT_TRUE(Start(noDevice));
    EXPECT_TRUE(Logged("no render device"));
    EXPECT_EQ(state_.DefaultTextStyle(), nullptr);
    state_.inspect = true;
    state_.fps = true;
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Engage());
    EXPECT_TRUE(Frame());
}

TEST_F(LauncherFrameTest, InspectShowsTheGadgetUnderTheMouseAndFpsTheFrameRate)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    char output[256];
    ASSERT_TRUE(GetConsole()->Execute("inspect 1", output, sizeof(output), false));
    ASSERT_TRUE(GetConsole()->Execute("fps 1", output, sizeof(output), false));
    EXPECT_TRUE(state_.inspect);
    ASSERT_TRUE(Engage());

    // The button's centre: (0.2, 0.15) of the GUI's width.
    canvas.texts.clear();
    PushMotion(160, 120);
    ASSERT_TRUE(Frame());
    const LauncherRunText* name = canvas.Find("play");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->x, 0.2f, 1e-4f);
    EXPECT_NEAR(name->y, 0.15f, 1e-4f);
    EXPECT_EQ(name->flags, 6u);
    EXPECT_EQ(name->colour.y, 1.0f);
    const LauncherRunText* fps = canvas.Find("FPS: ");
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->x, 0.0f);
    EXPECT_EQ(fps->y, 0.0f);
    EXPECT_FLOAT_EQ(fps->colour.y, 0.8f);

    // Off again: neither is drawn.
    ASSERT_TRUE(GetConsole()->Execute("inspect 0", output, sizeof(output), false));
    ASSERT_TRUE(GetConsole()->Execute("fps 0", output, sizeof(output), false));
    canvas.texts.clear();
    ASSERT_TRUE(Frame());
    EXPECT_EQ(canvas.Find("play"), nullptr);
    EXPECT_EQ(canvas.Find("FPS: "), nullptr);
}

// While the frame rate shows, frames come no more often than the display
// refreshes (60 a second off screen); once nothing moves and the fades had
// their time, the launcher presents nothing until something happens.
TEST_F(LauncherFrameTest, AMovingLauncherKeepsToTheDisplaysRateAndAStillOnePresentsNothing)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Application::Instance().TestFlag(ApplicationFlag::kVSync));
    // The first frame readies the drawing, which takes its time.
    ASSERT_TRUE(Frame());
    std::vector<std::uint64_t> presents;
    PeekStartedRenderer()->presentWatch = [&presents] { presents.push_back(MonotonicClock::Now()); };
    ScriptedRunClock clock(state_, 1.0, 3.0);
    LauncherLoop(state_, clock).Run(std::nullopt);
    PeekStartedRenderer()->presentWatch = nullptr;
    const std::size_t moving = clock.Between(presents, 0.25, 1.0);
    EXPECT_GE(moving, 8u);
    EXPECT_LE(moving, 47u);
    // The fades settle within a second and a bit of the last motion.
    EXPECT_EQ(clock.Between(presents, 2.25, 3.0), 0u);
}

TEST_F(LauncherFrameTest, PauseStopsTheDrawingAndControlGraveTogglesTheConsole)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    state_.fps = true;
    ASSERT_TRUE(Engage());

    PushKey(SDL_SCANCODE_PAUSE, true);
    PushKey(SDL_SCANCODE_PAUSE, false);
    canvas.texts.clear();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Application::Instance().GetState(), static_cast<std::uint32_t>(ApplicationBase::kPaused));
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(canvas.texts.empty());
    PushKey(SDL_SCANCODE_PAUSE, true);
    PushKey(SDL_SCANCODE_PAUSE, false);
    EXPECT_TRUE(Frame());
    EXPECT_NE(canvas.Find("FPS: "), nullptr);

    ASSERT_NE(state_.consoleOverlay, nullptr);
    // The grave key alone does nothing.
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(state_.consoleShown);
    PushKey(SDL_SCANCODE_LCTRL, true);
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(state_.consoleShown);
    EXPECT_TRUE(state_.consoleOverlay->IsOpen());
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(state_.consoleShown);
    PushKey(SDL_SCANCODE_LCTRL, false);
    EXPECT_TRUE(Frame());

    // The chord typed within one frame, Control let go first: the grave
    // key's own press says Control was held.
    for (const bool shown : {true, false})
    {
        PushKey(SDL_SCANCODE_LCTRL, true);
        PushKey(SDL_SCANCODE_GRAVE, true);
        PushKey(SDL_SCANCODE_LCTRL, false);
        PushKey(SDL_SCANCODE_GRAVE, false);
        EXPECT_TRUE(Frame());
        EXPECT_EQ(state_.consoleShown, shown);
    }
}

TEST_F(LauncherFrameTest, AFrameStepsAnArmedDownload)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    LauncherState& state = GetLauncherState();
    ASSERT_TRUE(Init(state));
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Logged("[Download]"));
    ASSERT_TRUE(GetConsole()->Execute("download play play play", nullptr, 0, false));
    ASSERT_TRUE(state.download.IsArmed());
    // No update check gave the installer's digest: the first step skips it.
    LauncherRenderFrame(state, 0.016f);
    EXPECT_TRUE(Logged("no installer digest"));
    EXPECT_TRUE(Logged("  > CallScript On Download Skipped: Scripts/play.lns\n"));
    EXPECT_TRUE(state.download.IsSkipped());
    LauncherDeinit(state);
}

namespace
{
// The real time, from the loop's start: the launcher is asked to end at
// the last mark.
class MarkedRunClock : public FramePacer::SystemClock
{
public:
    MarkedRunClock(LauncherState& state, double endSeconds)
        : state_(state), start_(MonotonicClock::Now()), end_(endSeconds)
    {
    }

    std::uint64_t Now() override
    {
        const std::uint64_t now = SystemClock::Now();
        state_.exitRequested = SecondsSince(now) >= end_;
        return now;
    }

    double SecondsSince(std::uint64_t time) const
    {
        return static_cast<double>(time - start_) / static_cast<double>(MonotonicClock::kTicksPerSecond);
    }

    std::size_t Between(const std::vector<std::uint64_t>& presents, double from, double to) const
    {
        return static_cast<std::size_t>(std::count_if(presents.begin(), presents.end(), [&](std::uint64_t time) {
            return SecondsSince(time) >= from && SecondsSince(time) < to;
        }));
    }

private:
    LauncherState& state_;
    std::uint64_t start_;
    double end_;
};
} // namespace

// While the update check waits for a server that takes its time, the
// request is out at once, with no frame run, and the launcher draws nothing:
// it wakes only to look for the answer. The answer changes the picture,
// which is drawn, and then it rests again.
TEST_F(LauncherFrameTest, AWaitingCheckSendsAtOnceAndDrawsOnlyWhenItsAnswerChangesThePicture)
{
    std::atomic<bool> answer{false};
    LoopbackServer server([&answer](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        while (!answer.load() && connection.Pause(10))
        {
        }
        connection.Send(LoopbackServer::Reply(404, "text/plain", "none"));
    });
    WriteDemoSet();
    std::ofstream("Scripts/Settings.lns") << "setupdatepath " << server.Url("/tools/update.dat") << "\n";
    ASSERT_TRUE(Start());
    // Start-up asked; no frame has run yet.
    for (int wait = 0; wait < 200 && server.Requests().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.Requests().size(), 1u) << "the request waited for a frame";
    EXPECT_TRUE(Launcher().pump.IsStepping());

    ASSERT_TRUE(Frame());
    std::vector<std::uint64_t> presents;
    PeekStartedRenderer()->presentWatch = [&presents] { presents.push_back(MonotonicClock::Now()); };
    MarkedRunClock clock(Launcher(), 4.5);
    std::thread answering([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        answer.store(true);
    });
    LauncherLoop(Launcher(), clock).Run(std::nullopt);
    answering.join();
    PeekStartedRenderer()->presentWatch = nullptr;
    // The demo set's fades end within a second of the start.
    EXPECT_EQ(clock.Between(presents, 1.2, 2.4), 0u);
    EXPECT_GE(clock.Between(presents, 2.5, 3.0), 1u);
    EXPECT_EQ(clock.Between(presents, 4.0, 4.5), 0u);
    EXPECT_FALSE(Launcher().FindGadgetByName("checkfailed")->IsHidden());
    EXPECT_STREQ(Launcher().FindGadgetByName("checkreason")->GetText(), "Update file not found");
    EXPECT_FALSE(Launcher().pump.IsStepping());
}
