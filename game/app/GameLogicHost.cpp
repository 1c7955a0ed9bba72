#include "game/app/GameLogicHost.h"

#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/world/SolarSystem.h"

void GameLogicHost::LoadMissionFile(std::int32_t mission)
{
    game_.LoadMissionFile(mission);
}

void GameLogicHost::RefreshDockScreen()
{
    game_.RefreshDockScreen();
}

void GameLogicHost::EarnAchievement(std::int32_t achievement)
{
    game_.EarnAchievement(achievement);
}

void GameLogicHost::SetSaveLock(bool locked)
{
    game_.lock = locked;
}

void GameLogicHost::SetChapterToSave(std::int32_t chapter, std::int32_t fleetId)
{
    game_.chapterToSave = chapter;
    game_.fleetToSaveChapter = fleetId;
}

void GameLogicHost::LeaveMovie()
{
    game_.LeaveMovie();
}

void GameLogicHost::SetGameOverText(std::int32_t ending)
{
    game_.SetGameOverText(ending);
}

void GameLogicHost::ShowScreen(std::int32_t screenId)
{
    game_.ShowScreen(screenId, false);
}

void GameLogicHost::StartFade()
{
    game_.fadeTimer = Game::kFadeSeconds;
}

void GameLogicHost::SetCockpitViewAllowed(bool allowed)
{
    game_.cockpitLock = allowed;
}

void GameLogicHost::PlaySound(std::int32_t soundId)
{
    if (GameSoundManager* sounds = game_.GetSounds())
        sounds->PlaySound(soundId);
}

void GameLogicHost::ReplacePlanet3()
{
    SolarSystem::Instance().ReplacePlanet3();
}
