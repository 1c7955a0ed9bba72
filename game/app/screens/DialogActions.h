#pragma once

#include <cstdint>

class Game;

// The transmissions', quest videos' and movies' actions. Main thread
// only.
class DialogActions
{
public:
    explicit DialogActions(Game& game) : game_(game) {}

    // Screen actions 16, 17, 41, 54 to 58 and 99 as far as they touch the
    // dialogs, the quest videos and the movies.
    void Handle(std::int32_t action);

private:
    Game& game_;
};
