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
    // Mission setup and world reset. Between missions every mission-related
    // singleton is emptied; a mission is then built from the loaded save
    // (mode kFromSave) or from the logic and mission files of its number,
    // mission 0 and below being the menus' background scene.
    static constexpr std::int32_t kFromSave = 1;
    static constexpr std::int32_t kMenuSceneLogicFile = 30;
    static constexpr float kLoadedSaveDelaySeconds = 30.0f;

    explicit MissionSetup(Game& game) : game_(game) {}

    // The world and the notices start empty; nothing waits to start.
    void Reset();
    // The chapter's figures are kept for the statistics screen first.
    void ClearWorld();
    // False only when the loaded save could not be applied; the world is
    // then partly built and the caller resets it.
    bool SetupMission(std::int32_t mode, std::int32_t mission, bool fade);
    void StartMenuScene();
    // After a state document: the player flies the ship it names, and the
    // player's side is whole again.
    void FinishLoad(bool fullState);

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
    // The HUD quads a mission starts with in the HUD's colour, the parties
    // whose ships a loaded world repairs, and the AI state of a ship sitting
    // in a carrier's bay, which keeps it there.
    static constexpr std::int32_t kMissionQuads[3] = {48, 32, 49};
    static constexpr std::uint32_t kMissionQuadColour = 0xFFFFCC99u;
    static constexpr std::int32_t kRepairedPartyMask = 10;
    static constexpr std::int32_t kDockedState = 2;

    Game& game_;
};
