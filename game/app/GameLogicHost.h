/*
 * Declares the game's side of LogicGameHost, the interface through which mission logic acts on the
 * game. The object holds nothing but a reference to the game, so the effects of a call lie in the
 * game and the shared objects it reaches.
 */
#pragma once

#include "game/logic/LogicGameHost.h"

class Game;

// The game as the mission's actions change it. Main thread only.
class GameLogicHost final : public LogicGameHost
{
public:
    // The game outlives the host.
    explicit GameLogicHost(Game& game) : game_(game) {}

    void LoadMissionFile(std::int32_t mission) override;
    void RefreshDockScreen() override;
    void EarnAchievement(std::int32_t achievement) override;
    void SetSaveLock(bool locked) override;
    void SetChapterToSave(std::int32_t chapter, std::int32_t fleetId) override;
    void LeaveMovie() override;
    void SetGameOverText(std::int32_t ending) override;
    void ShowScreen(std::int32_t screenId) override;
    void StartFade() override;
    void SetCockpitViewAllowed(bool allowed) override;
    void PlaySound(std::int32_t soundId) override;
    void ReplacePlanet3() override;
    void PlayDialog(std::int32_t number) override;
    // True when a dialog was active and has been stopped, false when there was none.
    bool LeaveDialog() override;
    void CloseStrategicMap(bool restore) override;
    void PlayCutscene(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag) override;

private:
    Game& game_;
};
