#pragma once

#include <cstdint>

class Game;

// The menu actions that reset the world and start a mission, a saved
// game or the menus' background scene. Main thread only.
class MissionActions
{
public:
    explicit MissionActions(Game& game) : game_(game) {}

    // The menu actions that reset the world and start a mission, a saved
    // game or the menus' background scene.
    void Handle(std::int32_t action);

private:
    Game& game_;
};
