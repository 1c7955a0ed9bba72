/*
 * Decides for each frame whether the composed picture is drawn or dropped, and how long the loop
 * then rests. TickEngine notes when the window system delivered an event, RenderGame weighs that
 * note against the picture's number, and Rest chooses between the display's pace, a sleep that an
 * event can end, and no wait at all. Rest judges by what the last RenderGame left in
 * pictureMoving_ and movingSince_, so a change to either method has to keep the two in step.
 */
#include "game/app/GameFrameSteps.h"

#include "game/app/Game.h"
#include "game/app/ScreenWork.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Window.h"
#include "platform/MonotonicClock.h"

#include <utility>

GameFrameSteps::GameFrameSteps(Application& app, Game& game, FramePacer::Clock& clock)
    : app_(app), game_(game), clock_(clock), pacer_(clock), lastInput_(clock.Now())
{
    if (const Window* window = app_.GetWindow(0))
        pacer_.SetRefreshRate(window->GetRefreshRate());
}

bool GameFrameSteps::TickEngine(float frameTime)
{
    // The count is compared across the update, so whatever event the engine took, not just a key
    // press, restarts the settle time and gets the next still frame drawn.
    const std::uint64_t taken = app_.GetEventsTaken();
    const bool running = app_.Update(frameTime);
    if (app_.GetEventsTaken() != taken)
    {
        lastInput_ = clock_.Now();
        eventArrived_ = true;
    }
    return running;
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
    const bool eventArrived = std::exchange(eventArrived_, false);
    if (!game_.ComposeFrame())
        return;
    if (DrawsUnseen())
    {
        // The window seen again asks for its picture.
        shownPicture_.reset();
        pictureMoving_ = false;
        game_.DropComposedFrame();
        return;
    }
    if (!ShowsStillScreen())
    {
        shownPicture_.reset();
        game_.DrawComposedFrame();
        return;
    }
    const std::uint64_t picture = game_.GetComposedPicture();
    // An empty shownPicture_ differs from every number, so the first still frame after another
    // screen is drawn. The clock starts only when stillness ends: with 5 shown and pictures 5, 6,
    // 7 following, 6 sets movingSince_ and 7 leaves it alone.
    const bool moving = shownPicture_ != picture;
    if (moving && !pictureMoving_)
        movingSince_ = clock_.Now();
    pictureMoving_ = moving;
    if (!eventArrived && !pictureMoving_)
    {
        game_.DropComposedFrame();
        return;
    }
    game_.DrawComposedFrame();
    shownPicture_ = picture;
}

void GameFrameSteps::Rest()
{
    if (DrawsUnseen())
    {
        // The flight and the films run on at the display's pace.
        if (KeepsToTheDisplay())
            WaitForEvent(kStillWakeMs);
        else
            pacer_.WaitForFrame();
        return;
    }
    if (!KeepsToTheDisplay() && !app_.TestFlag(ApplicationFlag::kVSync))
    {
        pacer_.Restart();
        return;
    }
    // With the last input over a second ago, a picture at rest sleeps up to 100 ms, one moving for
    // 1.5 s keeps the display's pace, and one moving for 2.5 s sleeps up to 250 ms.
    if (!ShowsStillScreen() || SecondsSince(lastInput_) <= kSettleSeconds)
        pacer_.WaitForFrame();
    else if (!pictureMoving_)
        WaitForEvent(kStillWakeMs);
    else if (SecondsSince(movingSince_) > kLongestFadeSeconds)
        WaitForEvent(kEndlessMotionWakeMs);
    else
        pacer_.WaitForFrame();
}

void GameFrameSteps::WaitForEvent(std::uint32_t milliseconds)
{
    // The next engine tick takes whatever woke the wait.
    app_.WaitForEvent(milliseconds);
    pacer_.Restart();
}

double GameFrameSteps::SecondsSince(std::uint64_t time) const
{
    // Subtracting the ticks before converting keeps the precision that a large clock reading would
    // lose as a double.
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

bool GameFrameSteps::DrawsUnseen() const
{
    const Window* window = app_.GetWindow(0);
    return window != nullptr && window->IsOutOfSight() && game_.GetCurrentScreenId() != ScreenId::kLoading;
}

bool GameFrameSteps::ShowsStillScreen() const
{
    return game_.GetStopNotice().IsRaised() || ShowsStillPicture(game_.GetCurrentScreenId(), game_.menuPause);
}
