/*
 * Carries out what the mission's actions ask for by passing each request to the game or to the
 * shared dialog, film, map and solar system objects. Nothing is remembered here between calls.
 * Requests that need the sound manager or the renderer leave that step out when there is none,
 * while the rest of the request still runs.
 */
#include "game/app/GameLogicHost.h"

#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"

#include "render/Renderer.h"

void GameLogicHost::LoadMissionFile(std::int32_t mission)
{
    game_.GetStateSaves().LoadMissionFile(mission);
}

void GameLogicHost::RefreshDockScreen()
{
    game_.GetCarrierDocking().RefreshDockScreen();
}

void GameLogicHost::EarnAchievement(std::int32_t achievement)
{
    game_.EarnAchievement(achievement);
}

void GameLogicHost::SetSaveLock(bool locked)
{
    game_.lock = locked;
}

// Only notes the pair in the game and saves nothing itself; chapter and fleet are set in one call
// so that they stay matched.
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
    MenuScreenTexts(InterfaceManager::Instance()).SetGameOverText(ending);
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

void GameLogicHost::PlayDialog(std::int32_t number)
{
    game_.GetTransmissions().PlayDialog(number);
}

// Moves on one line before stopping the dialog. With no dialog active it changes nothing and
// returns false, which tells the caller there was none to leave.
bool GameLogicHost::LeaveDialog()
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (!dialogs.IsActive())
        return false;
    dialogs.NextLine();
    dialogs.Stop();
    return true;
}

void GameLogicHost::CloseStrategicMap(bool restore)
{
    StrategicMap::Instance().Close(restore);
}

void GameLogicHost::PlayCutscene(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag)
{
    if (GameSoundManager* sounds = game_.GetSounds())
        sounds->DuckVolumes(0.0f);
    // The map is closed without restoring and the scene switched off before the film screen is
    // shown, and the film is chosen before Start runs it. Neither the volumes nor the scene are
    // put back here.
    CloseStrategicMap(false);
    if (Renderer* renderer = PeekRenderer())
        renderer->sceneEnabled = false;
    game_.ShowScreen(ScreenId::kMovie, false);
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.PlayNumbered(prefix, number, dialogNumber, flag);
    movies.Start();
}
