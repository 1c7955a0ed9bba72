#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class CarrierDocking;
class Ship;
struct GameParts;

// The transmissions', quest videos' and movies' actions. Main thread
// only.
class DialogActions
{
public:
    // What the context key reaches besides the dialogs: the movie's end, the
    // carrier nearby (null while none) to dock with, the player's turn to
    // the target; and the game's sounds, whose volumes a quest video ducked.
    struct State
    {
        const GameParts& parts;
        Ship* const& nearbyCarrier;
        CarrierDocking& docking;
        std::function<void()> finishMovie;
    };

    explicit DialogActions(State state) : state_(std::move(state)) {}

    // Screen actions 16, 17, 41, 54 to 58 and 99 as far as they touch the
    // dialogs, the quest videos and the movies.
    void Handle(std::int32_t action);

private:
    State state_;
};
