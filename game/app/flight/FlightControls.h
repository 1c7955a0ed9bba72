#pragma once

#include <cstdint>
#include <functional>
#include <utility>

struct GameParts;

// The player's controls in flight: the flight commands, the ship steered
// and throttled, the strategic map's zoom and scrolling, and the mouse
// cursor. Main thread only.
class FlightControls
{
public:
    // What the controls use of the game: the player, the input and the
    // flight's commands, the frame's seconds, the aspect, the mouse cursor
    // they move, and the screens.
    struct State
    {
        const GameParts& parts;
        const float& frameTime;
        const float& aspect;
        float& cursorX;
        float& cursorY;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit FlightControls(State state) : state_(std::move(state)) {}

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
    State state_;
    bool steeredLastFrame_ = false;
    bool steeredThisFrame_ = false;
};
