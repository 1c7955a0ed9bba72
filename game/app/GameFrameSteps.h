#pragma once

#include "game/app/FrameLoop.h"

#include "platform/FramePacer.h"

#include <cstdint>
#include <optional>

class Application;
class Game;

// The program's frame: one engine tick, the mouse kept in the main window,
// the game's update and its drawing. A flight takes every frame it can get;
// the menus and the hangar need no more frames than the display shows, nor
// does anything with vertical sync on. On a screen whose scene stands still
// (the paused flight's menus, the language choice, the notice of a game that
// cannot go on) a frame is drawn only
// when the window asks for it or its picture differs from the one shown;
// while nothing moves there, a while after the last input, the engine and
// the game tick ten times a second. Input or a moving picture brings the
// display's pace back at once, except a picture that moves without end (a
// window's pulsing frame): past the length of a fade it is drawn a few times
// a second. While the window is out of sight (minimised, or wholly covered)
// no screen but the loading screen draws, and the game ticks as on a still
// screen, or at the display's pace where the frame runs a flight or a film.
class GameFrameSteps : public FrameLoopSteps
{
public:
    // How long a still screen waits for input between frames.
    static constexpr std::uint32_t kStillWakeMs = 100;
    // Frames at the display's rate after the last input.
    static constexpr double kSettleSeconds = 1.0;
    // A picture that has moved this long by itself moves without end: longer
    // than the screen's fade and its slide.
    static constexpr double kLongestFadeSeconds = 2.0;
    // Between two frames of a picture that moves without end.
    static constexpr std::uint32_t kEndlessMotionWakeMs = 250;

    GameFrameSteps(Application& app, Game& game, FramePacer::Clock& clock);

    bool TickEngine(float frameTime) override;
    void CaptureMouse() override;
    bool UpdateGame(float frameTime) override;
    void RenderGame() override;
    void Rest() override;

private:
    // Menus, the hangar, the maps and the first screens.
    bool KeepsToTheDisplay() const;
    bool ShowsStillScreen() const;
    // Nobody sees the frame: the window is out of sight, and the screen is
    // not the loading screen, whose frames carry its steps.
    bool DrawsUnseen() const;
    // Waits up to the time for the window system, which the next engine
    // tick then hears.
    void WaitForEvent(std::uint32_t milliseconds);
    double SecondsSince(std::uint64_t time) const;

    Application& app_;
    Game& game_;
    FramePacer::Clock& clock_;
    FramePacer pacer_;
    std::uint64_t lastInput_;
    // The frame's engine tick took an event from the window system (input,
    // or a window shown again, exposed or resized, which needs its
    // picture): the frame is drawn whatever it shows.
    bool eventArrived_ = true;
    // What the last frame drawn on a still screen showed; empty after a
    // frame of any other screen.
    std::optional<std::uint64_t> shownPicture_;
    // The last frame's picture differed from the one shown before it (a
    // fade, a scrolling text): frames keep to the display.
    bool pictureMoving_ = false;
    // When the picture began to move, while it moves.
    std::uint64_t movingSince_ = 0;
};
