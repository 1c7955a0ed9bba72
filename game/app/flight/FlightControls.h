#pragma once

#include <cstdint>

class Game;

// The player's controls in flight: the flight commands, the ship steered
// and throttled, the strategic map's zoom and scrolling, and the mouse
// cursor. Main thread only.
class FlightControls
{
public:
    explicit FlightControls(Game& game) : game_(game) {}

    // On the flight and docking screens: a docked ship leaves the flight
    // screen for the docking screen; in free flight the input controls
    // steer and throttle the player's ship. Steering starts with the mouse
    // steering centred, after any frame without it: the cursor's moves over
    // the menus, the game menu and the hangar steer nothing.
    void UpdateFlight();
    // Once a frame, before the screen's work.
    void StartFrame();
    // The frame's interface action when it is a flight command (the fire
    // key's hold button gives one each frame it is held); true then, which
    // ends the frame's dispatch.
    bool HandleFlightCommand(std::int32_t action);
    // The strategic map's zoom, scrolling and cursor, and the wheel on the
    // quest log over it (MapControls).
    void UpdateMapControls();
    void TrackMouseCursor();

private:
    Game& game_;
    bool steeredLastFrame_ = false;
    bool steeredThisFrame_ = false;
};
