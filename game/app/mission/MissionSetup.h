#pragma once

#include <cstdint>

class Game;
class Ship;

// What a mission is built on: the logic's actions and conditions, the
// world's connections, the strategic map's layout, and the way back to
// the menus' scene. Main thread only.
class MissionSetup
{
public:
    explicit MissionSetup(Game& game) : game_(game) {}

    // A save that cannot be continued leaves the world partly built: it is
    // cleared and the main menu shows over its scene again.
    void ReturnToMenuScene();
    // The logic and mission files of that number, 30 for 0.
    void StartChapterLogic(std::int32_t number);
    // Every live registered ship but the player's into the world's lists.
    void AddRegisteredShipsToWorld(const Ship* playerShip);
    // The world's projectiles and turrets reach the world and the sounds,
    // and the mission's conditions the world, from the start of a mission on.
    void ConnectWorld();
    // The mission logic's actions reach the world, the player and the game.
    void InstallLogicActions();
    // The fleets read the retained save through the save manager; the quest
    // markers find their fleets in the fleet manager.
    static void ConnectFleets();
    // The logic graph and then its timers, unless the player's ship is alive
    // in a state other than idle, docked or free flight.
    void UpdateMissionLogic(float seconds);
    // The strategic map: its mission layout with the fleets' fog on it, its
    // lists emptied with the world, and its panel drawn under the screens.
    void SetupStrategicMap() const;
    void ResetStrategicMap() const;

private:
    Game& game_;
};
