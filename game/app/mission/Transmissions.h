#pragma once

#include <cstdint>

class DialogPlayer;
class Game;
class PilotRadio;

// Dialog transmissions and the pilot radio on the game's sounds, screens
// and player. Main thread only.
class Transmissions
{
public:
    explicit Transmissions(Game& game) : game_(game) {}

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

    Game& game_;
};
