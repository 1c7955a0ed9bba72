#include "game/app/GameFrameSteps.h"

#include "game/app/Game.h"
#include "game/app/ScreenWork.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "platform/MonotonicClock.h"

GameFrameSteps::GameFrameSteps(Application& app, Game& game, FramePacer::Clock& clock)
    : app_(app), game_(game), clock_(clock), pacer_(clock), lastInput_(clock.Now()), lastRender_(lastInput_)
{
    if (const Window* window = app_.GetWindow(0))
        pacer_.SetRefreshRate(window->GetRefreshRate());
}

bool GameFrameSteps::TickEngine(float frameTime)
{
    return app_.Update(frameTime);
}

void GameFrameSteps::CaptureMouse()
{
    if (Window* window = app_.GetWindow(0))
        window->CaptureMouse();
}

bool GameFrameSteps::UpdateGame(float frameTime)
{
    return game_.Update(frameTime);
}

void GameFrameSteps::RenderGame()
{
    if (skipRender_)
        return;
    game_.Render();
    lastRender_ = clock_.Now();
}

void GameFrameSteps::Rest()
{
    skipRender_ = false;
    if (!KeepsToTheDisplay() && !app_.TestFlag(ApplicationFlag::kVSync))
    {
        pacer_.Restart();
        return;
    }
    bool input = false;
    if (ShowsStillScreen() && SecondsSince(lastInput_) > kSettleSeconds)
    {
        input = app_.WaitForEvent(kStillWakeMs);
        pacer_.Restart();
        // The picture is drawn again on input, and now and then for what
        // the game itself may show (a notice, a save's end).
        skipRender_ = !input && SecondsSince(lastRender_) < kStillRedrawSeconds;
    }
    else
    {
        pacer_.WaitForFrame();
        input = app_.WaitForEvent(0);
    }
    if (input)
        lastInput_ = clock_.Now();
}

double GameFrameSteps::SecondsSince(std::uint64_t time) const
{
    return static_cast<double>(clock_.Now() - time) / static_cast<double>(MonotonicClock::kTicksPerSecond);
}

bool GameFrameSteps::KeepsToTheDisplay() const
{
    // Loading and films go at their own pace, and so does a flight unless a
    // menu stops it.
    if (ShowsStillScreen())
        return true;
    switch (ScreenWorkFor(game_.GetCurrentScreenId()))
    {
    case ScreenWork::kMenu:
    case ScreenWork::kPausableMenu:
    case ScreenWork::kDocked:
    case ScreenWork::kStrategicMap:
    case ScreenWork::kStartScreen:
        return true;
    default:
        return game_.IsPaused();
    }
}

bool GameFrameSteps::ShowsStillScreen() const
{
    return ShowsStillPicture(game_.GetCurrentScreenId(), game_.menuPause);
}
