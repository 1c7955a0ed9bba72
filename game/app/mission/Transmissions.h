#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class DialogPlayer;
class PilotRadio;
struct GameParts;

// Dialog transmissions and the pilot radio on the game's sounds, screens
// and player. Main thread only.
class Transmissions
{
public:
    // What the transmissions use of the game: the sounds and the player,
    // the screen's size, whether the console holds the flight, and the
    // screens.
    struct State
    {
        const GameParts& parts;
        const std::int32_t& width;
        const std::int32_t& height;
        const bool& consolePaused;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit Transmissions(State state) : state_(std::move(state)) {}

    // The transmission player and the radio on the game's sounds, screen
    // and player.
    void ConnectDialogs(DialogPlayer& dialogs, PilotRadio& radio);
    // Starts dialog "D_<number>" unless one runs; from the map panel the
    // flight screen comes back first.
    void PlayDialog(std::int32_t number);
    // The transmission keeps playing on the flight and cutscene screens and
    // pauses over every other.
    void KeepDialogOnScreen(std::int32_t screenId) const;

private:
    // Dialogs the mission starts slide in; quest videos show in place.
    static constexpr std::int32_t kMissionDialogMode = 0;

    State state_;
};
