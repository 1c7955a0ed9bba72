#pragma once

#include <cstdint>

class Game;

// The start action of a screen just shown: each fills its screen from the
// game's state or asks for what it shows. Main thread only.
class StartActions
{
public:
    explicit StartActions(Game& game) : game_(game) {}

    void Run();

private:
    Game& game_;
};
