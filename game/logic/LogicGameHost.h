#pragma once

#include <cstdint>

// What the mission's actions change in the game beyond the world: its
// screens, locks, saves and presentation. The game implements it; tests
// record the calls.
class LogicGameHost
{
public:
    // "Parameters/xpack<mission>.bml"; a missing file changes nothing.
    virtual void LoadMissionFile(std::int32_t mission) = 0;
    // The docking screen's buttons after a party change.
    virtual void RefreshDockScreen() = 0;
    virtual void EarnAchievement(std::int32_t achievement) = 0;
    // No saving while it is set.
    virtual void SetSaveLock(bool locked) = 0;
    virtual void SetChapterToSave(std::int32_t chapter, std::int32_t fleetId) = 0;
    // Ends a loaded movie as its own end would, back on the flight screen;
    // nothing without one.
    virtual void LeaveMovie() = 0;
    virtual void SetGameOverText(std::int32_t ending) = 0;
    virtual void ShowScreen(std::int32_t screenId) = 0;
    // The black fade over the screen.
    virtual void StartFade() = 0;
    // Whether the camera command may switch to the cockpit view.
    virtual void SetCockpitViewAllowed(bool allowed) = 0;
    virtual void PlaySound(std::int32_t soundId) = 0;
    // The solar system's third planet broken, with its debris.
    virtual void ReplacePlanet3() = 0;
    // Transmission "D_<number>", unless one runs.
    virtual void PlayDialog(std::int32_t number) = 0;
    // Ends a running transmission after its current line; false without one.
    virtual bool LeaveDialog() = 0;
    // restore: the panel goes at once instead of sliding.
    virtual void CloseStrategicMap(bool restore) = 0;
    // "<prefix><number>.wmv" full screen, the game silent and its scene
    // hidden until the movie ends.
    virtual void PlayCutscene(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag) = 0;

protected:
    ~LogicGameHost() = default;
};
