#pragma once

#include "game/app/FrameLoop.h"

class Application;
class Game;

// The program's frame: one engine tick, the mouse kept in the main window,
// the game's update and its drawing.
class GameFrameSteps : public FrameLoopSteps
{
public:
    GameFrameSteps(Application& app, Game& game) : app_(app), game_(game) {}

    bool TickEngine(float frameTime) override;
    void CaptureMouse() override;
    bool UpdateGame(float frameTime) override;
    void RenderGame() override;

private:
    Application& app_;
    Game& game_;
};
