#pragma once

#include "game/app/NoticeState.h"
#include "game/logic/LogicConditions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ChapterStatistics;
class GameStateSaves;
class HyperjumpSequence;
class LogicGameHost;
class MenuFlyby;
class ScoreSubmission;
class Ship;
struct GameParts;
struct ShipSurroundings;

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

    // What building and clearing a mission touches of the game: the player
    // and the sounds, the service listeners' flags and the notices cleared
    // between games, the chapter's values and flags, the rooms and objects
    // that go with the world, and the game's own steps it calls.
    struct State
    {
        const GameParts& parts;
        NoticeState notices;
        bool& pendingNewMission;
        bool& pendingSaveLoad;
        std::int32_t& campaign;
        bool& inChapter;
        bool& menuScene;
        std::int32_t& chapterToSave;
        bool& lock;
        float& saveDelay;
        float& fadeTimer;
        bool& paused;
        bool& missionIdle;
        const float& aspect;
        const bool& nearestTargetFlag;
        const bool& nextMissionTargetFlag;
        Ship*& nearbyCarrier;
        const std::unique_ptr<ScoreSubmission>& scoreSubmission;
        std::unique_ptr<HyperjumpSequence>& hyperjump;
        const std::unique_ptr<ShipSurroundings>& shipSurroundings;
        ChapterStatistics& chapterStatistics;
        MenuFlyby& menuFlyby;
        GameStateSaves& stateSaves;
        // The host the mission logic's actions reach the game through.
        std::function<std::shared_ptr<LogicGameHost>()> makeLogicHost;
        LogicConditions::ShownStateSource shownState;
        std::function<void(bool keepPlaying)> chooseMusic;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
    };

    explicit MissionSetup(State state) : state_(std::move(state)) {}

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

    State state_;
};
