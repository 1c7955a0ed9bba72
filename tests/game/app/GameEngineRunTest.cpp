#include "game/app/FrameLoop.h"
#include "game/app/Game.h"
#include "game/app/GameFrameSteps.h"
#include "game/app/GameOptions.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "render/Camera.h"
#include "render/Renderer.h"

#include "support/GameStartFiles.h"
#include "support/HeadlessSdl.h"
#include "support/SaveFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::uint64_t kGameEngineRunFrames = 100;

    class GameEngineRunClock : public FrameClock
    {
    public:
        double Lap() override { return 1.0 / 60.0; }
    };

    // The program's frame, with a close request sent to the main window
    // after the given number of updates.
    class ClosingFrameSteps : public GameFrameSteps
    {
    public:
        ClosingFrameSteps(Application& app, Game& game, Uint32 windowId)
            : GameFrameSteps(app, game, SystemClock()), windowId_(windowId)
        {
        }

        bool UpdateGame(float frameTime) override
        {
            if (++updates == kGameEngineRunFrames)
            {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_CLOSE;
                event.window.windowID = windowId_;
                SDL_PushEvent(&event);
            }
            return GameFrameSteps::UpdateGame(frameTime);
        }

        std::uint64_t updates = 0;

    private:
        // Made before the steps that keep it.
        static FramePacer::Clock& SystemClock()
        {
            static FramePacer::SystemClock clock;
            return clock;
        }

        Uint32 windowId_;
    };

    class GameEngineRun : public SaveFolderSandbox
    {
    };
}

// The whole program on the real engine, headless, on a data folder of empty
// start-up files: one engine per process, so this suite holds one test.
TEST_F(GameEngineRun, GameRunsFramesUntilItsWindowCloses)
{
    UseHeadlessSdl();
    // The render device needs a window that can take an EGL surface.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    Game& game = Game::Instance();
    game.PreInit();
    Application& app = Application::Instance();
    const std::uint32_t flags = Mask(ApplicationFlag::kPropertyPools) | Mask(ApplicationFlag::kModuleSlot0) |
                                Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kSound) |
                                Mask(ApplicationFlag::kShadows) | Mask(ApplicationFlag::kHiddenWindows);
    ASSERT_TRUE(app.Create("Velmora", flags, {{2, 3}, {4, 2}, {5, 320}, {6, 240}}, nullptr));
    Window* main = app.GetWindow(0);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetWindowObject().GetHandle(), nullptr);
    Renderer* renderer = PeekStartedRenderer();
    ASSERT_NE(renderer, nullptr);
    WriteGameStartFiles();
    game.Init(static_cast<std::int32_t>(renderer->width), static_cast<std::int32_t>(renderer->height));
    EXPECT_FLOAT_EQ(game.aspect, 0.75f);
    EXPECT_FLOAT_EQ(renderer->camera->farDistance, 1024.0f);

    ClosingFrameSteps steps(app, game, SDL_GetWindowID(main->GetWindowObject().GetHandle()));
    GameEngineRunClock clock;
    EXPECT_EQ(RunFrameLoop(steps, clock, std::nullopt), kGameEngineRunFrames);
    // No screen runs the mission yet, so only the first frame moved the clock.
    EXPECT_NEAR(game.gameClock, 1.0 / 60.0, 1e-6);

    game.Shutdown();
    app.Shutdown();
    Application::DestroyInstance();
    Game::DestroyInstance();
    GameOptions::Instance().ResetDefaults();
}
