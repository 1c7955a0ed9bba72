#include "game/app/GameFrameSteps.h"

#include "game/app/Game.h"

#include "app/Application.h"
#include "app/Window.h"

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
    game_.Render();
}
