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
// display's pace back at once.
class GameFrameSteps : public FrameLoopSteps
{
public:
    // How long a still screen waits for input between frames.
    static constexpr std::uint32_t kStillWakeMs = 100;
    // Frames at the display's rate after the last input.
    static constexpr double kSettleSeconds = 1.0;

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
};
