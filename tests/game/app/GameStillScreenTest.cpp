#include "game/app/FrameLoop.h"
#include "game/app/Game.h"
#include "game/app/GameFrameSteps.h"
#include "game/app/GameOptions.h"
#include "game/app/ScreenWork.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "platform/MonotonicClock.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"

#include "support/GameStartFiles.h"
#include "support/HeadlessSdl.h"
#include "support/SaveFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using ApplicationFlag::Mask;

// The language choice, drawn as a panel and, while one is up, a notice;
// the panel slides while it is told to.
class StillTestScreens : public GameScreens
{
public:
    std::int32_t GetCurrentScreenId() const override { return ScreenId::kLanguageChoice; }
    void ShowScreen(std::int32_t, bool) override {}
    void Update(float) override {}
    void UpdateNavigation(float) override {}
    void Draw() override
    {
        Canvas2D& canvas = *Canvas2D::Instance();
        if (sliding)
            panelX += 0.001f;
        canvas.DrawTexturedQuad({panelX, 0.3f, 0.0f, 0.0f}, {0.4f, 0.2f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.8f, 1.0f}, {},
                                {1.0f, 1.0f, 0.0f, 0.0f}, nullptr, nullptr);
        if (notice)
            canvas.DrawTexturedQuad({0.5f, 0.6f, 0.0f, 0.0f}, {0.6f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {},
                                    {1.0f, 1.0f, 0.0f, 0.0f}, nullptr, nullptr);
    }

    bool notice = false;
    bool sliding = false;
    float panelX = 0.5f;
};

// The pacer's clock: it moves only as the frames wait for the display,
// which they do at once.
class StillTestClock : public FramePacer::Clock
{
public:
    std::uint64_t Now() override { return now; }
    void SleepUntil(std::uint64_t time) override
    {
        ++waitsForTheDisplay;
        if (time > now)
            now = time;
    }

    std::uint64_t now = MonotonicClock::kTicksPerSecond;
    int waitsForTheDisplay = 0;
};

class StillTestFrameClock : public FrameClock
{
public:
    double Lap() override { return 1.0 / 60.0; }
};

class GameStillScreen : public SaveFolderSandbox
{};

// A window event, or a key, sent to the window.
void PushEvent(Uint32 windowId, Uint32 type, Uint8 windowEvent)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_WINDOWEVENT)
    {
        event.window.event = windowEvent;
        event.window.windowID = windowId;
    }
    else
    {
        event.key.windowID = windowId;
        event.key.keysym.sym = SDLK_DOWN;
        event.key.keysym.scancode = SDL_SCANCODE_DOWN;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
} // namespace

// The whole program on the real engine, headless, on a still screen whose
// picture the test changes. It waits for input about three seconds in all.
TEST_F(GameStillScreen, StillScreenIsDrawnOnlyWhenItsPictureChangesOrTheWindowAsks)
{
    UseHeadlessSdl();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    StillTestScreens screens;
    Game& game = Game::Instance();
    game.SetScreens(&screens);
    game.PreInit();
    Application& app = Application::Instance();
    const std::uint32_t flags = Mask(ApplicationFlag::kPropertyPools) | Mask(ApplicationFlag::kModuleSlot0) |
                                Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kHiddenWindows);
    ASSERT_TRUE(app.Create("Velmora", flags, {{2, 3}, {4, 2}, {5, 320}, {6, 240}}, nullptr));
    Window* main = app.GetWindow(0);
    ASSERT_NE(main, nullptr);
    const Uint32 windowId = SDL_GetWindowID(main->GetWindowObject().GetHandle());
    Renderer* renderer = PeekStartedRenderer();
    ASSERT_NE(renderer, nullptr);
    int presented = 0;
    renderer->presentWatch = [&presented] { ++presented; };
    WriteGameStartFiles();
    game.Init(static_cast<std::int32_t>(renderer->width), static_cast<std::int32_t>(renderer->height));

    StillTestClock clock;
    GameFrameSteps steps(app, game, clock);
    StillTestFrameClock frameClock;
    // The first frame is drawn, and whatever the window's start asks for;
    // a second after the last event the frames wait for input instead of
    // the display.
    RunFrameLoop(steps, frameClock, 100);
    const int shown = presented;
    EXPECT_GE(shown, 1);

    // Two seconds of waiting for input without a change: the game goes on
    // ticking, the picture on the screen stays.
    EXPECT_EQ(RunFrameLoop(steps, frameClock, 20), 20u);
    EXPECT_EQ(presented, shown);

    struct Change
    {
        const char* what;
        Uint32 event;
        Uint8 windowEvent;
        bool notice;
    };
    const Change changes[] = {
        {"a notice comes up", 0, 0, true},
        {"the notice goes", 0, 0, false},
        {"the window is exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, false},
        {"the window is shown again", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {"a key is pressed", SDL_KEYDOWN, 0, false},
    };
    int expected = shown;
    for (const Change& change : changes)
    {
        screens.notice = change.notice;
        if (change.event != 0)
            PushEvent(windowId, change.event, change.windowEvent);
        const int waits = clock.waitsForTheDisplay;
        RunFrameLoop(steps, frameClock, 5);
        ++expected;
        EXPECT_EQ(presented, expected) << change.what;
        // An event brings the display's pace back at once.
        if (change.event != 0)
            EXPECT_GT(clock.waitsForTheDisplay, waits) << change.what;
    }

    // Still again once the key's second passed; then a panel sliding by
    // itself is drawn in every frame, at the display's pace.
    RunFrameLoop(steps, frameClock, 80);
    EXPECT_EQ(presented, expected);
    screens.sliding = true;
    const int waits = clock.waitsForTheDisplay;
    RunFrameLoop(steps, frameClock, 10);
    EXPECT_EQ(presented, expected + 10);
    EXPECT_GE(clock.waitsForTheDisplay, waits + 9);

    // A picture that keeps moving by itself for longer than a fade (a
    // window's pulsing frame) is drawn a few times a second: past two
    // seconds of the display's pace its frames wait for input instead,
    // each of them drawn.
    int movingFrames = 10;
    for (int lastWaits = clock.waitsForTheDisplay; movingFrames < 200; lastWaits = clock.waitsForTheDisplay)
    {
        RunFrameLoop(steps, frameClock, 1);
        ++movingFrames;
        if (clock.waitsForTheDisplay == lastWaits)
            break;
    }
    EXPECT_GE(movingFrames, 2 * 60);
    EXPECT_LT(movingFrames, 2 * 60 + 10);
    const int endless = presented;
    const int displayWaits = clock.waitsForTheDisplay;
    RunFrameLoop(steps, frameClock, 3);
    EXPECT_EQ(presented, endless + 3);
    EXPECT_EQ(clock.waitsForTheDisplay, displayWaits);

    // Minimised, the window shows nothing: the moving picture is not drawn,
    // and the game ticks as on a still screen. Shown again, it is drawn.
    // (SDL hands an event pushed after its last look at the queue to the
    // frame after next.)
    PushEvent(windowId, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    RunFrameLoop(steps, frameClock, 2);
    const int minimised = presented;
    RunFrameLoop(steps, frameClock, 5);
    EXPECT_EQ(presented, minimised);
    EXPECT_EQ(clock.waitsForTheDisplay, displayWaits);
    PushEvent(windowId, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    RunFrameLoop(steps, frameClock, 2);
    EXPECT_GT(presented, minimised);

    renderer->presentWatch = nullptr;
    game.Shutdown();
    // The engine's devices go with its shutdown: nothing of the game keeps
    // them for the next engine of the process.
    EXPECT_EQ(InterfaceManager::Instance().GetKeyboard(), nullptr);
    EXPECT_EQ(InterfaceManager::Instance().GetMouse(), nullptr);
    app.Shutdown();
    Application::DestroyInstance();
    Game::DestroyInstance();
    GameOptions::Instance().ResetDefaults();
}
